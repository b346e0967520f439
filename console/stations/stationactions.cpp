// The station record's actions: the decision tables of an activated station (local and
// network), the key sequences of the station action codes, and the station's hint texts.

#include "stations/stationactions.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/requestsequence.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

namespace stationactions_detail {

// Doubles as the port stored when no station is pending and as the value GetPortByNumber is
// checked against for no match.
constexpr uint16_t kNoStation = 0xFFFF;
// Pauses the PBX needs between some keys.
constexpr int kReleasePauseMs = 5;
// Goes before the camp-on and intrusion buttons, after the call request they apply to.
constexpr int kFeaturePauseMs = 100;
constexpr int kCallbackPauseMs = 300;

bool InCall(uint8_t own) {
    return own == StationStatus::Icm || own == StationStatus::Co;
}

void ShowInvalid(IStationActionContext& ctx) {
    ctx.ShowMessageBox("#:title_error", "#:error_msg_invalid_inputnumber");
}

// Resets flag and port together. DoNetworkAction compares the pending port without looking at the
// flag, so a leftover port would make a later activation look like a second press on a dialled
// station.
void ClearPending(IStationActionContext& ctx) {
    ctx.SetPendingStation(0, kNoStation);
}

// The network station dialled last shows idle again and its call is released.
void ReleasePending(IStationActionContext& ctx, const CSTAInfo& station) {
    // Read first, because ClearPending overwrites it and the repaint below still needs it.
    const uint16_t pending = ctx.PendingPort();
    // The station may no longer be in the document; the release key is sent all the same. The
    // status is stored without a notice, hence the explicit repaint afterwards.
    if (CSTAInfo* s = ctx.Stations().FindStationLocked(pending))
        s->SetStatusSilently(StationStatus::Idle);
    CStationKeys(ctx, station).Key("M");
    ctx.RepaintStation(pending);
    ClearPending(ctx);
}

void OpenMenu(IStationActionContext& ctx, const CSTAInfo& station, int campOn, int callback,
              int intrusion) {
    // The context is filled before the menu opens so that the menu finds this station's number and
    // permitted entries.
    ctx.SetPopupContext(
        {1, campOn, callback, intrusion, station.GetNetworkFlag(), station.GetNumber()});
    ctx.ShowLeftMenu();
}

} // namespace stationactions_detail

// ---- the keys of one action ----

CStationKeys::CStationKeys(IStationActionContext& ctx, uint16_t port, QString number,
                           QString makeCallNumber)
    : ctx_(ctx), port_(port), number_(std::move(number)),
      makeCallNumber_(std::move(makeCallNumber)), makeCall_(IsLongIdSystem(ctx.SystemType())) {}

// The make-call number comes from the link number, not from the station's own number, which serves
// Cancel and DialText.
CStationKeys::CStationKeys(IStationActionContext& ctx, const CSTAInfo& station)
    : CStationKeys(ctx, station.GetPort(), station.GetNumber(), station.GetLinkNumber()) {}

// Adds one request as a step of the context's sequence. The step copies what it needs from the
// builder, so it does not depend on the often temporary CStationKeys object, but it holds the
// context by reference, so the context must outlive the step. The own number is read when the step
// runs.
template <typename Build> CStationKeys& CStationKeys::Send(Build build) {
    IStationActionContext& ctx = ctx_;
    ctx_.Sequence().Then([&ctx, build] {
        CMsgPacket packet(ctx.Requests());
        build(packet, ctx.OwnNumber());
    });
    return *this;
}

// Picks the request form from the system type read at construction, so callers can ask for a
// direct-station call without knowing the system.
CStationKeys& CStationKeys::Dss() {
    return makeCall_ ? MakeCall() : PlainDss();
}

CStationKeys& CStationKeys::PlainDss() {
    return Send([port = port_](CMsgPacket& p, const QString& own) { p.ReqDssBtnEvent(own, port); });
}

CStationKeys& CStationKeys::MakeCall() {
    return Send([port = port_, number = makeCallNumber_](CMsgPacket& p, const QString& own) {
        p.ReqMakeCall(own, false, QString(), port, number);
    });
}

