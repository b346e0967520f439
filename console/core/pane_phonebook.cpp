/*
 * Builds the phone book pane and links its view with the rest of the program. The host takes
 * dialling data from the session and the settings, hands station actions to the station window and
 * keeps just one value between calls, the place for the pick list. The station window and the
 * lower tool bar are looked up for each use, and if one is absent the request has no effect on it.
 * The administrator password check also runs here, with its own dialog and message box.
 */
#include "core/pane_phonebook.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "common/secret.h"
#include "common/shared.h"
#include "core/childframe.h"
#include "core/desktoplinks.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "directory/directoryservice.h"
#include "directory/gui/phonebookhost.h"
#include "directory/gui/phonebookview.h"
#include "directory/phonebookdoc.h"
#include "features/gui/adminpassworddlg.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/adminlock.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"
#include "ui/msgboxdlg.h"

#include <QLoggingCategory>
#include <QUrl>

#include <memory>

namespace pane_phonebook_detail {

Q_LOGGING_CATEGORY(lcPhoneBookPane, "tarvo.core.phonebook")

// What the phone book window needs of the main frame and the session.
class PhoneBookHost : public IPhoneBookWindowHost {
public:
    PhoneBookHost(CMainFrame& frame, CPhoneBookDoc& doc) : frame_(frame), doc_(doc) {}

    // ---- IPhoneBookDialContext ----
    bool IsLoggedOn() const override { return frame_.Session().IsLoggedOn(); }
    uint8_t MyStatus() const override { return frame_.Session().ReplyHandler().GetMyStatus(); }
    uint16_t MyId() const override { return frame_.Session().ReplyHandler().GetMyId(); }
    uint16_t SystemType() const override { return frame_.Settings().systemType; }
    bool ConfPending() const override {
        const auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown);
        // Only mode 1 counts as pending; any other mode, or no tool bar, gives false.
        return bar && bar->GetConfMode() == 1;
    }
    void ClearConfPending() override {
        if (auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown))
            bar->SetConfMode(0);
    }
    QString CoAccessCode() const override { return frame_.Settings().coAccessCode; }
    QString InternationalCode() const override { return frame_.Settings().internationalCode; }
    std::array<int, 4> SearchOrder() const override {
        const auto& o = frame_.Settings().searchOrder;
        // Copies four entries, so searchOrder must hold at least that many. A later change in the
        // settings does not reach an array already returned.
        return {o[0], o[1], o[2], o[3]};
    }
    // The same document as PhoneBookDoc() returns, offered read-only for number handling.
    const CPhoneBookDoc& Nations() const override { return doc_; }
    uint16_t PortOfStation(const QString& number) const override {
        // An empty number is answered with kNoPort at once and never reaches the station document.
        return number.isEmpty() ? IPhoneBookStations::kNoPort
                                : frame_.Session().StationDoc().GetPortByNumber(number);
    }
    bool IsNetworkStation(const QString& number) const override {
        return frame_.Session().StationDoc().IsNetworkNumber(number);
    }
    bool HasStationRecord(uint16_t port) const override {
        return frame_.Session().StationDoc().FindStation(port) != nullptr;
    }
    int IdleMdnCount(uint16_t port) const override {
        return frame_.Session().StationDoc().CountIdleMdn(port);
    }
    void SendKeys(const QString& keys) override {
        CMsgPacket(frame_.Session()).ReqMultiPktuEvent(frame_.Session().OwnNumber(), keys);
    }
    void RunStationAction(uint16_t port) override {
        if (auto* stations = StationWindow())
            stations->ActivateStation(port);
        else
            qCInfo(lcPhoneBookPane) << "no station window to act on port" << port;
    }
    // The list opens at the rectangle last given to SetPickListAnchor, so that call has to come
    // first. Until then anchor_ is a default QRect, and the station window would get 0 for left,
    // top, width and height.
    void ShowMdnPickList(uint16_t port) override {
        if (auto* stations = StationWindow())
            stations->ShowMdnPickList(anchor_.left(), anchor_.top(), anchor_.width(),
                                      anchor_.height(), port);
    }

    // ---- IPhoneBookStations ----
    QString StationNumberOf(uint16_t port) const override {
        return frame_.Session().StationDoc().GetStationNumber(port);
    }

    // ---- IPhoneBookWindowHost ----
    CDirectoryService& Directory() override { return frame_.Directory(); }
    CPhoneBookDoc& PhoneBookDoc() override { return doc_; }
    CFrameSettings& Settings() override { return frame_.Settings(); }
    void SaveSettings() override { frame_.SaveSettings(); }
    uint8_t ModelLetter() const override { return frame_.GetModelLetter(); }
    bool AdoptPbxModel() override { return frame_.Session().AdoptPbxModel(); }
    msg::MessageTarget* MainWindow() override { return &frame_; }
    bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) override {
        return frame_.PostToView(view, id, wParam, lParam);
    }
    bool HasView(int view) const override { return frame_.GetView(view) != nullptr; }
    void StationNamesChanged(uint16_t port) override {
        // The names are reloaded before the station window is told, so that it finds the new ones
        // when it selects the port. The reload takes place without that window too.
        frame_.Session().StationDoc().LoadNamesFromPhoneBook(port);
        if (auto* stations = StationWindow())
            stations->SelectPort(port);
    }
    void SetPickListAnchor(const QRect& screenRect) override { anchor_ = screenRect; }
    uint8_t StationStatus(uint16_t port) const override {
        return frame_.Session().StationDoc().GetStationStatus(port);
    }
    bool PassAdminCheck() override;
    void StartSpeedProvisioning(std::function<void(const std::vector<uint16_t>&)> done) override {
        // The callback is handed on by move, as the host has no further use for it.
        frame_.Directory().StartSpeedProvisioning(std::move(done));
    }
    CSpeedTransfer& SpeedTransfer() override { return frame_.Session().SpeedTransfer(); }
    // Only the links the window builds: mailto, checked and percent-encoded.
    void OpenUrl(const QUrl& url) override { desktoplinks::OpenMail(frame_, url); }

