/*
 * Builds a row of six buttons from one table and turns each click into a queue command through the
 * host or a packet to the PBX. OnCommand picks the handler by command id. Log-on state, station
 * status and ring mode are asked of the host afresh at each use; the view itself keeps just the
 * conference flag and the port to read back after a forward request. Forwarding takes two steps:
 * OnForward or ForwardOn sends the request and starts a timer, then onTimer asks the PBX for the
 * station's details.
 */
#include "core/tooldownwnd.h"

#include "common/langtable.h"
#include "common/shared.h"
#include "core/toolbarface.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QByteArray>
#include <QPainter>

namespace tooldown {

struct ButtonDef {
    uint32_t command;
    uint16_t keyMapCommand; // its first shortcut is the button's tip
    const char* caption;
};

// The row order is the order on screen. The constructor and UpdateButtonTexts use one index for
// this table and for buttons_, so both must keep the same length.
constexpr ButtonDef kButtons[] = {
    {CTooldownView::kPark, 32862, "#:toolbar_down_park"},
    {CTooldownView::kHold, 32863, "#:toolbar_down_hold"},
    {CTooldownView::kConference, 32867, "#:toolbar_down_conf"},
    {CTooldownView::kForward, 32865, "#:toolbar_down_forward"},
    {CTooldownView::kMute, 32866, "#:toolbar_down_mute"},
    {CTooldownView::kEnd, 32864, "#:toolbar_down_end"},
};

// Tied to the button geometry: button i starts at 16 + 103 * i and is 98 wide, so the first ends
// at 114 and its line's rectangle starts at 115, inside the five-pixel gap. A new width or gap
// needs new values here.
constexpr int kSeparators[] = {115, 218, 321, 424, 527, 630};
constexpr int kFaceBottom = 30;
constexpr uint8_t kIdleStatus = 0x40;
constexpr uint8_t kDndStatus = 'A';
constexpr uint8_t kRingModeForward = 0x10;

} // namespace tooldown

CTooldownView::CTooldownView(ITooldownHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("TooldownView"));
    int left = kFirstButtonLeft;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const tooldown::ButtonDef& d = tooldown::kButtons[i];
        // The view is the Qt parent and deletes the buttons with itself; buttons_ merely refers to
        // them.
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(d.command));
        button->setGeometry(left, kButtonTop, kButtonWidth, kButtonBottom - kButtonTop);
        left += kButtonWidth + kButtonGap;
        button->SetFlat(true);
        button->kind = 6;
        button->command = int(d.command);
        button->accelCommand = d.keyMapCommand;
        button->SetColor(0, kButtonFace, false);
        button->SetColor(2, kFace, false);
        button->SetColor(4, kFace, false);
        for (int slot : {1, 3, 5})
            button->SetColor(slot, 0x000000, false);
        // Captured by value, since the lambda runs long after this loop has ended.
        const uint32_t command = d.command;
        connect(button, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        buttons_[i] = button;
    }
}

CTooldownView::~CTooldownView() = default;

void CTooldownView::UpdateButtonTexts() {
    for (size_t i = 0; i < buttons_.size(); ++i)
        toolbarface::SetCaption(*buttons_[i], TranslateKey(tooldown::kButtons[i].caption));
}

// Gives null for a position outside the row; the sign is tested before the cast to an unsigned
// index.
CSkinButton* CTooldownView::Button(int position) const {
    return position >= 0 && position < int(buttons_.size()) ? buttons_[size_t(position)] : nullptr;
}

// The size is ignored because the buttons keep the places the constructor gave them; a layout pass
// just renews the captions.
void CTooldownView::LayoutPane(int, int, int) {
    UpdateButtonTexts();
}

// True means the id belongs to this bar, even when the handler then did nothing, for instance
// while logged off.
bool CTooldownView::OnCommand(uint32_t command) {
    switch (command) {
    case kPark:
        OnPark();
        return true;
    case kHold:
        OnHold();
        return true;
    case kEnd:
        OnEnd();
        return true;
    case kForward:
        OnForward();
        return true;
    case kMute:
        OnMute();
        return true;
    case kConference:
        OnConference();
        return true;
    default:
        return false;
    }
}

void CTooldownView::OnPark() {
    // The queue window checks its own preconditions.
    host_.RunQueueCommand(ITooldownHost::QueueCommand::Park);
}

void CTooldownView::OnHold() {
    if (host_.Requests().IsLoggedOn())
        host_.RunQueueCommand(ITooldownHost::QueueCommand::Hold);
}

// The flag is cleared before the log-on test, so a pending conference ends even when no release
// can be sent.
void CTooldownView::OnEnd() {
    confMode_ = 0;
    if (host_.Requests().IsLoggedOn())
        host_.RunQueueCommand(ITooldownHost::QueueCommand::Release);
}

