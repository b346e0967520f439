/*
 * Turns the values of one ring report into a queue item with a port, names, type text and picture.
 * The constructor stores the values and sets the flags, then Resolve takes one of three paths:
 * hunt group, outside call or intercom call. Stations are named from the station document, outside
 * callers from the contact look-up, with a second try on a shortened number. Later changes of
 * state or sub-type touch only the type text and picture; names and ports are not resolved again.
 */
#include "calls/queuecall.h"

#include "common/framesettings.h"
#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/pbxcatalog.h"
#include "stations/stadoc.h"

namespace queuecall_detail {

const QString kUnknown = QStringLiteral("Unknown");
constexpr int kFullNameView = 110;
constexpr uint16_t kTraceIconMismatch = tracecat::kRecvLog; // category 0x20

struct SubTypeLook {
    const char* text;
    int bitmap;
};

// Type text and bitmap of a sub-type (outside calls, and the intercom sub-type 6).
SubTypeLook LookOfSubType(uint8_t subType) {
    switch (subType) {
    case CallSubType::NormalCo:
        return {"Normal CO Call", CallBitmap::NormalCo};
    case CallSubType::Transfer:
        return {"Transfer", CallBitmap::Transfer};
    case CallSubType::QvnRecall:
        return {"QVN Recall", CallBitmap::QvnRecall};
    case CallSubType::Recall:
        return {"Recall", CallBitmap::Recall};
    case CallSubType::Hold:
        return {"Hold", CallBitmap::Hold};
    case CallSubType::Park:
        return {"Park", CallBitmap::Park};
    case CallSubType::Intercom:
        return {"ICM Ring", CallBitmap::Intercom};
    // Also reached on purpose: ResolveOutside passes 0xFF for an outside call with the intercom
    // sub-type, which then shows as "Unknown" with the transfer picture.
    default:
        return {"Unknown", CallBitmap::Transfer};
    }
}

bool IsHeldState(uint8_t state) {
    return state == CallState::Held || state == CallState::TransferHeld;
}

// `number` without `prefix` when it is longer and begins with it.
bool StripLeading(QString& number, const QString& prefix, Qt::CaseSensitivity cs) {
    // A number equal to the prefix is kept, so stripping never leaves an empty number: with prefix
    // "9", "9555" becomes "555" but "9" stays. An empty prefix counts as a match for a non-empty
    // number and removes nothing.
    if (number.size() <= prefix.size() || !number.startsWith(prefix, cs))
        return false;
    number.remove(0, prefix.size());
    return true;
}

} // namespace queuecall_detail

namespace qcall = queuecall_detail;

// Name and company start as "Unknown" and keep that text unless a look-up replaces it. Answered,
// ended and unlisted states leave the item inactive.
CQueueCall::CQueueCall(const QueueCallValues& v, IQueueCallContext& context)
    : context_(context), callKind_(v.callKind), direction_(v.direction),
      huntReportFlag_(v.huntReportFlag), huntFlag_(v.huntFlag), state_(v.state),
      subType_(v.subType), coNumber_(v.coNumber), callerPort_(v.callerPort),
      calledPort_(v.calledPort), thirdPort_(v.thirdPort), callerNumber_(v.callerNumber),
      calledNumber_(v.calledNumber), thirdNumber_(v.thirdNumber), cli_(v.cli),
      name_(qcall::kUnknown), company_(qcall::kUnknown), groupText_(v.groupText),
      fromName_(v.fromName), did_(v.did), didName_(v.didName) {
    answered_ = state_ == CallState::Answered ? 1 : 0;
    switch (state_) {
    case CallState::SetUp:
    case CallState::Ringing:
    case CallState::Connected:
    case CallState::Held:
    case CallState::TransferHeld:
    case CallState::RingingToo:
        active_ = 1;
        break;
    default:
        break;
    }
    // Must follow the member set-up, since it reads the stored state, numbers and ports and
    // overwrites some of them.
    Resolve();
}