CStationKeys& CStationKeys::Key(const QString& keys) {
    return Send([keys](CMsgPacket& p, const QString& own) { p.ReqMultiPktuEvent(own, keys); });
}

CStationKeys& CStationKeys::Feature() {
    return Send([](CMsgPacket& p, const QString& own) { p.ReqSysFeatureEvent(own, 0, 0); });
}

CStationKeys& CStationKeys::Dyn(CoDynButton kind) {
    return Send(
        [kind](CMsgPacket& p, const QString& own) { p.ReqCoDynBtnGeneralEvent(own, kind); });
}

CStationKeys& CStationKeys::Cancel() {
    // Kind 0x10: the range of one station, its number as first and last.
    return Send([number = number_](CMsgPacket& p, const QString& own) {
        p.ReqCancel(own, 0x10, number, number);
    });
}

CStationKeys& CStationKeys::DialText() {
    // The text is set as a sequence step too, which keeps it in order with the keys and pauses
    // queued before it.
    IStationActionContext& ctx = ctx_;
    ctx_.Sequence().Then([&ctx, number = number_] { ctx.SetDialText(number); });
    return *this;
}

CStationKeys& CStationKeys::Pause(int ms) {
    ctx_.Sequence().Wait(ms);
    return *this;
}

// Translates a code into a chain of steps on the shared sequence. Because chains share that
// sequence, a caller may queue keys of its own first, as DoAction does with "M", and they stay
// ahead of these.
void CSTAInfo::SendStationAction(IStationActionContext& ctx, int code) {
    using namespace stationactions_detail;
    using namespace StationStatus;
    CStationKeys k(ctx, *this);
    const bool mc = k.MakeCallSystem();
    switch (code) {
    case SA_CALL:
        k.Dss().DialText();
        break;
    case SA_FEATURE_CALL:
        k.Feature().Dss();
        break;
    case SA_CALLBACK:
        k.Dss().Key("K");
        // Make-call systems need a pause and a closing "M" after the callback key; on others "K"
        // ends the chain.
        if (mc)
            k.Pause(kCallbackPauseMs).Key("M");
        break;
    case SA_CAMPON:
        // Camp-on is a dynamic button after a pause on make-call systems, and the "*" key directly
        // after the station key elsewhere.
        if (mc)
            k.MakeCall().Pause(kFeaturePauseMs).Dyn(CStationKeys::kCampOn);
        else
            k.Dss().Key("*");
        break;
    case SA_INTRUSION:
        k.Dss().Pause(kFeaturePauseMs).Dyn(CStationKeys::kIntrusion);
        break;
    case SA_TRANSFER_KEY:
        k.Key("T");
        break;
    case SA_TRANSFER:
        k.Key("T").Dss();
        break;
    case SA_TRANSFER_CAMPON:
        // The first direct-station key goes out as one on every system.
        k.Key("T").PlainDss().Key("T");
        // On a system without make-call the full chain is "T", station, "T", station, "*"; with
        // it, the second station key becomes a make-call request, a 100 ms pause and the camp-on
        // button.
        if (mc)
            k.MakeCall().Pause(kFeaturePauseMs).Dyn(CStationKeys::kCampOn);
        else
            k.PlainDss().Key("*");
        break;
    case SA_CALL_KEY_M:
        k.Dss().Key("M");
        break;
    case SA_KEY_M:
        k.Key("M");
        break;
    default:
        break;
    }
}

// Sends digits instead of a station key. It does not mark the station as pending; DoNetworkAction
// does that after calling it.
void CSTAInfo::DialNetworkStation(IStationActionContext& ctx, int mode) {
    CStationKeys k(ctx, *this);
    if (mode == 0)
        k.Key(number_).DialText();
    else if (mode == 8)
        k.Key("T").Key(number_).DialText();
}