private:
    // The result can be null, and the callers above test it before use. It is not stored, so the
    // host holds no pointer to a station window that has since closed.
    IStationActivation* StationWindow() const {
        return frame_.Registry().FindView<IStationActivation>(wnd::kViewStation);
    }

    CMainFrame& frame_;
    CPhoneBookDoc& doc_;
    // In screen coordinates, and kept from SetPickListAnchor until ShowMdnPickList needs it.
    QRect anchor_;
};

// True means that the caller may go on: either no admin lock is set, and then no dialog appears,
// or the entered password matches. Leaving the dialog with a result other than 1 gives false
// without a message; a wrong password gives false after a message box.
bool PhoneBookHost::PassAdminCheck() {
    CSysInfoManagerClass& sysInfo = frame_.Session().SysInfoManager();
    if (!sysInfo.GetAdminLock())
        return true;
    // The longest entry the dialog takes depends on the system type in the settings.
    CAdminPasswordDlg dialog(adminlock::MaxLength(frame_.Settings().systemType));
    if (dialog.DoModal() != 1)
        return false;
    QString entered = dialog.Password();
    const QString password = sysInfo.GetAdminPassword();
    // With "34" stored, an entry of "12" and an empty entry are both a mismatch. The outcome is
    // kept in a variable because the next step wipes the entry it was worked out from.
    const bool mismatch = (!entered.isEmpty() || !password.isEmpty()) && entered != password;
    // Wiped before the branch, so this happens for a match as well, and the entry does not stay in
    // memory while the message box waits for the user.
    WipeSecret(entered);
    if (mismatch) {
        RunMsgBox(TranslateKey("#:error_msg_mismatch_adm_password"), TranslateKey("#:title_error"),
                  kMsgBoxOk);
        return false;
    }
    return true;
}

// The phone book window's child frame (frame 3): it keeps the host of its view for as long as
// the view lives. The phone-book document (document 3) is the main frame's.
class PhoneBookFrame : public CChildFrame {
public:
    PhoneBookFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex), host(mainFrame, mainFrame.PhoneBookDoc()) {}
    // The view goes before the member host, to which it holds a reference. The document needs no
    // such care here, since the pane does not own it.
    ~PhoneBookFrame() override { delete View(); }

    PhoneBookHost host;
};

} // namespace pane_phonebook_detail

QWidget* createPhoneBookPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pane_phonebook_detail::PhoneBookFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CPhoneBookView(frame->host, mainFrame.Registry(), frame));
    return frame;
}
