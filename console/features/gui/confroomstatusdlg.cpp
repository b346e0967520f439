/*
 * Shows the conference rooms as a grid of buttons and switches a room on or off from a menu. The
 * PBX's list and events update rooms_, and Refresh and RefreshStatus redraw the buttons and the
 * status line from it. The menu works in steps: SelectRoom notes the room and loads the menu,
 * WM_CONFROOM_MENU shows it, and the choice returns as WM_COMMAND, which starts the request.
 * Log-on is tested again along the way, because the session can end between the steps. A button
 * changes when the PBX reports back, not when a request is sent.
 */
#include "features/gui/confroomstatusdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/secret.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "features/gui/confroompassworddlg.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>

#include <utility>

namespace confroomdlg {

constexpr int kWidth = 436;
constexpr int kHeight = 246;
constexpr int kTitleSubKind = 30;
constexpr int kRoomButtonKind = 38;
constexpr int kRoomColourScheme = 1;
constexpr int kActiveIcon = 392;
constexpr int kInactiveIcon = 394;
// The room grid: three rows of three.
constexpr int kGridLeft = 22;
constexpr int kGridTop = 58;
constexpr int kRoomWidth = 126;
constexpr int kRoomHeight = 40;
constexpr int kRoomStepX = 134;
constexpr int kRoomStepY = 46;
constexpr int kColumns = 3;

QString Tr(const QString& key) {
    return TranslateKey(key);
}

} // namespace confroomdlg

CConfRoomStatusDlg::CConfRoomStatusDlg(IRequestContext& requests, CWndRegistry& registry,
                                       ResultBox resultBox, QWidget* parent)
    : CFeatureDlg(confroomdlg::kTitleSubKind, confroomdlg::kWidth, confroomdlg::kHeight, parent),
      requests_(requests), resultBox_(std::move(resultBox)),
      slot_(registry, wnd::kPopupConfRoomStatus, this, requests.TraceSink(),
            wnd::offers<IConfRoomStatusSink>) {
    setObjectName(QStringLiteral("120"));
    setWindowTitle(confroomdlg::Tr(QStringLiteral("#:dlg_conference_room_title")));
    status_ = Group(kIdStatus, "");
    status_->setGeometry(10, 34, confroomdlg::kWidth - 20, 166);
    // Rooms fill the grid row by row: index 5 falls in column 2 of row 1, so its button stands at
    // x = 22 + 2 * 134 = 290 and y = 58 + 46 = 104.
    for (int i = 0; i < confroom::kMaxRooms; ++i) {
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(kRoomIds[size_t(i)]));
        button->kind = confroomdlg::kRoomButtonKind;
        button->SetColorScheme(confroomdlg::kRoomColourScheme);
        button->setGeometry(
            confroomdlg::kGridLeft + (i % confroomdlg::kColumns) * confroomdlg::kRoomStepX,
            confroomdlg::kGridTop + (i / confroomdlg::kColumns) * confroomdlg::kRoomStepY,
            confroomdlg::kRoomWidth, confroomdlg::kRoomHeight);
        button->installEventFilter(this);
        buttons_[size_t(i)] = button;
        Refresh(i);
    }
    RefreshStatus();
    auto* ok = Button(kIdOk, "#:dlg_ok");
    ok->setGeometry(confroomdlg::kWidth - 95, confroomdlg::kHeight - 40, 85, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Opened last, once the buttons and the status line that an answer redraws exist.
    slot_.SetOpen(true);
}

CConfRoomStatusDlg::~CConfRoomStatusDlg() = default;

void CConfRoomStatusDlg::showEvent(QShowEvent* e) {
    CFeatureDlg::showEvent(e);
    // Every opening asks for the whole list once.
    if (listAsked_)
        return;
    // A dialog that is hidden and shown again gets another show event; the flag keeps that from
    // asking twice.
    listAsked_ = true;
    CMsgPacket(requests_).ReqGetAllConfRoom(requests_.OwnNumber());
}

bool CConfRoomStatusDlg::eventFilter(QObject* watched, QEvent* e) {
    // The menu key (or Shift+F10) on a room button does what a right click does.
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        auto* button = qobject_cast<CSkinButton*>(watched);
        // The key is tested first because SelectRoom has side effects: it replaces the menu and
        // the selection, which other keys must not do.
        if (menuKey && button && SelectRoom(button->numberText)) {
            // ShowRoomMenu uses this point once and clears it, so a later mouse menu opens at the
            // pointer again.
            keyMenuAt_ = button->mapToGlobal(button->rect().center());
            // Posted rather than called, so the menu opens after this key event has been dealt
            // with.
            msg::postMessage(this, msg::WM_CONFROOM_MENU);
            return true;
        }
    }
    return CFeatureDlg::eventFilter(watched, e);
}

