#pragma once
// The conference room status dialog: the PBX's rooms (at most nine) as buttons with their
// number, participants and state. A right click on a room offers to activate it (with a
// password) or to deactivate it. The PBX's list, events and answers reach it through its pop-up
// slot while it is open; a log-off closes it.

#include "features/confroom.h"
#include "features/gui/featuredlg.h"
#include "msg/msg.h"
#include "pbxlink/replies/replytargets.h"

#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CSkinButton;
class CWndRegistry;
class IRequestContext;
class QGroupBox;
class VemoMenu;

class CConfRoomStatusDlg : public CFeatureDlg,
                           public msg::MessageTarget,
                           public IConfRoomStatusSink {
    Q_OBJECT
public:
    static constexpr int kIdStatus = 1355;
    static constexpr std::array<int, confroom::kMaxRooms> kRoomIds{1354, 1002, 1003, 1004, 1005,
                                                                   1006, 1007, 1008, 1009};
    static constexpr int kMenuId = 395;
    static constexpr uint32_t kCmdActivate = 32935;
    static constexpr uint32_t kCmdDeactivate = 32936;

    // Shows an answer's message box (keys); the caller shows it after the answer is handled.
    using ResultBox = std::function<void(const QString& titleKey, const QString& textKey)>;

    // Registered as pop-up 8 of `registry` while it exists.
    CConfRoomStatusDlg(IRequestContext& requests, CWndRegistry& registry, ResultBox resultBox,
                       QWidget* parent = nullptr);
    ~CConfRoomStatusDlg() override;

    // ---- the PBX's list, events and answers ----
    void SetRoomList(int count, const RoomTexts& rooms, const RoomBytes& members,
                     const RoomBytes& flags) override;
    void OnRoomActivationEvent(const QString& room, bool activated,
                               const QString& password) override;
    void OnMemberJoinLeave(const QString& room, uint8_t members) override;
    void OnActivateResult(const QString& room, bool ok, uint8_t error) override;
    void OnDeactivateResult(const QString& room, bool ok, uint8_t error) override;

    // ---- the room menu ----
    // A right click on the room button showing `buttonText`: that room becomes the selection
    // and its menu (activate or deactivate) is loaded; false when no listed room matches.
    bool SelectRoom(const QString& buttonText);
    // The selected room's number (empty when none).
    QString SelectedRoom() const { return selected_; }
    // The room menu while it is shown, else null.
    VemoMenu* ShownMenu() const;
    // Asks for the password and activates the selected room; deactivates it without asking.
    void ActivateSelected();
    void DeactivateSelected();

    const confroom::CConfRoomTable& Rooms() const { return rooms_; }
    CSkinButton* RoomButton(int index) const { return buttons_.at(size_t(index)); }
    QString StatusText() const;

    // WM_CONFROOM_MENU shows the room menu, WM_COMMAND runs its choice, WM_LOGOFF closes.
    intptr_t onMessage(const msg::Message& m) override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowRoomMenu();
    // An answer's message box, and the list again after a switch the PBX sends no event for.
    void Report(bool activate, bool ok, uint8_t error);
    void ClearSelection();
    void Refresh(int index);
    void RefreshStatus();
    bool Accepts(const char* reply) const;

    IRequestContext& requests_;
    ResultBox resultBox_;
    CPopupSlotGuard slot_;
    confroom::CConfRoomTable rooms_;
    std::array<CSkinButton*, confroom::kMaxRooms> buttons_{};
    QGroupBox* status_;
    std::unique_ptr<VemoMenu> menu_;
    bool menuActivates_ = false;
    std::optional<QPoint> keyMenuAt_; // where a menu asked for from the keyboard opens
    QString selected_;
    bool listAsked_ = false;
};
