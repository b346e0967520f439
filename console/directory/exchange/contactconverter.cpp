/*
 * Asks the operator for a file or store folder, runs the exchange that fits the kind and
 * direction, and tells the notes and cut values at the end. SelectFileAndConvert turns the choice
 * into member paths and then calls Convert, which can also be called directly once those are set.
 * The exchanges add to cutValues_ and endNotes_, which Convert clears first and TellEnd reads
 * last. The host supplies the database, dialogs, messages and progress window.
 */
#include "directory/exchange/contactconverter.h"

#include "contactstore/qvnini.h"
#include "directory/exchange/phonebookrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString kContactFolderSection = QStringLiteral("Outlook");
const QString kScheduleSection = QStringLiteral("Outlook Schedule");
const QString kAutoScheduleSection = QStringLiteral("Outlook Auto Schedule");
const QString kPath = QStringLiteral("Path");

} // namespace

CContactConverter::CContactConverter(IConverterHost& host) : host_(host) {}

QString CContactConverter::SchedulePath(bool automatic) {
    return store::ReadQvnIni(automatic ? kAutoScheduleSection : kScheduleSection, kPath);
}

CContactConverter::~CContactConverter() = default;

db::Database* CContactConverter::Database() {
    return host_.QvnDatabase();
}

// The caller keeps the returned object while it calls Step; a local inside a try block is
// destroyed before the handler shows a database error.
std::unique_ptr<IExchangeProgress> CContactConverter::StartProgress(const char* key, int range) {
    auto progress = host_.NewProgress();
    progress->Begin(
        range, exchange::ProgressText(host_.Translate(QLatin1String(key)),
                                      host_.Translate(QStringLiteral("#:inform_imp_exp_cancel"))));
    return progress;
}