void CConfRoomStatusDlg::done(int result) {
    // The slot closes before the rest, so that no answer is taken by a dialog on its way out.
    slot_.SetOpen(false);
    if (menu_)
        menu_->close();
    CFeatureDlg::done(result);
}

// Each handler of a PBX reply asks this first, with the reply's name, and drops the reply when the
// slot refuses it.
bool CConfRoomStatusDlg::Accepts(const char* reply) const {
    return slot_.Accepts(QString::fromLatin1(reply));
}

QString CConfRoomStatusDlg::StatusText() const {
    return status_->title();
}

void CConfRoomStatusDlg::Refresh(int index) {
    if (index < 0 || index >= confroom::kMaxRooms)
        return;
    const confroom::Room& room = rooms_.At(index);
    CSkinButton* button = buttons_[size_t(index)];
    button->SetIcon(room.activated ? confroomdlg::kActiveIcon : confroomdlg::kInactiveIcon);
    // This text is also the key to the room: the event filter passes it to SelectRoom, which finds
    // the record by it.
    button->numberText = confroom::ButtonText(room);
    button->nameText = confroom::ButtonHint(room, confroomdlg::Tr);
    button->setToolTip(button->nameText);
    button->setAccessibleName(button->numberText);
    // A button beyond the rooms the PBX listed shows an empty record: no room, so it is shown
    // disabled and offers nothing.
    button->setEnabled(index < rooms_.Count());
    button->update();
}

void CConfRoomStatusDlg::RefreshStatus() {
    status_->setTitle(confroom::StatusLine(rooms_, confroomdlg::Tr));
}

void CConfRoomStatusDlg::SetRoomList(int count, const RoomTexts& rooms, const RoomBytes& members,
                                     const RoomBytes& flags) {
    if (!Accepts("RXQVN3G_HLS2_QVNI_GET_ALL_CONFROOM_REP"))
        return;
    rooms_.SetRoomList(count, rooms, members, flags);
    // All buttons are redrawn, not just the first `count`: if the list shrinks from 5 rooms to 3,
    // the buttons at index 3 and 4 must lose theirs.
    for (int i = 0; i < confroom::kMaxRooms; ++i)
        Refresh(i);
    RefreshStatus();
}

void CConfRoomStatusDlg::OnRoomActivationEvent(const QString& room, bool activated,
                                               const QString& password) {
    if (!Accepts("RXQVN3G_HLS2_QVNI_ACTORDEACT_CONFROOM_EVENT_REP"))
        return;
    // The table is told only whether a password came, not its text. A negative index means the
    // room is not in the table, and nothing is redrawn.
    const int index = rooms_.OnActivation(room, activated, !password.isEmpty());
    if (index < 0)
        return;
    Refresh(index);
    RefreshStatus();
}

void CConfRoomStatusDlg::OnMemberJoinLeave(const QString& room, uint8_t members) {
    if (!Accepts("RXQVN3G_HLS2_QVNI_MEMBER_JOINORLEAVE_EVENT_REP"))
        return;
    const int index = rooms_.OnMembers(room, members);
    if (index < 0)
        return;
    Refresh(index);
    RefreshStatus();
}

void CConfRoomStatusDlg::OnActivateResult(const QString&, bool ok, uint8_t error) {
    if (!Accepts("RXQVN3G_HLS2_QVNI_ACTIVATE_CONFROOM_REP"))
        return;
    Report(true, ok, error);
}

void CConfRoomStatusDlg::OnDeactivateResult(const QString&, bool ok, uint8_t error) {
    if (!Accepts("RXQVN3G_HLS2_QVNI_DEACTIVATE_CONFROOM_REP"))
        return;
    Report(false, ok, error);
}

void CConfRoomStatusDlg::Report(bool activate, bool ok, uint8_t error) {
    const confroom::Outcome outcome = confroom::ResultMessage(activate, ok, error);
    // The box is optional; without one the list is still asked for again below.
    if (resultBox_)
        resultBox_(outcome.titleKey, outcome.textKey);
    // Only the long-identifier systems report a switched room as an event; on the others the
    // list is asked for again, so the buttons do not keep the old state.
    if (ok && !IsLongIdSystem(requests_.SystemType()))
        CMsgPacket(requests_).ReqGetAllConfRoom(requests_.OwnNumber());
}

