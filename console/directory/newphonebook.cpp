/*
 * Create compares the target with every protected file first, then gathers the whole content of an
 * empty phone book in memory, and only after that writes the target in one commit. The content
 * comes from the template or, when there is none, from a scratch database that is made beside the
 * target and removed again. A failure in either stage ends as Failed with its reason.
 */
#include "directory/newphonebook.h"

#include "db/database.h"
#include "directory/qvnschema.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace newphonebook {

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a link and its file compare equal. A path that does not exist makes
    // it fail and counts as different, which lets Create go on with a new file name.
    if (stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The bytes of an empty phone book: the template's, or a database made in a scratch file.
bool EmptyBookBytes(const QString& target, const QString& templateFile, QByteArray& bytes,
                    QString* error) {
    if (QFileInfo::exists(templateFile)) {
        QFile file(templateFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        bytes = file.readAll();
        return true;
    }
    const QString scratch = target + QStringLiteral(".new");
    // A scratch file left over from an earlier run would be opened as an existing database, so it
    // is removed first.
    QFile::remove(scratch);
    try {
        db::Database db;
        db.open(scratch);
        qvn::EnsurePhoneBook(db);
        db.close();
    } catch (const db::Error& e) {
        *error = e.text();
        QFile::remove(scratch);
        return false;
    }
    QFile file(scratch);
    const bool read = file.open(QIODevice::ReadOnly);
    if (read)
        bytes = file.readAll();
    else
        *error = file.errorString();
    file.close();
    QFile::remove(scratch);
    return read;
}

} // namespace

Result Create(const QString& target, const QString& templateFile, const QStringList& protectedFiles,
              QString* error) {
    QString reason;
    for (const QString& file : protectedFiles)
        if (SameFile(target, file))
            return Result::Protected;
    QByteArray bytes;
    bool written = EmptyBookBytes(target, templateFile, bytes, &reason);
    if (written) {
        // Written whole or not at all: a file that was there stays until the new one is ready.
        QSaveFile out(target);
        // A short write skips the commit, and QSaveFile then drops its temporary file and leaves
        // the target alone.
        written =
            out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        if (!written)
            reason = out.errorString();
    }
    if (error)
        *error = reason;
    return written ? Result::Written : Result::Failed;
}

} // namespace newphonebook