// Settles the special cases first (network station, line pick list, own station) and then decides
// by the own status, the target's status and whether a dialled network station is still pending.
void CSTAInfo::DoAction(IStationActionContext& ctx, const std::optional<QRect>& button) {
    using namespace stationactions_detail;
    using namespace StationStatus;
    if (networkFlag_ == 1) {
        DoNetworkAction(ctx);
        return;
    }
    // Drops the context of an earlier menu, so that paths which open no menu leave none behind.
    ctx.ClearPopupContext();
    const uint16_t myId = ctx.MyId();
    // The pick list needs a button rectangle to open at, so an activation from a list skips it.
    // With one idle line or none there is nothing to choose, and the normal action follows.
    if (IsLongIdSystem(ctx.SystemType()) && button && port_ != myId &&
        ctx.Stations().CountIdleMdn(port_) > 1 &&
        ctx.DisplayMode() != IStationActionContext::kListMode) {
        ctx.ShowMdnPickList(*button, port_);
        return;
    }
    const uint8_t own = ctx.MyStatus();
    // Activating the own station does something only while it rings.
    if (port_ == myId) {
        if (own == Ring)
            SendStationAction(ctx, SA_KEY_M);
        return;
    }
    const uint8_t st = status_;
    const bool pending = ctx.PendingFlag() == 1;
    if (InCall(own)) {
        // In conference mode an idle station is called rather than transferred to. The mode is
        // cleared at once, so the next idle station activated is treated as a transfer again.
        if (ctx.ConfMode() == 1 && st == Idle) {
            SendStationAction(ctx, SA_CALL);
            ctx.SetConfMode(0);
        } else if (st == Idle) {
            if (pending) {
                // An answered call is passed on with "T" and the station. Without one, the pending
                // call is dropped with "M" before the new call starts.
                if (ctx.HasAnsweredCall()) {
                    SendStationAction(ctx, SA_TRANSFER);
                } else {
                    CStationKeys(ctx, *this).Key("M");
                    SendStationAction(ctx, SA_CALL);
                }
                ClearPending(ctx);
            } else {
                SendStationAction(ctx, SA_TRANSFER);
            }
        } else if (st == Icm || st == Co) {
            // A pending network call is released before the menu opens. Otherwise, pressing the
            // station of the current internal call hangs up with "M", and any other station in a
            // call gets the menu.
            if (pending) {
                ReleasePending(ctx, *this);
                ctx.ClearPopupContext();
                OpenMenu(ctx, *this, 1, 1, 0);
            } else if (own == Icm && st == Icm && port_ == ctx.CurrentCallPort()) {
                SendStationAction(ctx, SA_KEY_M);
            } else {
                OpenMenu(ctx, *this, 1, 1, 0);
            }
        } else if (st == Busy) {
            if (!pending && ascValue_ == myId)
                SendStationAction(ctx, SA_CALL);
        } else if (st == Programming) {
            OpenMenu(ctx, *this, 1, 1, 0);
        } else if (st == Invalid) {
            ShowInvalid(ctx);
        }
        return;
    }
    if (own == Busy) {
        // Tested before the target's status: ReleasePending already sends "M", so the call can
        // follow directly.
        if (pending) {
            ReleasePending(ctx, *this);
            SendStationAction(ctx, SA_CALL);
        } else if (st == Idle && ctx.ConfMode() == 1) {
            SendStationAction(ctx, SA_CALL);
            ctx.SetConfMode(0);
        } else if (port_ == ctx.CurrentCallPort()) {
            CStationKeys(ctx, *this).Key("M");
        } else if (st == Dnd) {
            OpenMenu(ctx, *this, 1, 1, 0);
        } else if (ctx.HasHoldCall()) {
            SendStationAction(ctx, SA_CALL);
        } else {
            // The release and the new call go through the same sequence, so the 5 ms pause falls
            // between them.
            CStationKeys(ctx, *this).Key("M").Pause(kReleasePauseMs);
            SendStationAction(ctx, SA_CALL);
        }
        return;
    }
    if (own == Ring || own == Programming)
        return;
    // Reached when the own station is neither in a call, busy, ringing nor programming.
    switch (st) {
    case Idle:
        SendStationAction(ctx, SA_CALL);
        break;
    case Icm:
    case Co:
        // The one place where intrusion is offered: the target is in a call and the own station is
        // not.
        OpenMenu(ctx, *this, 1, 1, 1);
        break;
    case Busy:
    case Hold:
    case Dnd:
    case Programming:
        OpenMenu(ctx, *this, 1, 1, 0);
        break;
    // A ringing station is reached by the feature request followed by its station key.
    case Ring:
        SendStationAction(ctx, SA_FEATURE_CALL);
        break;
    case Invalid:
        ShowInvalid(ctx);
        break;
    default:
        break;
    }
}

