#pragma once
// The application object: the program's start-up and shut-down, the document templates, the
// single-instance lock, and the settings profile's accessors.

#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/paneviews.h"
#include "common/settingkeys.h"
#include "core/databasecheck.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CDeferredNotice;
class CDocTemplate;
class CMainFrame;
class CSingleInstance;
class QObject;
class QWidget;

// The keyboard accelerators' part of the start-up: connect the accelerator manager to the main
// frame, register the commands, build the frame's table, take the default snapshot and load the
// user's chords. False when the user's chords could not be loaded. The key map command and the
// tool tips' chord texts are reached through it as well.
class IAcceleratorSetup {
public:
    virtual ~IAcceleratorSetup() = default;
    virtual bool SetupAccelerators(CMainFrame& frame) = 0;
    // The key map dialog over `parent`; its result.
    virtual int RunKeyMap(QWidget* parent) = 0;
    // The first chord of a command as text; empty when it has none.
    virtual QString ShortcutText(int command) const = 0;
};

class CQVNApp : public IAppServices {
public:
    CQVNApp();
    ~CQVNApp() override;
    CQVNApp(const CQVNApp&) = delete;
    CQVNApp& operator=(const CQVNApp&) = delete;

    // ---- start-up and shut-down ----
    // The start-up sequence; false ends the program (a second instance, no main frame) with
    // the exit status StartFailureStatus() gives.
    bool InitInstance();
    // The exit status after InitInstance returned false: 0 when the start was refused as it
    // should be (another console runs), kStartFailed when the program could not run at all (no
    // single-instance lock: the operator was told why).
    int StartFailureStatus() const { return startFailure_; }
    static constexpr int kStartFailed = 1;
    // Lets the database go (its compaction when due), then releases the single-instance lock.
    int ExitInstance();
    // Open, close and show the console's windows by window mask (0xFFF: all).
    void OpenTemplates(unsigned mask);
    void CloseTemplates(unsigned mask);
    void ShowWindows(unsigned mask);
    // The start-up chores on other subsystems: nation table, name order, full call log. The
    // start-up itself has the call log's export (a workbook written, the table emptied) wait
    // until the main frame has been painted (`exportNow` false).
    void RunStartupChores(bool exportNow = true);
    // The database's upkeep. At start-up, before anything opens it, only what an interrupted
    // compaction or check left behind is removed; once the main frame is up the file is checked
    // on a thread of its own (a damaged file is kept as it is, a copy saved beside it, and the
    // operator told). At close, once nothing uses it, "QVN.mdb" is compacted through
    // "QVNBackFile.mdb" when at least kCompactFreeShare of its pages are free and it passes the
    // integrity check; on any failure the original stays.
    void CompactDatabase();
    static constexpr char kDatabaseFile[] = "QVN.mdb";
    static constexpr char kDatabaseScratchFile[] = "QVNBackFile.mdb";
    static constexpr double kCompactFreeShare = 1.0 / 8;
    // True once the check of the start-up has finished; its time (and its thread's processor
    // time) and whether the file was sound.
    bool DatabaseCheckDone(int64_t* elapsedMs = nullptr, bool* sound = nullptr,
                           int64_t* cpuMs = nullptr) const;
    // The call log is exported and emptied at start-up from this many rows on.
    static constexpr int kCallLogExportRows = ICallLogRows::kAutoExportRows;

    CMainFrame* MainFrame() const { return frame_.get(); }
    QWidget* MainWindow() const;
    // The about box, run modally (aboutdlg.cpp).
    void OnAppAbout();
    CDocTemplate* Template(int frameIndex) const;
    void SetAcceleratorSetup(IAcceleratorSetup* setup) { accelerators_ = setup; }
    IAcceleratorSetup* AcceleratorSetup() const { return accelerators_; }

    // ---- single values: the stored value, or the key's default when absent ----
    static int GetInt(const keys::IntKey& key);
    static void SetInt(const keys::IntKey& key, int value);
    static QString GetText(const keys::TextKey& key);
    static void SetText(const keys::TextKey& key, const QString& value);

    // ---- groups (rows of the settings table) ----
    // Reads the twelve window modes; when any is missing all twelve take their defaults and
    // are written back, and the result is -1; otherwise 1.
    static int ReadWndMode(CFrameSettings& s);
    static void WriteWndMode(const CFrameSettings& s);
    static int ReadPrefixCodes(CFrameSettings& s); // always 1
    static void WritePrefixCodes(const CFrameSettings& s);
    static void LoadTraceOptions(CFrameSettings& s);
    static void SaveTraceOptions(const CFrameSettings& s);

    static QString GetUserType();
    static int GetLargeBtnOrderByName();
    static void SetLargeBtnOrderByName(int value);
    static int GetLogonMethodType() { return 0; }
    static void SetLogonMethodType(int);

    // ---- whole profile: every row of the settings table but the trace options ----
    // Reads the language mode and the rows (absent values take their defaults, written back
    // where the row says so), then takes the SMS settings in force for this run.
    void LoadSettings(CFrameSettings& s);
    // Writes the language mode, every row but the flags (the lists' column orders as the lists
    // left them in the settings), and the log-on method (0).
    void SaveSettings(CFrameSettings& s);
    // Applies a stored column order when its count matches the list and it is a permutation.
    static void ApplyColumnOrder(CFrameSettings& s, int list, const QString& order);
    static QString FormatColumnOrder(const std::vector<int32_t>& order);

    // Start with the desktop session (both report success).
    static bool SetAutoStart();
    static bool ClearAutoStart();

    // System family of a type code; -1 stands for the configured type ("System").
    static int GetSystemFamily(int code = -1);
    static int GetSystemGeneration();
    static uint16_t ConfiguredSystemType();

    // IAppServices, installed while the start-up has begun and the object lives.
    int LangMode() const override { return langMode_; }
    int ShowMsgBox(const QString& message, const QString& title, int style) override;
    void SetLangMode(int mode) { langMode_ = mode; }

private:
    void StartDatabaseCheck();
    void ExportFullCallLog();
    void OnDatabaseChecked(const CDatabaseCheck::Outcome& outcome, bool atClose);
    // Tells the operator of a damaged database file; `copy` is where its copy was saved.
    void TellDamagedDatabase(const QString& detail, const QString& copy, bool atClose);

    int langMode_ = 1;
    int startFailure_ = 0;
    bool holdsDatabase_ = false; // the single-instance lock is ours: so is the database file
    std::unique_ptr<CDatabaseCheck> check_;
    std::unique_ptr<CDeferredNotice> notices_;
    bool checkDone_ = false;
    bool checkSound_ = false;
    bool damaged_ = false; // the check found the file damaged: it is not compacted
    int64_t checkMs_ = 0;
    int64_t checkCpuMs_ = 0;
    std::unique_ptr<appservices::Scope> services_;
    std::unique_ptr<CSingleInstance> instance_;
    std::array<std::unique_ptr<CDocTemplate>, 14> templates_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QObject> messageFilter_;
    std::unique_ptr<QObject> firstPaintWatch_; // runs the call log's export after the first paint
    IAcceleratorSetup* accelerators_ = nullptr;
};

// The application that is running (started by InitInstance), or null.
// The running application's language mode; 1 when none runs.
// The spreadsheet file chosen for the next spreadsheet import or export (empty at start); the
// contact exchange and the call-log export set and read it.
QString& SpreadsheetFilePath();

// The name order the main frame derives from the language mode: family name first only for a
// Korean user language with language mode 2.
int NameOrderFor(int langMode, int userLanguageId);