void CTooldownView::OnMute() {
    IRequestContext& requests = host_.Requests();
    if (requests.IsLoggedOn())
        CMsgPacket(requests).ReqSinglePktuEvent(requests.OwnNumber(), kMuteKey);
}

// Toggles the flag: any nonzero value, also one set through SetConfMode, goes to 0, while 0
// becomes 1 only during a call.
void CTooldownView::OnConference() {
    if (confMode_)
        confMode_ = 0;
    else
        confMode_ = host_.IsOnCall() ? 1 : 0;
    // The key goes to the PBX whichever way the flag went.
    IRequestContext& requests = host_.Requests();
    if (requests.IsLoggedOn())
        CMsgPacket(requests).ReqSinglePktuEvent(requests.OwnNumber(), kConferenceKey);
}

// Chooses the width of the destination in a ring-mode request, four bytes or two. Eight-digit mode
// counts only together with a nonzero assigned id.
bool CTooldownView::FourByteDestination() const {
    const IRequestContext& requests = host_.Requests();
    return IsLongIdSystem(requests.SystemType()) ||
           (requests.EightDigitMode() && requests.AssignedId() != 0);
}

// The station's forward flag decides the direction: zero leads to ForwardOn, anything else
// switches forwarding off here.
void CTooldownView::OnForward() {
    IRequestContext& requests = host_.Requests();
    const QString console = requests.OwnNumber();
    const uint16_t ownPort = host_.PortByNumber(console);
    const bool forwarded = host_.StatusFlag(ownPort) != 0;
    // Forwarding is switched only by an idle, logged-on console; the operator is told why not.
    if (!requests.IsLoggedOn()) {
        host_.ShowBox("#:title_warning", "#:warning_not_logon");
        return;
    }
    if (host_.MyStatus() != tooldown::kIdleStatus) {
        host_.ShowBox("#:title_warning", "#:warning_forward_not_idle");
        return;
    }
    if (!forwarded) {
        ForwardOn(console, ownPort);
        return;
    }
    // Forwarding off: no destination.
    QByteArray destination(1, '\0');
    // With the leading zero this makes 5 or 3 bytes, the same lengths ForwardOn sends.
    destination.append(FourByteDestination() ? 4 : 2, '\0');
    CMsgPacket(requests).ReqRingMode(console, tooldown::kRingModeForward, uint8_t(host_.RingMode()),
                                     destination);
    forwardPort_ = ownPort;
    setTimer(kForwardReadTimer, kForwardReadMs);
}

// Relies on OnForward having checked log-on and idle state. The target must be a known number
// other than the console's own and must not be in the do-not-disturb state; otherwise a box is
// shown and nothing is sent.
void CTooldownView::ForwardOn(const QString& console, uint16_t ownPort) {
    const QString number = host_.ForwardNumber().trimmed();
    const uint16_t port = host_.PortByNumber(number);
    if (port == 0xFFFF || number == console) {
        host_.ShowBox("#:title_warning", "#:warning_correct_fwd_stn");
        return;
    }
    if (host_.StationStatus(port) == tooldown::kDndStatus) {
        host_.ShowBox("#:title_error", "#:error_msg_fwddeststn_dndstate");
        return;
    }
    const uint32_t packed = PackDialDigits(number);
    QByteArray destination(1, '\1');
    const int bytes = FourByteDestination() ? 4 : 2;
    // Appends the number high byte first. A packed value of 0x1234 gives 01 12 34 with two bytes
    // and 01 00 00 12 34 with four; the two-byte form drops the upper 16 bits.
    for (int i = bytes - 1; i >= 0; --i)
        destination.append(char(packed >> (8 * i)));
    IRequestContext& requests = host_.Requests();
    CMsgPacket(requests).ReqRingMode(console, tooldown::kRingModeForward, uint8_t(host_.RingMode()),
                                     destination);
    forwardPort_ = ownPort;
    setTimer(kForwardReadTimer, kForwardReadMs);
}

void CTooldownView::onTimer(int id) {
    if (id != kForwardReadTimer)
        return;
    // Stopped at once so that one request leads to one read. The qualified name is needed because
    // QObject, a base of QWidget, has a killTimer of its own.
    msg::MessageTarget::killTimer(kForwardReadTimer);
    // The own station's state is read again once the PBX had time to switch.
    IRequestContext& requests = host_.Requests();
    CMsgPacket(requests).ReqStnDetailInfo(requests.OwnNumber(), 0, forwardPort_);
}

void CTooldownView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    toolbarface::Paint(p, rect(), tooldown::kFaceBottom, tooldown::kSeparators);
}
