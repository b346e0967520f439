#pragma once
// What the session and its reply handler need of the windows, answered beside the main frame:
// the session's boxes and modal dialogs, the windows it posts to, and the parsed replies handed
// on to the dialog or view that shows them. The frame owns one and gives it to the session; the
// windows are found in the frame's registries, and a window that is not open is a null one (its
// reply is dropped).

#include "pbxlink/replies/replytargets.h"
#include "session/sessionwindows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CMainFrame;
class CMsgBoxDlg;

class CSessionWindowsAdapter final : public ISessionWindows, public IReplyForwarders {
public:
    explicit CSessionWindowsAdapter(CMainFrame& frame);
    ~CSessionWindowsAdapter() override;

    // ---- ISessionWindows ----
    void SaveSettings() override;
    void SetCaption(const QString& number) override;
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override;
    void ShowMessageText(const QString& titleKey, const QString& text) override;
    void UpdateMessageText(const QString& titleKey, const QString& text) override;
    ITraceSink* TraceSink() override;
    bool RunHotDeskPasswordDialog(IRequestContext& context, const QString& number) override;
    bool RunStationPasswordDialog(int maxLength, QString& password) override;
    bool RunNumberInput(QString* digits) override;
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks,
                                                    msg::MessageTarget& notify) override;
    bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) override;
    bool PostToPopup(int popup, uint32_t id, uintptr_t wParam, intptr_t lParam) override;
    msg::MessageTarget* MainWindow() override;
    msg::MessageTarget* StationView() override;
    msg::MessageTarget* COLineWindow() override;
    void RemoveAllCOButtons() override;
    void ShowStationPanes(int show) override;
    IReplyForwarders& ReplyForwarders() override { return *this; }
    IReplyDialogs& ReplyDialogs() override;
    IConfRoomStatusSink* ConfRoomDialog() override;
    ISmsDocTarget* SmsDoc() override;
    void FocusDialEdit() override;
    void OnStationDetail(const QString& number, const QString& forwardText,
                         const QString& detailText) override;
    IHuntGroupTree* HuntGroupTree() override;
    IParkWindow* ParkWindow() override;
    ICallLogList* LogList() override;
    ICallLogRows* LogBookRows() override;
    ISpeedTransferView* SpeedTransferView() override;

    // ---- IReplyForwarders ----
    void OnFlexBtnReply(int index, int type, int value, const QString& text) override;
    void OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                          int access) override;
    void ShowAlarm(int code, const QString& text, int slot) override;
    void OnPrepaidCallInfo(int result, const QString& first, const QString& second,
                           const QString& text) override;
    void OnStationSMSEvent(const QString& text, const QString& station,
                           const QString& time) override;
    void OnPSTNSMSEvent(const QString& text, const QString& phone, const QString& time) override;
    void OnSMSFromKeyset(const QString& text, const QString& station) override;
    void OnGetSMSReply(const QString& text, const QString& station, int month, int day, int hour,
                       int minute, int messageIndex) override;
    void OnVmibSlotReply(int count, const QByteArray& slotBytes) override;
    void OnVmibGreetingReply(const VmibGreetingReply& reply) override;
    void OnAuthCodeInfo(const AuthCodeInfoReply& reply) override;
    void OnAuthCodeSetting(const AuthCodeSettingReply& reply) override;
    void OnAuthCodeSetResult(const AuthCodeSetResult& result) override;

private:
    class Dialogs;

    CMainFrame& frame_;
    std::unique_ptr<Dialogs> dialogs_;
    // The session's message box while it is open.
    CMsgBoxDlg* openBox_ = nullptr;
};