bool CConfRoomStatusDlg::SelectRoom(const QString& buttonText) {
    // When no room matches, the earlier selection and menu stay as they were.
    const int index = rooms_.FindByButtonText(buttonText);
    if (index < 0)
        return false;
    const confroom::Room& room = rooms_.At(index);
    // An active room offers its deactivation, any other its activation.
    menuActivates_ = !room.activated;
    // Assigning the new menu below destroys the old one, so a menu still on screen is closed
    // first.
    if (menu_)
        menu_->close();
    menu_ = std::make_unique<VemoMenu>(this);
    menu_->SetLoggedOnQuery([this] { return requests_.IsLoggedOn(); });
    menu_->SetImageSize(16, 16);
    menu_->SetMaskColour(0xFF00FF);
    menu_->LoadMenu(kMenuId);
    // The room's number is kept rather than its index, so a list arriving while the menu is open
    // cannot turn the choice to another room.
    selected_ = room.number;
    return true;
}

VemoMenu* CConfRoomStatusDlg::ShownMenu() const {
    if (!menu_)
        return nullptr;
    // Submenu 0 holds the activation and submenu 1 the deactivation; ShowRoomMenu picks by the
    // same rule.
    VemoMenu* sub = menu_->GetSubMenu(menuActivates_ ? 0 : 1);
    return sub && sub->isVisible() ? sub : nullptr;
}

void CConfRoomStatusDlg::ShowRoomMenu() {
    if (!requests_.IsLoggedOn()) {
        ClearSelection();
        return;
    }
    if (!menu_ || !menu_->IsLoaded() || selected_.isEmpty())
        return;
    VemoMenu* sub = menu_->GetSubMenu(menuActivates_ ? 0 : 1);
    if (!sub)
        return;
    // The choice comes back as a posted command, so no menu loop runs inside this handler.
    disconnect(sub, &QMenu::triggered, this, nullptr);
    // The submenu can be shown more than once. Without the disconnect above, each showing would
    // add a connection and one choice would post several commands.
    connect(sub, &QMenu::triggered, this, [this](QAction* action) {
        if (const uint32_t command = VemoMenu::CommandOf(action))
            msg::postMessage(this, msg::WM_COMMAND, command);
    });
    // From the keyboard the menu opens on its room's button, from the mouse at the pointer.
    sub->popup(std::exchange(keyMenuAt_, std::nullopt).value_or(QCursor::pos()));
}

void CConfRoomStatusDlg::ClearSelection() {
    selected_.clear();
}

void CConfRoomStatusDlg::ActivateSelected() {
    // The selection is copied and cleared before the prompt runs, so it serves one command only
    // and a cancelled prompt leaves nothing selected.
    const QString room = selected_;
    ClearSelection();
    if (room.isEmpty())
        return;
    const bool longId = IsLongIdSystem(requests_.SystemType());
    // Being a child of this dialog, the prompt is found and rejected by the WM_LOGOFF handler;
    // DoModal then returns 2 and nothing is sent.
    CConfRoomPasswordDlg prompt(this);
    prompt.SetTitle(CConfRoomPasswordDlg::kKindConfRoom, QString());
    prompt.SetMaxLength(confroom::PasswordLimit(longId), 1);
    if (prompt.DoModal() != 1)
        return;
    QString typed = prompt.Password();
    QString password = confroom::CleanPassword(typed);
    // The typed text is wiped as soon as the cleaned copy exists.
    WipeSecret(typed);
    const QString refusal = confroom::PasswordRefusal(password, longId);
    if (!refusal.isEmpty())
        ShowMsgBoxKeys(refusal, QStringLiteral("#:title_error"), kMsgBoxOk);
    // The dialog may have closed while the password was asked for (a log-off).
    else if (requests_.IsLoggedOn())
        CMsgPacket(requests_).ReqActivateConfRoom(requests_.OwnNumber(), room, password);
    // Reached after a refusal, a request and a log-off alike, so the cleaned copy is wiped in each
    // case. A new early return above would skip this.
    WipeSecret(password);
}

void CConfRoomStatusDlg::DeactivateSelected() {
    // Taken and cleared as for an activation, so a repeated command finds no room and sends
    // nothing.
    const QString room = selected_;
    ClearSelection();
    if (!room.isEmpty() && requests_.IsLoggedOn())
        CMsgPacket(requests_).ReqDeactivateConfRoom(requests_.OwnNumber(), room);
}

intptr_t CConfRoomStatusDlg::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_CONFROOM_MENU:
        ShowRoomMenu();
        break;
    case msg::WM_COMMAND:
        if (m.wParam == kCmdActivate)
            ActivateSelected();
        else if (m.wParam == kCmdDeactivate)
            DeactivateSelected();
        else
            ClearSelection();
        break;
    case msg::WM_LOGOFF:
        // The rooms are the session's: without it the dialog has nothing to show or do. A
        // password prompt open over it goes first.
        for (QDialog* prompt : findChildren<QDialog*>())
            prompt->reject();
        // Ends in done(), which closes the slot and the menu.
        reject();
        break;
    default:
        break;
    }
    return 0;
}