// Network stations are dialled by number, and the console remembers the one dialled last as
// pending. That memory is what lets a second activation of the same station release the call
// instead of dialling again.
void CSTAInfo::DoNetworkAction(IStationActionContext& ctx) {
    using namespace stationactions_detail;
    using namespace StationStatus;
    const uint8_t own = ctx.MyStatus();
    if (port_ == ctx.MyId()) {
        if (own == Ring)
            SendStationAction(ctx, SA_KEY_M);
        return;
    }
    const uint8_t st = status_;
    const auto release = [&] {
        CStationKeys(ctx, *this).Key("M");
        ClearPending(ctx);
    };
    // Marks the station as pending whichever mode was used, so every dial made here can be
    // recognised later.
    const auto dial = [&](int mode) {
        DialNetworkStation(ctx, mode);
        ctx.SetPendingStation(1, port_);
    };
    // Offers camp-on but neither callback nor intrusion.
    const auto menu = [&] {
        ctx.ClearPopupContext();
        OpenMenu(ctx, *this, 1, 0, 0);
    };
    if (InCall(own)) {
        if (st == Idle) {
            if (ctx.PendingPort() == port_) {
                release();
            } else if (ctx.HasAnsweredCall()) {
                dial(8);
            } else {
                CStationKeys(ctx, *this).Key("M");
                dial(0);
            }
        } else if (st == Ring) {
            if (ctx.PendingPort() == port_) {
                release();
            } else {
                CStationKeys(ctx, *this).Key("M");
                dial(0);
            }
        } else if (st == Busy) {
            // The pending call is ended before the menu is shown, and its station is put back to
            // idle.
            if (ctx.PendingFlag() == 1)
                ReleasePending(ctx, *this);
            menu();
        }
        return;
    }
    if (own == Busy) {
        if (st != Idle)
            return;
        // A pending station takes precedence over the current call port. With station 12 pending
        // and 15 as the current port, activating 12 releases, while activating 15 sends "M" and
        // dials.
        const bool ours =
            ctx.PendingFlag() == 1 ? ctx.PendingPort() == port_ : ctx.CurrentCallPort() == port_;
        if (ours) {
            release();
        } else {
            CStationKeys(ctx, *this).Key("M");
            dial(0);
        }
        return;
    }
    if (own == Programming)
        return;
    if (st == Idle)
        dial(0);
    else if (st == Busy || st == Hold || st == Icm || st == Co || st == Programming)
        menu();
}

QString CSTAInfo::GetForwardInfoText() const {
    // Types 0 and 255 both count as no forward and give an empty text.
    if (forwardType_ == 0 || forwardType_ == 255)
        return {};
    // Indexed by the forward type. Slot 0 is a filler that is not reached, since type 0 has
    // already returned.
    static const char* const kTypeKeys[] = {
        nullptr,
        "#:fwdtypeinfo_txt_unconditiion",
        "#:fwdtypeinfo_txt_busy",
        "#:fwdtypeinfo_txt_noans",
        "#:fwdtypeinfo_txt_bn",
        "#:fwdtypeinfo_txt_offuncondition ", // the key ends with a blank
        "#:fwdtypeinfo_txt_offnoans",
        "#:fwdtypeinfo_txt_incooffnet",
        "#:fwdtypeinfo_txt_followme",
    };
    // Types 1 to 8 have a label; 9 and above get an empty one rather than an index past the table.
    const QString label = forwardType_ < std::size(kTypeKeys) ? Tr(kTypeKeys[forwardType_]) : "";
    // Kind 6 is resolved here because GetForwardTargetText has no case for it and would answer
    // "Unknown".
    QString destination;
    if (IsMakeCallSystem())
        destination = forwardDestText_;
    else if (forwardDestKind_ >= 1 && forwardDestKind_ <= 5)
        destination = GetForwardTargetText();
    else if (forwardDestKind_ == 6)
        destination = Tr("#:fwdtooltip_txt_icr");
    else
        destination = QStringLiteral("Unknown");
    return "(" + Tr("#:fwdtypeinfo_txt_type") + label + ") " + destination;
}