bool CContactConverter::SelectFileAndConvert() {
    switch (m_nKind) {
    case kOutlookContacts:
    case kOutlookSchedule:
        // The chosen folder is not kept in a member: Convert reads the path from QVN.INI, for
        // contacts and schedule alike.
        if (!host_.ChooseStoreFolder(*this, m_nKind == kOutlookContacts ? 0 : 1))
            return false;
        Convert();
        return true;
    case kGoldMine:
    case kAct: {
        const QString chosen = host_.ChooseFile(m_nKind, m_nDirection);
        if (chosen.isEmpty())
            return false;
        const QFileInfo file(chosen);
        // The folder is kept apart from the name because the GoldMine exchanges also look for
        // CONTSUPP.DBF in it. "C:/GM/Contact1.dbf" gives "C:/GM/" and "Contact1.dbf".
        const QString folder = file.absolutePath() + QLatin1Char('/');
        (m_nKind == kGoldMine ? m_strGoldMineFolder : m_strActFolder) = folder;
        (m_nKind == kGoldMine ? m_strGoldMineFile : m_strActFile) = file.fileName();
        Convert();
        return true;
    }
    case kMdb: {
        const QString chosen = host_.ChooseFile(m_nKind, m_nDirection);
        if (chosen.isEmpty() || !PrepareMdbChoice(chosen))
            return false;
        Convert();
        return true;
    }
    case kExcel: {
        const QString chosen = host_.ChooseFile(m_nKind, m_nDirection);
        if (chosen.isEmpty())
            return false;
        m_strExcelFile = chosen;
        // "list" becomes "list.xlsx" and "list.xls" becomes "list.xls.xlsx", while "LIST.XLSX"
        // stays. The import's existence test has to follow, so that it looks at the name that will
        // be read.
        if (!m_strExcelFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            m_strExcelFile += QLatin1String(".xlsx");
        if (m_nDirection == kImport && !QFileInfo::exists(m_strExcelFile)) {
            host_.ShowMessage(QStringLiteral("#:title_error"),
                              QStringLiteral("#:error_msg_invalid_filename"));
            return false;
        }
        Convert();
        return true;
    }
    default:
        return false;
    }
}

void CContactConverter::Convert() {
    cutValues_ = 0;
    endNotes_.clear();
    switch (m_nKind) {
    case kOutlookContacts: {
        const QString path = store::ReadQvnIni(kContactFolderSection, kPath);
        if (m_nDirection == kExport) {
            // Only 0 is reported here; -1, for a folder of another kind, passes without this
            // message.
            if (ExportOutlookContacts(path) == 0)
                host_.ShowMessage(QStringLiteral("#:title_error"),
                                  QStringLiteral("#:error_msg_convert_fail"));
        } else if (m_nDirection == kImport) {
            if (ImportOutlookContacts(path))
                host_.ReloadPhoneBook();
            else
                host_.ShowMessage(QStringLiteral("#:title_error"),
                                  QStringLiteral("#:error_msg_convert_fail"));
        }
        break;
    }
    case kOutlookSchedule:
        if (m_nDirection == kImport) {
            ImportOutlookScheduleToday(SchedulePath(m_bAutoSchedule != 0));
            host_.ReloadPhoneBook();
        }
        break;
    case kGoldMine:
        if (m_nDirection == kExport) {
            ExportGoldMine();
        } else if (m_nDirection == kImport) {
            ImportGoldMine();
            // Reloaded whatever the outcome, since a cancelled or failed import may already have
            // written rows.
            host_.ReloadPhoneBook();
        }
        break;
    case kAct:
        if (m_nDirection == kExport) {
            ExportAct();
        } else if (m_nDirection == kImport) {
            ImportAct();
            host_.ReloadPhoneBook();
        }
        break;
    case kMdb:
        if (m_strMdbFile.isEmpty()) {
            host_.ShowMessage(QStringLiteral("#:title_warning"),
                              QStringLiteral("#:warning_not_selected_access"));
        } else if (m_nDirection == kExport) {
            ExportMdb();
        } else if (m_nDirection == kImport) {
            ImportMdb();
            host_.ReloadPhoneBook();
        }
        break;
    case kExcel:
        if (m_strExcelFile.isEmpty()) {
            host_.ShowMessage(QStringLiteral("#:title_warning"),
                              QStringLiteral("#:warning_not_selected_excel"));
        } else if (m_nDirection == kExport) {
            ExportExcel();
        } else if (m_nDirection == kImport) {
            ImportExcel();
            host_.ReloadPhoneBook();
        }
        break;
    default:
        break;
    }
    TellEnd();
}

void CContactConverter::TellEnd() {
    // A copy, so the line on cut values is shown without becoming part of what EndNotes returns.
    QStringList lines = endNotes_;
    if (cutValues_ > 0)
        lines << host_.Translate(QStringLiteral("#:warning_exchange_values_cut")).arg(cutValues_);
    if (!lines.isEmpty())
        host_.ShowText(lines.join(QLatin1Char('\n')));
}

// Doubles each single quote, as a quoted SQL text needs: O'Brien becomes O''Brien. Apply it once,
// as a second pass doubles the quotes again.
QString CContactConverter::EscapeQuotes(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString CContactConverter::MakeGoldMineAccountNo(const QString& text, const QDate& day,
                                                 const std::function<bool(const QString&)>& taken) {
    constexpr int kLength = 20;
    const QLocale english(QLocale::English);
    // The month name is English whatever the system's language, and the day has two digits. For 14
    // December 2024 and "AcmeJohn" the date takes 14 characters, so 6 of the text fit:
    // "2024December14AcmeJo".
    const QString base = (QString::number(day.year()) + english.monthName(day.month()) +
                          QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')) + text)
                             .left(kLength);
    if (!taken || !taken(base))
        return base;
    // The day's part stays; the end of the text gives way to a counter.
    for (int n = 2;; ++n) {
        // The base is shortened by the counter's length, so the result stays within 20 characters:
        // "2024December14AcmeJo" becomes "2024December14AcmeJ2", and at 10 "2024December14Acme10".
        const QString counter = QString::number(n);
        const QString candidate = base.left(kLength - counter.size()) + counter;
        if (!taken(candidate))
            return candidate;
    }
}