// Decides how a station is identified: when true, a port given in the report comes before a search
// by number.
bool CQueueCall::IsZQ() const {
    return IsLongIdSystem(context_.SystemType());
}

void CQueueCall::Resolve() {
    CSTADoc* stations = context_.Stations();
    // The hunt flag is tested before the call kind, and on this path neither state nor sub-type
    // affects the text or picture.
    if (huntFlag_ != 0) {
        if (IsOutside()) {
            port_ = coNumber_;
            if (direction_ == 1)
                callerNumber_ = cli_;
            else
                calledNumber_ = cli_;
            typeText_ = QStringLiteral("Normal CO Call");
            bitmapId_ = CallBitmap::NormalCo;
            LookupCaller(cli_);
            return;
        }
        typeText_ = QStringLiteral("Hunt Group ICM Call");
        bitmapId_ = CallBitmap::Intercom;
        // The station is found by the number the report gave, before the caller-id replaces it.
        const QString reported = callerNumber_;
        callerNumber_ = cli_;
        uint16_t port = kNoPort;
        // Without a station document the reported port is used even when it is kNoPort;
        // TakeStation then ignores it.
        if (IsZQ())
            port = callerPort_ != kNoPort || !stations ? callerPort_
                                                       : stations->GetPortByLinkNumber(reported);
        else if (stations)
            port = stations->GetPortByNumber(reported);
        TakeStation(port);
        return;
    }
    if (IsOutside())
        ResolveOutside();
    else
        ResolveIntercom();
}

// The port of an outside call is its CO line. Direction 1 puts the caller-id in the caller number,
// any other direction in the called number, replacing what the report gave there.
void CQueueCall::ResolveOutside() {
    port_ = coNumber_;
    if (direction_ == 1)
        callerNumber_ = cli_;
    else
        calledNumber_ = cli_;
    if (qcall::IsHeldState(state_)) {
        bitmapId_ = CallBitmap::Held; // the type text stays empty until the state is set again
    } else {
        const qcall::SubTypeLook look =
            qcall::LookOfSubType(subType_ == CallSubType::Intercom ? 0xFF : subType_);
        typeText_ = QLatin1String(look.text);
        bitmapId_ = look.bitmap;
    }
    // Without a caller-id there is nothing to look up: the names stay "Unknown" and rawCli_ stays
    // empty.
    if (cli_.isEmpty())
        return;
    CSTADoc* stations = context_.Stations();
    const QString upper = cli_.toUpper();
    // The search ignores case and accepts the mark at any position: "12n345" becomes "12N345" and
    // station "345" is looked up. Such a caller-id never goes to the contact look-up, even when no
    // station fits.
    const qsizetype n = upper.indexOf(QLatin1Char('N'));
    if (n >= 0) {
        // "N" and a station number: a caller on a networked PBX.
        const uint16_t port = stations ? stations->GetPortByNumber(upper.mid(n + 1)) : kNoPort;
        // A port other than kNoPort proves that the station document exists, so it can be used
        // here. The true argument keeps port_ on the CO line and takes only the names.
        if (port != kNoPort && stations->IsNetworkStation(port) == 1)
            TakeStation(port, true);
        rawCli_ = upper;
        return;
    }
    if (IsZQ()) {
        LookupCaller(cli_);
        return;
    }
    const QString ownStation = stations ? stations->GetStationNumber(context_.MyId()) : QString();
    // On the other systems contacts are searched only if the called number is the console's own
    // station or the call is answered. Otherwise just the raw caller-id is kept and the name stays
    // "Unknown".
    if (calledNumber_ == ownStation || state_ == CallState::Answered)
        LookupCaller(cli_);
    else
        rawCli_ = cli_;
}

