#pragma once
// The log book window's inner form: the call log in a report list with a text filter above
// each column, the search panel (date and time range, direction, line kind, answered or not,
// caller or called number) and the buttons Clean, Save and Search. It appends each finished
// call to its list, deletes rows with the Delete key, saves the log to a workbook (by the Save
// button and by itself when the log is full), prints the list, follows up a missed call from
// its right-click menu and calls a logged party back by a double-click or Enter.
//
// It is view 12 of the main frame's registry while it exists. GUI thread only.

#include "calllog/callloghost.h"
#include "calllog/logbookmessages.h"
#include "common/paneviews.h"
#include "msg/msg.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CLogBookCallback;
class CLogBookListModel;
class CReportListView;
class CSkinButton;
class CWndRegistry;
class ILogBookHost;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class VemoMenu;

// A moment of the search panel; the Clean button's bounds lie outside the calendar.
struct LogDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // "%04d-%02d-%02d %02d:%02d:%02d"
    QString Text() const;
};

class CLogBookSubView : public QWidget,
                        public msg::MessageTarget,
                        public ICallLogList,
                        public ICallLogRows,
                        public ISmsRecipientSource {
    Q_OBJECT
public:
    // The controls, by the ids they are known by (their object names).
    enum Control : int {
        kList = 1153,
        kFromGroup = 1185,
        kToGroup = 1186,
        kFromDate = 315,
        kToDate = 317,
        kFromHour = 1079,
        kFromMinute = 1080,
        kFromSecond = 1083,
        kToHour = 1081,
        kToMinute = 1082,
        kToSecond = 1084,
        kSeparator1 = 1189,
        kSeparator2 = 1196,
        kSeparator3 = 1198, // the template's unnamed separator
        kSeparator4 = 1197,
        kCheckFrame = 32878,
        kOutgoing = 1074,
        kIncoming = 1073,
        kExternal = 1070,
        kInternal = 1069,
        kNotAnswered = 1076,
        kAnswered = 1075,
        kByCaller = 1068,
        kByCalled = 1067,
        kOutgoingLabel = 1052,
        kIncomingLabel = 1050,
        kExternalLabel = 1057,
        kInternalLabel = 1055,
        kNotAnsweredLabel = 1056,
        kAnsweredLabel = 1054,
        kByCallerLabel = 1053,
        kByCalledLabel = 1051,
        kCallerEdit = 1191,
        kCalledEdit = 1006,
        kSearch = 1005,
        kClean = 1190,
        kSave = 1195,
    };
    static constexpr uint32_t kFace = 0xDAE1E3;
    // A main pane narrower than this is laid out as this wide.
    static constexpr int kMinPaneWidth = 612;
    // Results of ExportLogToExcel.
    static constexpr int kExportDone = 0;
    static constexpr int kExportFailed = 1;
    static constexpr int kExportCancelled = 2;
    // The right-click menu and its commands.
    static constexpr int kContextMenu = 356;
    static constexpr uint32_t kKeysetSmsCommand = 32917;
    static constexpr uint32_t kMobileSmsCommand = 32916;
    static constexpr uint32_t kSendMailCommand = 32918;
    // Sort column of the search and the Clean button: the date.
    static constexpr int kDateColumn = 7;

    CLogBookSubView(ILogBookHost& host, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CLogBookSubView() override;

    // ---- the list and the search panel ----
    // The header filters' query (the panel is ignored).
    void RefreshByHeaderFilter();
    // The search panel's query for the range.
    void SearchLog(const LogDateTime& from, const LogDateTime& to);
    // The Search button: the panel's range checked, the search run, the list sorted by the
    // date unless a column was chosen.
    void OnSearch();
    // The Clean button (and the list after an export emptied the log): the panel reset, every
    // row with a date listed, sorted by the date.
    void OnClean() override;
    void ResetTimeRange();
    // The main pane's size, and the controls placed for it.
    void SetPaneSize(int width, int height);
    void LayoutControls();
    void ApplyTexts();
    // A column order of the list's column count is applied; any other is ignored.
    void ApplyColumnOrder(const QList<int>& order);
    // The list's column order into the program's saved order.
    void SaveColumnOrder();
    // The LogView rows when the window was made (the start-up's export looks at it).
    int NotedRowCount() const { return notedRowCount_; }

    // ---- the row writer's side ----
    void InsertLogRow(const LogViewRow& row) override;

    // ---- delete and export ----
    void DeleteSelectedRows();
    void OnSave();
    // The automatic export to the savelog folder (a full log at start-up or at log-off).
    void SaveLogToExcel() override;
    int RecordCount() override;
    // With an empty path the operator chooses the file; kExportDone, kExportFailed or
    // kExportCancelled (the file was not chosen).
    int ExportLogToExcel(const QString& path, const QString& fileName);
    bool SelectExportFile(QString* path, QString* fileName);
    QString ExportPath() const { return exportPath_; }

    // ---- the right-click menu ----
    void OnListRClick();
    LogRowActions GetMenuStates();
    void ShowContextMenu();
    void OnKeysetSMS();
    void OnMobileSMS();
    void OnSendMail();
    // The SMS window fills the dialog it opened from the first selected row (then the rows
    // are let go: a second fill without a new right click fills nothing).
    void SendSelectionToKeysetSms(ISmsRecipients& dialog) override;
    void SendSelectionToMobileSms(ISmsRecipients& dialog) override;
    const std::vector<LogRowInfo>& SelectedRows() const { return selected_; }
    // How the menu is shown and a command chosen (tests answer in place of the operator).
    using MenuTracker = std::function<uint32_t(VemoMenu& menu, const QPoint& pos)>;
    void SetMenuTracker(MenuTracker tracker) { tracker_ = std::move(tracker); }
    VemoMenu* ContextMenu() const { return menu_.get(); }

    // ---- calling back ----
    void OnListDblClk(int row, int column);
    void OnEnterKey();

    // ---- printing ----
    // The list as it shows: GPrintJob's result (a failure is also told to the operator).
    int PrintLog(bool showDialog = true);
    // The page set-up of the printer the printouts use.
    void PageSetup();

    CReportListView* List() const { return list_; }
    CLogBookListModel* Model() const { return model_; }
    QWidget* ControlById(int id) const;

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    class CallbackHost;
    void CreateControls();
    void InitColumns();
    void InitTimeLists();
    void LoadContextMenu();
    LogDateTime PanelTime(bool to) const;
    void OnBoxChecked(int id);
    QString Translate(const QString& key) const;

    ILogBookHost& host_;
    CWndRegistry& registry_;
    CLogBookListModel* model_;
    CReportListView* list_;
    std::map<int, QWidget*> controls_;
    QDateEdit* fromDate_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    std::vector<QComboBox*> timeLists_; // from hour, minute, second, to hour, minute, second
    std::map<int, QCheckBox*> boxes_;
    QLineEdit* callerEdit_ = nullptr;
    QLineEdit* calledEdit_ = nullptr;
    int paneWidth_ = kMinPaneWidth;
    int paneHeight_ = 0;
    int notedRowCount_ = 0;
    QString exportPath_;
    std::vector<LogRowInfo> selected_;
    std::unique_ptr<VemoMenu> menu_;
    MenuTracker tracker_;
    std::unique_ptr<CallbackHost> callbackHost_;
    std::unique_ptr<CLogBookCallback> callback_;
};
