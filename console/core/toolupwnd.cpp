/*
 * Builds seven picture buttons from one of two tables and runs their commands. CreateButtons fixes
 * the set, places and commands, while UpdateButtonTexts supplies the captions and the pictures
 * that depend on state, so it has to run after each creation. OnCommand serves the clicks, acting
 * through the host or sending a packet to the PBX. Logging on or off is merely posted to the main
 * window; the log button changes when the matching message reaches onMessage.
 */
#include "core/toolupwnd.h"

#include "calls/queuecall.h"
#include "common/langtable.h"
#include "core/recorderhandoff.h"
#include "core/toolbarface.h"
#include "langid/langid.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QByteArray>
#include <QPainter>
#include <QUrl>

namespace toolup {

struct ButtonDef {
    uint32_t command;
    int bitmaps[3]; // as SetBitmaps takes them; 0 for the log button, set by the state
    const char* caption;
};

using V = CToolupView;

// These rows have names because both sets share them; UpdateButtonTexts also reads the wake-up and
// recorder rows directly.
constexpr ButtonDef kMyStatusButton{V::kMyStatus, {190, 190, 190}, "#:toolbar_up_mystatus"};
constexpr ButtonDef kWakeUpButton{V::kWakeUp, {191, 191, 191}, "#:toolbar_up_wakeup"};
constexpr ButtonDef kRecorderButton{V::kRecorder, {375, 375, 375}, "#:toolbar_up_recorder"};
constexpr ButtonDef kSmsButton{V::kSms, {189, 189, 189}, "#:toolbar_up_sms"};
// The null caption must not reach TranslateKey. UpdateButtonTexts handles this command in a case
// of its own and takes caption and pictures from the log-on state.
constexpr ButtonDef kLogButton{V::kLogOnOff, {0, 0, 0}, nullptr};

// Indexed by position, so each set needs kButtonCount rows, with the wake-up row at position 1,
// where DefOf may replace it.
constexpr ButtonDef kStandardSet[] = {
    kMyStatusButton,
    kWakeUpButton,
    {V::kPaging, {187, 187, 187}, "#:toolbar_up_paging"},
    kSmsButton,
    {V::kEmail, {186, 186, 186}, "#:toolbar_up_email"},
    {V::kPrint, {188, 188, 188}, "#:toolbar_up_print"},
    kLogButton,
};
// SMS stands at position 5 here and at 3 in the standard set, so code that looks for a button
// should go by its command.
constexpr ButtonDef kPagingSet[] = {
    kMyStatusButton,
    kWakeUpButton,
    {V::kInternalPaging, {187, 187, 187}, "#:toolbar_up_internal_paging"},
    {V::kExternalPaging, {187, 186, 186}, "#:toolbar_up_external_paging"},
    {V::kSystemPaging, {187, 188, 188}, "#:toolbar_Up_systemall_paging"},
    kSmsButton,
    kLogButton,
};

constexpr int kFirstLeft = 16;
constexpr int kPitch = 142;
constexpr int kButtonWidth = 137;
// The lines follow buttons 0, 2, 4 and 5. Button i ends at 153 + 142 * i, and each line's
// rectangle starts one pixel further on: 154, 438, 722 and 864.
constexpr int kSeparators[] = {154, 438, 722, 864};
constexpr int kFaceBottom = 37;
constexpr int kWakeUpMode = 90;
constexpr char kPartnerUserType[] = "Pelmar";
constexpr int kLogOnBitmap = 285;
constexpr int kLogOffBitmap = 304;
constexpr int kRecorderPosition = 1;
constexpr int kLogPosition = 6;

// The position must be 0 to 6, as it is not checked here. At position 1 every mode other than 90
// gives the recorder, whichever set is in use; the other positions ignore the mode.
const ButtonDef& DefOf(bool pagingSet, int position, int wakeupOrRecorder) {
    if (position == kRecorderPosition && wakeupOrRecorder != kWakeUpMode)
        return kRecorderButton;
    return pagingSet ? kPagingSet[position] : kStandardSet[position];
}

void SetBitmaps(CSkinButton& button, int id, int id2, int id3) {
    button.SetBitmaps(id, V::kBitmapMask, id2, V::kBitmapMask, id3, V::kBitmapMask);
}

} // namespace toolup

