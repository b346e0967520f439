#pragma once
// The SMS window (view 7): a message box with its send and clear buttons (display mode 71) or
// the tree of the hunt groups' ringing calls (mode 70). It owns the three SMS dialogs (key-set,
// mobile, PSTN), makes each on its first request and destroys it when it asks to close; the
// station, phone-book and log-book windows fill their recipients through it. Received PSTN
// messages are stored here.
//
// GUI thread only.

#include "calls/queuehost.h"
#include "common/paneviews.h"
#include "messaging/hunttree.h"
#include "msg/msg.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CKeysetSMSDlg;
class CSkinButton;
class CSMSSendDlg;
class CSMSToPSTNDlg;
class CWndRegistry;
class ISmsWindowsHost;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class VemoMenu;

class CSMSView : public QWidget,
                 public msg::MessageTarget,
                 public IPaneView,
                 public IHuntGroupTree,
                 public ISMSViewInbox {
    Q_OBJECT
public:
    static constexpr int kKeysetCommand = 32910;
    static constexpr int kMobileCommand = 32911;
    static constexpr int kTreeMode = 70;
    static constexpr int kMessageMode = 71;

    CSMSView(ISmsWindowsHost& host, CWndRegistry& registry, QWidget* parent);
    ~CSMSView() override;

    // ---- laid out and shown by the main frame ----
    void LayoutPane(int width, int height, int stationFlag) override;
    void LayoutControls(int width, int height);
    void ApplyDisplayMode();

    // ---- IHuntGroupTree (the call queue's hunt rings) ----
    void UpdateGroupCallTree(const QString& group, const QString& coText, int flag,
                             const QString& callerNumber, const QString& callerName,
                             int outside) override;
    void RemoveGroupCall(const QString& group, const QString& coText, const QString& callerNumber,
                         int outside) override;
    // A double click on the tree item with this text: its call answered through the queue.
    void AnswerItem(const QString& itemText);

    // ---- ISMSViewInbox ----
    void AddReceivedPSTNSMS(const QString& message, const QString& phone,
                            const QString& time) override;
    // The time text as stored: "MM/DD hh:mm:ss" from the PBX's "MMDDhhmm" and the PC's second.
    static QString StoredTime(const QString& pbxTime, int second);

    // Commands 32910 and 32911: the message box's text to a station key set, to a mobile.
    void SendToKeyset();
    void SendToMobile();

    // The dialogs while they exist.
    CKeysetSMSDlg* KeysetDialog() const { return keysetDlg_.get(); }
    CSMSSendDlg* MobileDialog() const { return mobileDlg_.get(); }
    CSMSToPSTNDlg* PstnDialog() const { return pstnDlg_.get(); }
    // Opens (or finds) the key-set dialog on its send page with the text, its search box
    // focused: the road of a message passed on from the mobile dialog or an alarm.
    CKeysetSMSDlg* OpenKeysetWithText(const QString& text);
    // WM_SMS_KEYSET_DLG, WM_SMS_MOBILE_DLG and WM_SMS_PSTN_DLG: the dialog made when it does not
    // exist, shown, on page 0 (send) or 1 (received; any other page keeps the page).
    void OpenKeyset(int page);
    void OpenMobile(int page);
    void OpenPstn(int page);

    QTextEdit* MessageBox() const { return edit_; }
    QTreeWidget* Tree() const { return tree_; }
    const CHuntGroupList& HuntGroups() const { return groups_; }
    // Test tooling: how the pop-up menu is shown (it returns the chosen command).
    void SetMenuTracker(std::function<uint32_t(VemoMenu&, const QPoint&)> tracker) {
        tracker_ = std::move(tracker);
    }

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int DisplayMode() const;
    int CorrectedHeight(int height) const;
    // The height the message box and its buttons are laid out by: the corrected one, but never
    // so far below the pane's that the buttons leave it.
    int MessageLayoutHeight(int paneHeight) const;
    void RebuildTree();
    void ResetTree();
    void ShowMenu();
    void Fill(int source, bool keyset);
    void Warn(const QString& key);
    void FocusMessageBox();
    void Later(std::function<void()> work);

    ISmsWindowsHost& host_;
    CWndRegistry& registry_;
    CHuntGroupList groups_;
    QTreeWidget* tree_;
    QTextEdit* edit_;
    CSkinButton* sendButton_;
    CSkinButton* clearButton_;
    std::unique_ptr<VemoMenu> menu_;
    std::function<uint32_t(VemoMenu&, const QPoint&)> tracker_;
    std::unique_ptr<CKeysetSMSDlg> keysetDlg_;
    std::unique_ptr<CSMSSendDlg> mobileDlg_;
    std::unique_ptr<CSMSToPSTNDlg> pstnDlg_;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};