// Finds the other party's station by state, then by direction. If no port comes out, TakeStation
// changes nothing and the item keeps "Unknown" and kNoPort.
void CQueueCall::ResolveIntercom() {
    typeText_ = QStringLiteral("ICM Ring");
    bitmapId_ = qcall::IsHeldState(state_) ? CallBitmap::Held : CallBitmap::Intercom;
    CSTADoc* stations = context_.Stations();
    const auto byNumber = [stations](const QString& number) {
        return stations ? stations->GetPortByNumber(number) : kNoPort;
    };
    uint16_t port = kNoPort;
    // TransferHeld is not included: such a call finds its station by direction, like a ringing
    // one.
    if (state_ == CallState::Answered || state_ == CallState::Held) {
        // Answered or held: the other party is the station that transferred or holds it.
        if (IsZQ() && thirdPort_ != kNoPort) {
            port = thirdPort_;
            // Replaces the reported caller port, so GetCallerPort and GetPorts return the third
            // party from here on.
            callerPort_ = thirdPort_;
        } else {
            port = byNumber(thirdNumber_);
        }
    } else if (!IsZQ()) {
        port = byNumber(direction_ == 1 ? callerNumber_ : calledNumber_);
    } else {
        const uint16_t reportedPort = direction_ == 1 ? callerPort_ : calledPort_;
        const QString& number = direction_ == 1 ? callerNumber_ : calledNumber_;
        if (reportedPort != kNoPort)
            port = reportedPort;
        else if (!stations || !stations->HasLinkByNumber(number))
            port = byNumber(number);
    }
    TakeStation(port);
}

QString CQueueCall::StationName(uint16_t port) {
    CSTADoc* stations = context_.Stations();
    if (!stations)
        return {};
    return context_.Settings().nameViewType == qcall::kFullNameView
               ? stations->GetFullName(port)
               : stations->GetStationDisplayName(port);
}

// Sets port_ even without a station document; the names then keep their earlier values. With
// keepPort the port serves only to find the names.
void CQueueCall::TakeStation(uint16_t port, bool keepPort) {
    if (port == kNoPort)
        return;
    if (!keepPort)
        port_ = port;
    if (CSTADoc* stations = context_.Stations()) {
        name_ = StationName(port);
        company_ = stations->GetCompany(port);
    }
}

// Tries the number as given, then once more with codes stripped in a fixed order: access code, one
// prefix, international code. With "9", "0" and "44", "90441234567" becomes "0441234567",
// "441234567" and finally "1234567". If the second try fails too, rawCli_ holds the shortened
// number.
void CQueueCall::LookupCaller(const QString& number) {
    if (number.isEmpty())
        return;
    if (LookupContact(number))
        return;
    // One more try without the dialling codes the PBX may have put in front of the number.
    const CFrameSettings& s = context_.Settings();
    QString variant = number;
    qcall::StripLeading(variant, s.coAccessCode, Qt::CaseInsensitive);
    for (const QString& prefix : s.prefixCodes) {
        // Only the first prefix that fits is removed, so list order matters: "0" ahead of "00"
        // takes off a single zero. Empty entries are skipped because they would match and end the
        // loop.
        if (!prefix.isEmpty() && qcall::StripLeading(variant, prefix, Qt::CaseSensitive))
            break;
    }
    // Short numbers keep their leading digits: with code "44", "4412" stays whole while "44123"
    // becomes "123".
    if (variant.size() > 2 * s.internationalCode.size())
        qcall::StripLeading(variant, s.internationalCode, Qt::CaseSensitive);
    if (variant != number)
        LookupContact(variant);
}

