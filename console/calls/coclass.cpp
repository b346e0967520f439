/*
 * Maps one line's state code to an icon, a hint and a tooltip, and turns a press of its button
 * into requests to the PBX. Icon and hint come from one table searched by state, with a fallback
 * for codes the table lacks. A press is judged first by the console's own status and then by the
 * line's state; the key event it may send carries the stored association id, so state and
 * association have to be up to date before the press.
 */
#include "calls/coclass.h"

#include "calls/colinehost.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stainfo.h"

namespace coclass_detail {

struct StateLook {
    uint8_t state;
    const char* hintKey; // null: the unknown-state text
    int icon;
};

// COState::None (0) has no row, so a line that has received no state yet shows icon 372 and
// "Unknown(0x00)".
constexpr StateLook kStates[] = {
    {COState::Invalid, "#:hint_txt_costatus_invalid", 372},
    {COState::Busy, "#:hint_txt_costatus_busy", 374},
    {COState::Hold, "#:hint_txt_costatus_hold", 374},
    {COState::Ring, "#:hint_txt_costatus_ring", 374},
    {COState::Idle, "#:hint_txt_costatus_idle", 373},
    {COState::Recall, "#:hint_txt_costatus_recall", 374},
    {COState::Unknown130, nullptr, 374},
    {COState::Disabled, "#:hint_txt_costatus_with_disable", 372},
    {COState::TransferRing, "#:hint_txt_costatus_transring", 376},
};
constexpr int kUnknownStateIcon = 372;

const StateLook* LookOf(uint8_t state) {
    for (const StateLook& look : kStates) {
        if (look.state == state)
            return &look;
    }
    return nullptr;
}

} // namespace coclass_detail

// The group starts equal to the line number, and the class has no setter for either.
CCOClass::CCOClass(uint16_t coNumber, ICOLineHost* host)
    : coNumber_(coNumber), group_(coNumber), host_(host) {}

void CCOClass::SetState(uint8_t state) {
    if (state == state_)
        return;
    state_ = state;
    // The state is stored before the post, and the message carries only the line number, not the
    // state.
    if (msg::MessageTarget* window = host_ ? host_->COLineWindow() : nullptr)
        msg::postMessage(window, msg::WM_CO_STATE_CHANGED, coNumber_, 0);
}

int CCOClass::GetIconId() const {
    const coclass_detail::StateLook* look = coclass_detail::LookOf(state_);
    return look ? look->icon : coclass_detail::kUnknownStateIcon;
}

QString CCOClass::GetHintText() const {
    const coclass_detail::StateLook* look = coclass_detail::LookOf(state_);
    // Code 130 has a row with an icon but no text, so it gives "Unknown(0x82)". Without a host a
    // known state ends here too: idle gives "Unknown(0x80)".
    if (!look || !look->hintKey || !host_)
        return QString::asprintf("Unknown(0x%02X)", state_);
    return host_->Translate(QStringLiteral("#:hint_txt_costatus_title")) + ' ' +
           host_->Translate(QLatin1StringView(look->hintKey)) + QStringLiteral("\r\n");
}

QString CCOClass::GetToolTipText() const {
    const auto text = [this](const char* key) {
        return host_ ? host_->Translate(QLatin1StringView(key)) : QString();
    };
    QString tip =
        text("#:hint_txt_coline_no") + QString::number(coNumber_) + QStringLiteral("\r\n");
    tip += GetHintText();
    // Kinds other than these two, such as the initial 0, add no connection text.
    if (ascKind_ == COAssociation::Station) {
        const QString station = host_ ? host_->GetStationNumber(ascId_) : QString();
        tip += text("#:hint_txt_costatus_ascstnid") + ' ' + station + QStringLiteral("\r\n");
    } else if (ascKind_ == COAssociation::COLine) {
        tip += text("#:hint_txt_costatus_asccoid") + ' ' + QString::number(ascId_) +
               QStringLiteral("\r\n");
    }
    return tip;
}

void CCOClass::DoAction() {
    if (!host_)
        return;
    // The console is in a call, ringing or programming: the press must not disturb it.
    switch (host_->GetMyStatus()) {
    case StationStatus::Busy:
    case StationStatus::Ring:
    case StationStatus::Icm:
    case StationStatus::Co:
    case StationStatus::Programming:
        return;
    default:
        break;
    }
    if (state_ == COState::Ring || state_ == COState::TransferRing) {
        SendKeyEvent(1);
    } else if (state_ == COState::Idle) {
        QString digits;
        // Cancel returns before anything is sent, so the line is not seized for a call nobody
        // dials.
        if (!host_->RunNumberInput(&digits))
            return;
        IRequestContext& context = host_->RequestContext();
        const uint8_t flag = IsLongIdSystem(context.SystemType()) ? 1 : 0;
        // The line is requested first and the digits follow, each in a packet of its own.
        CMsgPacket(context).ReqAccessDlsEvent(host_->OwnNumber(), coNumber_, flag);
        CMsgPacket(context).ReqMultiPktuEvent(host_->OwnNumber(), digits);
    }
}

void CCOClass::SendKeyEvent(int kind) {
    if (!host_ || (kind != 0 && kind != 1))
        return;
    IRequestContext& context = host_->RequestContext();
    // Kind 1 only adds this event ahead of the button event below, which both kinds send.
    if (kind == 1)
        CMsgPacket(context).ReqSysFeatureEvent(host_->OwnNumber(), 0, 0);
    CMsgPacket(context).ReqDssBtnEvent(host_->OwnNumber(), ascId_);
}
