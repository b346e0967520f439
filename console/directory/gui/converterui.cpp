/*
 * Gives the contact converter its windows and starts the exchanges chosen from the menu. An
 * ordinary exchange makes a CConverterUi and a converter on the stack, and both are gone when the
 * command returns. The schedule import outlives its command instead: StartScheduleImport opens a
 * progress window, hands scheduleJob_ the folder, the database path and two callbacks, and
 * returns. EndScheduleImport then closes that window and lets a fresh converter report the
 * outcome. The database is asked for through its callback at the moment of use, so a null result
 * has to be expected there.
 */
#include "directory/gui/converterui.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "db/database.h"
#include "directory/exchange/contactconverter.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/exchange/scheduleimport.h"
#include "directory/exchange/scheduleimportjob.h"
#include "directory/gui/storefolderdlg.h"
#include "ui/modal.h"
#include "ui/progresswnd.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace {

class ProgressWindow : public IExchangeProgress {
public:
    void Begin(int range, const QString& text) override {
        window_.GoModal(QStringLiteral("Progress"));
        window_.SetRange(0, range, 1);
        window_.SetText(text);
    }
    // True means the operator has cancelled, so the caller has to read it as a request to stop and
    // not as success.
    bool Step() override {
        window_.StepIt();
        return window_.Cancelled(true) != 0;
    }

private:
    CProgressWnd window_;
};

} // namespace

CConverterUi::CConverterUi(std::function<db::Database*()> database, std::function<void()> reload,
                           QWidget* parent)
    : database_(std::move(database)), reload_(std::move(reload)), parent_(parent) {}

// Asks the callback on each call and keeps no pointer. Null comes back when there is no callback
// or when the callback itself has no database to give.
db::Database* CConverterUi::QvnDatabase() {
    return database_ ? database_() : nullptr;
}

QString CConverterUi::Translate(const QString& key) {
    return TranslateKey(key);
}

std::unique_ptr<IExchangeProgress> CConverterUi::NewProgress() {
    return std::make_unique<ProgressWindow>();
}

// The title key comes first here but second in ShowMsgBoxKeys, so the two are swapped on the way
// through.
void CConverterUi::ShowMessage(const QString& titleKey, const QString& messageKey) {
    ShowMsgBoxKeys(messageKey, titleKey, kMsgBoxOk);
}

void CConverterUi::ShowText(const QString& text) {
    ShowMsgBox(text, QCoreApplication::applicationName(), kMsgBoxOk);
}

// Only acceptance is reported; the chosen folder does not come back through this call. The
// converter argument is not used.
bool CConverterUi::ChooseStoreFolder(CContactConverter&, int folderKind) {
    COutlookFolderDlg dialog(parent_);
    dialog.SetFolderKind(folderKind);
    return modal::run(dialog) == QDialog::Accepted;
}

QString CConverterUi::ChooseFile(int kind, int direction) {
    QFileDialog dialog(parent_);
    // An existing file can be taken as the save target without the dialog asking about it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    switch (kind) {
    case CContactConverter::kGoldMine:
    case CContactConverter::kAct:
        // The tables are changed where they are: they must exist.
        dialog.setNameFilters(
            {QStringLiteral("DBF FILE (*.DBF *.dbf)"), QStringLiteral("ALL FILE (*)")});
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case CContactConverter::kMdb:
        dialog.setNameFilters({QStringLiteral("MDB Files (*.mdb)")});
        // AnyFile also lets a name through that does not exist yet, for an import as well as an
        // export. The mode has to be followed by the accept mode, which alone tells opening from
        // saving here.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(direction == CContactConverter::kExport ? QFileDialog::AcceptSave
                                                                     : QFileDialog::AcceptOpen);
        break;
    default:
        dialog.setNameFilters({QStringLiteral("Excel Files (*.xlsx)")});
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(direction == CContactConverter::kExport ? QFileDialog::AcceptSave
                                                                     : QFileDialog::AcceptOpen);
        break;
    }
    // A cancelled dialog and an accepted one without a file both give an empty string, which
    // callers test as "nothing chosen".
    if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CConverterUi::ReloadPhoneBook() {
    if (reload_)
        reload_();
}

CExchangeCommands::CExchangeCommands(std::function<db::Database*()> database,
                                     std::function<void()> reload, QWidget* parent)
    : database_(std::move(database)), reload_(std::move(reload)), parent_(parent),
      scheduleJob_(std::make_unique<CScheduleImportJob>()) {}

CExchangeCommands::~CExchangeCommands() = default;

bool CExchangeCommands::IsScheduleImportBusy() const {
    return scheduleJob_->IsRunning();
}