// Not const, since it stores the rebuilt full name. Empty parts are left out, so a bare record
// still yields its number and status.
QString CSTAInfo::GetHintText(int nameOrder) {
    const auto line = [this](const char* key, const QString& value) {
        return QString("%1 %2\r\n").arg(Tr(key), value);
    };
    QString hint = line("#:hint_txt_sta_no", number_);
    // The link's name replaces the own name only on make-call systems, for a link to another port
    // and when that name is known; otherwise the own name is used if there is one.
    if (IsMakeCallSystem() && linkPort_ != port_ && !linkName_.isEmpty())
        hint += line("#:hint_txt_sta_name", linkName_);
    else if (!name_.isEmpty())
        hint += line("#:hint_txt_sta_name", name_);
    // Trimming removes the joining blank when one part is missing: with order 2, no last name and
    // first name "Ann", " Ann" becomes "Ann".
    fullName_ =
        (nameOrder == 2 ? lastName_ + ' ' + firstName_ : firstName_ + ' ' + lastName_).trimmed();
    if (!fullName_.isEmpty())
        hint += line("#:hint_txt_sta_fullname", fullName_);
    hint += GetStatusText();
    hint += GetAscText();
    if (wakeUpMode_ != 0)
        hint +=
            line(wakeUpMode_ == 1 ? "#:hint_txt_sta_wks" : "#:hint_txt_sta_wkc", GetWakeUpText());
    if (tempCos_ != 0 && tempCos_ != 255)
        hint += Tr("#:hint_txt_sta_cos") + "\r\n";
    if (forwardType_ != 0 && forwardType_ != 255)
        hint += Tr("#:hint_txt_sta_fwd") + ":" + GetForwardInfoText() + "\r\n";
    if (messageWaiting_)
        hint += QString("MSG : %1\r\n").arg(messageText_);
    return hint;
}

// Lists the lines to choose from for a station, and stays empty when there is no real choice. Each
// entry carries the port whose rows were read, not the port found in the row.
std::vector<MdnPickEntry> BuildMdnPickList(CSTADoc& doc, uint16_t port) {
    std::vector<MdnPickEntry> out;
    const CSTAInfo* station = doc.FindStationLocked(port);
    const QString linkNumber = station ? station->GetLinkNumber() : QString();
    // Reads the rows of `rowsOf` one by one; `take` decides which become entries.
    const auto read = [&](uint16_t rowsOf, auto take) {
        // Rows must be selected before they can be popped. Rows that `take` refuses are still
        // popped, so the loop runs until the selection is used up.
        doc.SelectMdnRows(rowsOf);
        uint16_t mdnPort = 0;
        QString number;
        int state = 0;
        while (doc.PopSelectedMdnRow(rowsOf, &mdnPort, &number, &state)) {
            if (take(number))
                out.push_back({rowsOf, number, state});
        }
    };
    // In link state 3 the list starts with the station's own rows that match the link number,
    // compared without case, and continues with all rows of the station owning that number, if one
    // is found.
    if (doc.IsLinkState3(port)) {
        read(port,
             [&](const QString& n) { return n.compare(linkNumber, Qt::CaseInsensitive) == 0; });
        const uint16_t owner = doc.GetPortByNumber(linkNumber);
        // Without this check the no-station value would be used as a port to read rows from.
        if (owner != stationactions_detail::kNoStation)
            read(owner, [](const QString&) { return true; });
    } else if (doc.SelectMdnRows(port) > 1) {
        read(port, [](const QString&) { return true; });
    }
    return out;
}