CToolupView::CToolupView(IToolupHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("ToolupView"));
    CreateButtons();
}

CToolupView::~CToolupView() = default;

// Expects buttons_ to hold no live buttons, since the pointers are overwritten. Language and
// window mode are read here and not again, so a change of either shows only after RebuildButtons.
void CToolupView::CreateButtons() {
    pagingSet_ = langid::userDefaultLangId() == kPagingSetLanguage;
    const int wakeupOrRecorder = host_.WakeupOrRecorder();
    for (int i = 0; i < kButtonCount; ++i) {
        const toolup::ButtonDef& d = toolup::DefOf(pagingSet_, i, wakeupOrRecorder);
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(d.command));
        const int left = toolup::kFirstLeft + i * toolup::kPitch;
        button->setGeometry(left, kButtonTop, toolup::kButtonWidth, kButtonBottom - kButtonTop);
        button->SetFlat(true);
        button->kind = 5;
        button->command = int(d.command);
        // Skips the log button, which has no picture until the first UpdateButtonTexts.
        if (d.bitmaps[0] != 0)
            toolup::SetBitmaps(*button, d.bitmaps[0], d.bitmaps[1], d.bitmaps[2]);
        button->SetColor(0, kButtonFace, false);
        button->SetColor(2, kFace, false);
        button->SetColor(4, kFace, false);
        for (int slot : {1, 3, 5})
            button->SetColor(slot, 0x000000, false);
        const uint32_t command = d.command;
        connect(button, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        // Qt leaves a child hidden when it is added to a parent already on screen, which is the
        // case when RebuildButtons runs on a visible bar.
        button->show();
        buttons_[size_t(i)] = button;
    }
}

// Leaves null pointers behind. UpdateButtonTexts dereferences them unchecked, so CreateButtons has
// to run before it.
void CToolupView::DeleteButtons() {
    for (CSkinButton*& button : buttons_) {
        delete button;
        button = nullptr;
    }
}

void CToolupView::RebuildButtons() {
    DeleteButtons();
    CreateButtons();
    UpdateButtonTexts();
}

CSkinButton* CToolupView::Button(int position) const {
    return position >= 0 && position < kButtonCount ? buttons_[size_t(position)] : nullptr;
}

// Branches on the command and not the position, which keeps it right for both sets and for either
// button at position 1.
void CToolupView::UpdateButtonTexts() {
    const bool partner = host_.UserType() == QLatin1String(toolup::kPartnerUserType);
    for (int i = 0; i < kButtonCount; ++i) {
        CSkinButton& button = *buttons_[size_t(i)];
        switch (button.command) {
        case kSms:
            toolbarface::SetCaption(button, TranslateKey(partner ? "#:toolbar_up_txt_private_sms"
                                                                 : "#:toolbar_up_sms"));
            break;
        case kWakeUp:
        case kRecorder: {
            // The picture follows the button's own command.
            const toolup::ButtonDef& d =
                button.command == kWakeUp ? toolup::kWakeUpButton : toolup::kRecorderButton;
            toolbarface::SetCaption(button, TranslateKey(d.caption));
            toolup::SetBitmaps(button, d.bitmaps[0], d.bitmaps[1], d.bitmaps[2]);
            break;
        }
        case kLogOnOff:
            // The caption names what a click will do, so a logged-on console shows "log off". The
            // pictures swap as well: 304, 285, 304 when logged on and 285, 304, 285 when logged
            // off.
            if (host_.Requests().IsLoggedOn()) {
                toolbarface::SetCaption(button, TranslateKey("#:toolbar_up_log_off"));
                toolup::SetBitmaps(button, toolup::kLogOffBitmap, toolup::kLogOnBitmap,
                                   toolup::kLogOffBitmap);
            } else {
                toolbarface::SetCaption(button, TranslateKey("#:toolbar_up_log_on"));
                toolup::SetBitmaps(button, toolup::kLogOnBitmap, toolup::kLogOffBitmap,
                                   toolup::kLogOnBitmap);
            }
            break;
        // Passing the wake-up mode keeps DefOf from substituting the recorder row. Position 1
        // never gets here, because both of its commands have a case above.
        default:
            toolbarface::SetCaption(
                button, TranslateKey(toolup::DefOf(pagingSet_, i, toolup::kWakeUpMode).caption));
            break;
        }
        button.update();
    }
}