bool CQueueCall::LookupContact(const QString& number) {
    CallerContact contact;
    int source = 0;
    // A miss also resets name and company, so nothing from an earlier look-up remains.
    if (!context_.LookupNumberSources(number, &contact, &source)) {
        name_ = qcall::kUnknown;
        company_ = qcall::kUnknown;
        rawCli_ = number;
        return false;
    }
    const bool lastFirst = context_.Settings().nameOrder == 2;
    // Trimming removes the joining space when the first or last name is missing.
    name_ = (lastFirst ? contact.lastName + ' ' + contact.firstName
                       : contact.firstName + ' ' + contact.lastName)
                .trimmed();
    company_ = contact.company;
    // rawCli_ takes the number as the matching phone-book field holds it, which may be written
    // differently from the one searched.
    switch (source) {
    case CallerSource::CompanyPhone:
        rawCli_ = contact.companyPhone;
        break;
    case CallerSource::HomePhone:
        rawCli_ = contact.homePhone;
        break;
    case CallerSource::MobilePhone:
        rawCli_ = contact.mobilePhone;
        break;
    default: // the speed-dial table: the number itself
        rawCli_ = number;
        break;
    }
    return true;
}

// States other than the two held ones leave text and picture as they were: a call going from Held
// to Answered still reads "Hold Call" until SetSubType is called. The active and answered flags
// are not changed here.
void CQueueCall::SetState(uint8_t state) {
    state_ = state;
    if (state == CallState::Held) {
        bitmapId_ = CallBitmap::Held;
        typeText_ = QStringLiteral("Hold Call");
    } else if (state == CallState::TransferHeld) {
        bitmapId_ = CallBitmap::TransferHeld;
        typeText_ = QStringLiteral("Transfer Hold");
    }
}

void CQueueCall::SetSubType(uint8_t subType) {
    subType_ = subType;
    SetTypeBySubType();
}

// A held state wins over the sub-type, so SetState has to come before SetSubType when both change.
// Sub-type 6 gives "ICM Ring" here, whatever the call kind.
void CQueueCall::SetTypeBySubType() {
    if (state_ == CallState::Held) {
        typeText_ = QStringLiteral("Hold Call");
        bitmapId_ = CallBitmap::Held;
    } else if (state_ == CallState::TransferHeld) {
        typeText_ = QStringLiteral("Transfer Hold Call");
        bitmapId_ = CallBitmap::TransferHeld;
    } else {
        const qcall::SubTypeLook look = qcall::LookOfSubType(subType_);
        typeText_ = QLatin1String(look.text);
        bitmapId_ = look.bitmap;
    }
}

// Works out the expected picture only to compare it; the stored one is returned in either case. An
// outside call built with sub-type 6 stores 212 while 211 is expected, so a trace is written, if
// there is a sink, and 212 returned.
int CQueueCall::GetIconId() const {
    int expected = qcall::LookOfSubType(subType_).bitmap;
    if (state_ == CallState::Held)
        expected = CallBitmap::Held;
    else if (state_ == CallState::TransferHeld)
        expected = CallBitmap::TransferHeld;
    if (expected != bitmapId_) {
        if (ITraceSink* sink = context_.TraceSink()) {
            sink->Trace(
                qcall::kTraceIconMismatch,
                QLatin1StringView(kSentTracePrefix) + QStringLiteral("STN_BTN_INFORM>> ") +
                    QString::asprintf("Mismatch Icon State : nIconId %d , CurrentID", expected) +
                    PbxTimeStamp());
        }
    }
    return bitmapId_;
}

// A null pointer skips that port, so callers can ask for just the ones they need.
void CQueueCall::GetPorts(uint16_t* caller, uint16_t* called, uint16_t* third) const {
    if (caller)
        *caller = callerPort_;
    if (called)
        *called = calledPort_;
    if (third)
        *third = thirdPort_;
}

// A known port is never overwritten: an unknown caller port given 12 becomes 12, and a later 15 is
// ignored. port_ and the names do not follow the change.
void CQueueCall::FillMissingPorts(uint16_t caller, uint16_t called, uint16_t third) {
    if (caller != kNoPort && callerPort_ == kNoPort)
        callerPort_ = caller;
    if (called != kNoPort && calledPort_ == kNoPort)
        calledPort_ = called;
    if (third != kNoPort && thirdPort_ == kNoPort)
        thirdPort_ = third;
}
