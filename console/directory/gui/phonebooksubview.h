#pragma once
// The phone book form (view 11): the list of the phone book with its tabs (All, Internal,
// External and the speed-dial tab, which switches the container to the speed-dial form) and a
// filter bar in its headings, the Register, Edit and Delete buttons, the entry panel shown
// while an entry is registered or edited, dialing by double-click and Enter, and the context
// menu of the selected entries (key-set SMS, mobile SMS, e-mail, attendant cancel).

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "directory/phonebookcolumns.h"
#include "directory/phonebookdialer.h"
#include "directory/phonebookeditor.h"
#include "directory/recordlistmodel.h"
#include "msg/msg.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CCaptionBar;
class CReportListView;
class CSkinButton;
class IPhoneBookWindowHost;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class VemoMenu;
struct ContactInfo;

class CPhoneBookSubView : public QWidget, public msg::MessageTarget, public IPhoneBookPicks {
    Q_OBJECT
public:
    // Control ids, kept as object names.
    static constexpr int kIdTabFrame = 1214;
    static constexpr int kIdTabAll = 1015; // to 1018
    static constexpr int kIdRegister = 1020;
    static constexpr int kIdEdit = 1021;
    static constexpr int kIdDelete = 1022;
    static constexpr int kIdList = 1153;
    static constexpr int kIdPanel = 1154;
    static constexpr int kIdOk = 1044;
    static constexpr int kIdCancel = 1045;
    static constexpr int kIdApply = 1048;
    // Context menu commands.
    static constexpr int kCmdAttendantCancel = 32913;
    static constexpr int kCmdKeysetSms = 32906;
    static constexpr int kCmdMobileSms = 32907;
    static constexpr int kCmdSendMail = 32908;
    // The edit of each list column.
    static constexpr std::array<int, phonebook::kListColumnCount> kEditIds{
        1010, 1005, 1004, 1006, 1011, 1008, 1038, 1009, 1007, 1043, 1013, 1036, 1019, 1039, 1012};

    CPhoneBookSubView(IPhoneBookWindowHost& host, CWndRegistry& registry,
                      QWidget* parent = nullptr);
    ~CPhoneBookSubView() override;

    // The container stores the tab here into the speed-dial form too.
    void SetTabSink(std::function<void(int)> sink) { tabSink_ = std::move(sink); }

    // ---- the list ----
    // Runs the query of the tab and the filters again.
    void RefreshList();
    // The same, then sorted again by the list's sort column.
    void ReloadList();
    // The tab buttons: reads the tab, enables the station field for All and Internal, refills
    // the list; the speed tab asks the container for the speed-dial form.
    void OnTabClicked();
    // 0, 1 or 2 selects that tab (others keep it), then OnTabClicked.
    void SetTab(int kind);
    int Tab() const { return tab_; }
    void SelectRowByStation(const QString& station);
    void SelectContact(const ContactInfo& contact);
    void SaveColumnOrder();
    void ApplyColumnOrder(const QList<int>& order, int count);
    // Mode 2: the last-name column before the first-name column; other modes the reverse.
    void SetNameColumnOrder(int mode);
    void ApplyLanguage();
    // Places the controls for the main pane's size.
    void RecalcLayout(int paneWidth, int paneHeight);
    void FocusList();

    // ---- the entry panel ----
    void OnRegister();
    void OnEdit();
    void OnDelete();
    void OnApply();
    void OnOK();
    void OnCancel();
    // Opens the entry of a station, or a new entry with its number.
    void SelectStation(const QString& station);
    bool PanelShown() const { return panelShown_; }
    bool IsRegisterMode() const { return registerMode_; }

    // ---- dialing ----
    void OnDblClkList(int row, int column);
    void OnEnter();

    // ---- the context menu ----
    void OnRightClick();
    void OnMenuCommand(int command);
    // IPhoneBookPicks: the SMS window takes the picked stations or mobile numbers.
    QStringList TakePickedStations() override;
    QStringList TakePickedMobiles() override;

    // ---- for the window's neighbours and tests ----
    CReportListView* List() const { return list_; }
    CRecordListModel& Model() { return model_; }
    QWidget* Edit(int column) const { return edits_[size_t(column)]; }
    QString EditText(int column) const;
    void SetEditText(int column, const QString& text);
    QRadioButton* TabButton(int tab) const { return tabs_[size_t(tab)]; }
    VemoMenu* ContextMenu() const { return menu_.get(); }

    intptr_t onMessage(const msg::Message& m) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Pick {
        QString station;
        QString email;
        QString mobile;
    };
    PhoneBookValues ReadPanel() const;
    void WritePanel(const PhoneBookValues& values);
    PhoneBookValues RowValues(int row) const;
    void ShowPanel(bool show);
    // Refill, re-sort and keep the noted top row's page in view.
    void RefillKeepingTop(int top);
    // Tells the stations whose names changed.
    void StationsChanged(const QStringList& stations);
    void ShowNotice(CPhoneBookEditor::Notice notice);
    void ShowDatabaseError(const QString& text);
    void CheckNumber(int column);
    bool HandleNameOrderTab(QObject* watched);
    void AttendantCancel();
    void SendMail();
    void SendSms(bool keyset);
    void Warn(const QString& titleKey, const QString& textKey);

    IPhoneBookWindowHost& host_;
    CWndRegistry& registry_;
    CRecordListModel model_;
    CPhoneBookEditor editor_;
    CPhoneBookDialer dialer_;
    std::function<void(int)> tabSink_;

    QFrame* tabFrame_;
    std::array<QRadioButton*, 4> tabs_{};
    CSkinButton* register_;
    CSkinButton* edit_;
    CSkinButton* delete_;
    CReportListView* list_;
    QGroupBox* panel_;
    std::array<QLabel*, phonebook::kListColumnCount> labels_{};
    std::array<QWidget*, phonebook::kListColumnCount> edits_{};
    CSkinButton* ok_;
    CSkinButton* cancel_;
    CSkinButton* apply_;
    std::unique_ptr<VemoMenu> menu_;

    int tab_ = phonebook::kTabAll;
    bool registerMode_ = false;
    bool panelShown_ = false;
    // The last Apply met a database error (OK then leaves the panel open).
    bool applyFailed_ = false;
    // The entry the panel edits: its row key and its values as loaded.
    int64_t editRowId_ = -1;
    PhoneBookValues loaded_;
    PhoneBookValues lastApplied_;
    std::vector<Pick> picks_;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};