// The pane size has no effect on the fixed button places; the call serves to fill in the captions,
// which the constructor leaves unset.
void CToolupView::LayoutPane(int, int, int) {
    UpdateButtonTexts();
}

intptr_t CToolupView::onMessage(const msg::Message& m) {
    // The message is just the trigger. The new look comes from IsLoggedOn, so the session state
    // must have changed before the message is delivered.
    if (m.id == msg::WM_LOGON || m.id == msg::WM_LOGOFF)
        UpdateButtonTexts();
    return 0;
}

// True means the id was recognised, also when the command was refused with a box because the
// console is logged off.
bool CToolupView::OnCommand(uint32_t command) {
    IRequestContext& requests = host_.Requests();
    switch (command) {
    case kMyStatus:
        if (!requests.IsLoggedOn()) {
            host_.ShowBox("#:title_error", "#:warning_not_logon");
            return true;
        }
        // The read form of the ring-mode request: the own-status dialog opens on its answer.
        CMsgPacket(requests).ReqRingMode(requests.OwnNumber(), 0, 0, QByteArray(16, '\0'));
        return true;
    case kRecorder:
        OnRecorder();
        return true;
    case kEmail:
        // An empty message in the default mail program.
        host_.OpenUrl(QUrl(QStringLiteral("mailto:")));
        return true;
    case kLogOnOff:
        // Asks for the opposite of the present state.
        host_.PostToMainWindow(requests.IsLoggedOn() ? msg::WM_LOGOFF : msg::WM_LOGON);
        return true;
    case kInternalPaging:
        SendFeatureEvent(2);
        return true;
    case kExternalPaging:
        SendFeatureEvent(7);
        return true;
    case kSystemPaging:
        SendFeatureEvent(8);
        return true;
    case kPrint:
        host_.PrintCallLog();
        return true;
    case kSms:
        // The console's own user type sends to key sets, every other to mobiles.
        host_.PostToMainWindow(host_.UserType() == QLatin1String("Pelmar")
                                   ? msg::WM_SMS_KEYSET_DLG
                                   : msg::WM_SMS_MOBILE_DLG);
        return true;
    case kWakeUp:
        if (!requests.IsLoggedOn()) {
            host_.ShowBox("#:title_error", "#:warning_not_logon");
            return true;
        }
        host_.OpenWakeUp();
        return true;
    case kPaging:
        if (!requests.IsLoggedOn()) {
            host_.ShowBox("#:title_error", "#:warning_not_logon");
            return true;
        }
        host_.OpenPaging();
        return true;
    default:
        return false;
    }
}

// Does nothing while logged off, without the warning that kPaging shows.
void CToolupView::SendFeatureEvent(uint8_t feature) {
    IRequestContext& requests = host_.Requests();
    if (requests.IsLoggedOn())
        CMsgPacket(requests).ReqSysFeatureEvent(requests.OwnNumber(), feature, 0);
}

// The recorder is called in either case. Without a current call, or with a status other than 'C'
// or 'D', it gets false and an empty text. The null test is part of `answered`, so the call is
// dereferenced only when there is one.
void CToolupView::OnRecorder() {
    const CQueueCall* call = host_.CurrentCall();
    const uint8_t status = host_.MyStatus();
    const bool answered = call && (status == 'C' || status == 'D');
    host_.Recorder().HandOff(
        answered,
        answered ? CRecorderHandoff::CallText(CRecorderHandoff::FactsOf(*call), host_.NameOrder())
                 : QString());
}

void CToolupView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    toolbarface::Paint(p, rect(), toolup::kFaceBottom, toolup::kSeparators);
}
