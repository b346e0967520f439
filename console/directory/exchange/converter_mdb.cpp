// The exchange with another phone-book database file (an SQLite file of the program's layout).
#include "directory/exchange/contactconverter.h"

#include "db/database.h"
#include "db/recordset.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/qvnschema.h"
#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A path in its canonical form, also for a file that does not exist yet (its folder's).
QString CanonicalPath(const QString& path) {
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (file.exists())
        return file.canonicalFilePath();
    const QString dir = QFileInfo(file.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? file.filePath() : QDir(dir).filePath(file.fileName());
}

// Merges every source row into the target: a row whose key names a target row exactly updates
// it (empty values leave what it holds), any other row is added. PHYSICALSTATION is never
// copied. Rows without any key value are passed over.
void MergePhoneBookRows(db::Recordset& target, db::Recordset& source, IExchangeProgress& progress,
                        int* cut) {
    for (source.moveFirst(); !source.isEOF(); source.moveNext()) {
        const exchange::ContactKey key = exchange::KeyOf(source);
        if (!exchange::IsEmptyKey(key)) {
            const bool found = exchange::FindExactKey(target, key);
            found ? target.edit() : target.addNew();
            for (const char* column : qvn::kPhoneBookColumns) {
                if (QLatin1String(column) == QLatin1String("PHYSICALSTATION") ||
                    source.fieldIndex(QLatin1String(column)) < 0)
                    continue;
                exchange::SetGiven(target, column, source.text(QLatin1String(column)), cut);
            }
            target.setValue(QStringLiteral("PHYSICALSTATION"), QString());
            target.update();
        }
        if (progress.Step())
            break;
    }
}

} // namespace

bool CContactConverter::PrepareMdbChoice(const QString& chosen) {
    QString file = chosen;
    if (!file.toUpper().contains(QLatin1String(".MDB")))
        file += QLatin1String(".mdb");
    const QString target = CanonicalPath(file);
    QStringList protectedFiles{
        CanonicalPath(paths::dataPath(QStringLiteral("QVN.mdb"))),
        CanonicalPath(paths::dataPath(QStringLiteral("EmptyPhoneBook.mdb")))};
    if (db::Database* qvn = Database(); qvn && qvn->isOpen())
        protectedFiles << CanonicalPath(qvn->path());
    if (protectedFiles.contains(target)) {
        host_.ShowMessage(QStringLiteral("#:title_error"),
                          QStringLiteral("#:error_msg_notallowed_over_main_mdb"));
        return false;
    }
    m_strMdbFile = target;
    if (QFileInfo::exists(target))
        return true;
    if (m_nDirection != kExport) {
        host_.ShowMessage(QStringLiteral("#:title_error"),
                          QStringLiteral("#:error_msg_invalid_filename"));
        return false;
    }
    // A new file: a copy of the empty template, or, without one, a new file of the same layout.
    const QString templateFile = paths::dataPath(QStringLiteral("EmptyPhoneBook.mdb"));
    if (QFileInfo::exists(templateFile) && QFile::copy(templateFile, target)) {
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    try {
        db::Database fresh;
        fresh.open(target);
        qvn::EnsurePhoneBook(fresh);
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
        return false;
    }
    return true;
}

void CContactConverter::ImportMdb() {
    db::Database* qvn = Database();
    if (!qvn)
        return;
    try {
        db::Database other;
        other.open(m_strMdbFile, db::Database::OpenMode::ReadOnly);
        db::Recordset source(other);
        source.open(QLatin1String(qvn::kPhoneBook));
        if (source.recordCount() == 0)
            return;
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        MergePhoneBookRows(book, source, *StartProgress("#:inform_imp_mdb", source.recordCount()),
                           &cutValues_);
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
}

void CContactConverter::ExportMdb() {
    db::Database* qvn = Database();
    if (!qvn)
        return;
    try {
        db::Database other;
        other.open(m_strMdbFile, db::Database::OpenMode::ReadWrite);
        db::Recordset target(other);
        target.open(QLatin1String(qvn::kPhoneBook));
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        if (book.recordCount() > 0)
            MergePhoneBookRows(target, book, *StartProgress("#:inform_exp_mdb", book.recordCount()),
                               &cutValues_);
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
}