bool CExchangeCommands::Run(int kind, int direction) {
    CConverterUi ui(database_, reload_, parent_);
    CContactConverter converter(ui);
    if (kind == CContactConverter::kOutlookSchedule && direction == CContactConverter::kImport) {
        // The busy test comes before the folder dialog so that the operator is not asked in vain.
        // StartScheduleImport tests again, since the dialog may stay open for a long time.
        if (IsScheduleImportBusy() ||
            !ui.ChooseStoreFolder(converter, COutlookFolderDlg::kCalendarFolder))
            return false;
        return StartScheduleImport(false);
    }
    converter.m_nKind = kind;
    converter.m_nDirection = direction;
    return converter.SelectFileAndConvert();
}

bool CExchangeCommands::NewWorkbook() {
    CConverterUi ui(database_, reload_, parent_);
    // kExport selects the save form of the workbook dialog, because the file is about to be
    // created.
    const QString chosen = ui.ChooseFile(CContactConverter::kExcel, CContactConverter::kExport);
    if (chosen.isEmpty())
        return false;
    CContactConverter converter(ui);
    return converter.CreateExcelFile(chosen);
}

QString CExchangeCommands::AutoSchedulePath() {
    return store::ReadQvnIni(QStringLiteral("Outlook Auto Schedule"), QStringLiteral("Path"));
}

void CExchangeCommands::WriteAutoSchedulePath(const QString& path) {
    store::WriteQvnIni(QStringLiteral("Outlook Auto Schedule"), QStringLiteral("Path"), path);
}

bool CExchangeCommands::BrowseAutoSchedulePath() {
    COutlookFolderDlg dialog(parent_);
    dialog.SetFolderKind(COutlookFolderDlg::kCalendarFolder);
    dialog.SetAutoSchedule(1);
    return modal::run(dialog) == QDialog::Accepted;
}

void CExchangeCommands::AutoImportSchedule() {
    const QString path = AutoSchedulePath();
    // A stored path that is just the store's root name, in whatever letter case, names no folder
    // and is treated like an empty one.
    if (path.isEmpty() || path.compare(QLatin1String(store::kRootName), Qt::CaseInsensitive) == 0) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_input_autoschedule_path"),
                       QStringLiteral("#:title_warning"), kMsgBoxOk);
        return;
    }
    StartScheduleImport(true);
}

bool CExchangeCommands::StartScheduleImport(bool automatic) {
    db::Database* qvn = database_ ? database_() : nullptr;
    // A damaged file is not written into.
    if (IsScheduleImportBusy() || !qvn || !qvn->isOpen() || qvn->isDamaged())
        return false;
    // The window must exist before Start: both the progress callback and the Esc handler use
    // scheduleProgress_ without testing it.
    scheduleProgress_ = std::make_unique<CProgressWnd>();
    scheduleProgress_->GoModal(QStringLiteral("Progress"));
    scheduleProgress_->SetText(
        exchange::ProgressText(TranslateKey(QStringLiteral("#:inform_imp_ms_sched")),
                               TranslateKey(QStringLiteral("#:inform_imp_exp_cancel"))));
    // Cancel, or Esc as the window's text says, stops the run at its next file or batch.
    if (QPushButton* cancel = scheduleProgress_->CancelButton())
        QObject::connect(cancel, &QPushButton::clicked, cancel,
                         [job = scheduleJob_.get()] { job->RequestStop(); });
    if (QWidget* window = scheduleProgress_->Window()) {
        // The shortcut is a child of the progress window and disappears with it, so Esc cannot
        // reach a finished import through it.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(escape, &QShortcut::activated, window, [this] {
            scheduleJob_->RequestStop();
            scheduleProgress_->OnCancel();
        });
    }
    // The job receives the database's path and not the open Database object. The callbacks capture
    // this object, which therefore has to outlive the run.
    scheduleJob_->Start(
        {store::StoreRoot(), CContactConverter::SchedulePath(automatic), QDate::currentDate()},
        qvn->path(),
        [this](int written, int total) {
            scheduleProgress_->SetRange(0, total);
            scheduleProgress_->SetPos(written);
        },
        [this](const schedule::Outcome& outcome) { EndScheduleImport(outcome); });
    return true;
}

void CExchangeCommands::EndScheduleImport(const schedule::Outcome& outcome) {
    // The window goes before the outcome is reported. No progress callback may come after this,
    // because it would find scheduleProgress_ null.
    scheduleProgress_.reset();
    if (outcome.damaged) {
        // The damage was met by the job, so it is passed on to the database object here.
        // StartScheduleImport then refuses further imports into it.
        if (db::Database* qvn = database_ ? database_() : nullptr)
            qvn->markDamaged(outcome.error);
    }
    CConverterUi ui(database_, reload_, parent_);
    CContactConverter(ui).EndScheduleImport(outcome);
}
