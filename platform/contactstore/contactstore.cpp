/*
 * Turns folder paths and identifiers into directories beneath the root, and tells a folder's kind
 * from what it holds. Both look-ups split their text into parts and share one walk that checks
 * each part on disk. Listings from the root down build the same slash-joined identifiers, so a
 * listed folder can be found again by its id. The root's path is the only state kept.
 */
#include "contactstore/contactstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace store {

namespace {

// A slash inside a part matters for backslash paths: "a\../x" splits into "a" and "../x", and the
// second would climb out of "a" in one step.
bool UsableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

ContactStore::ContactStore(QString root) : root_(std::move(root)) {}

bool ContactStore::IsOpen() const {
    const QFileInfo info(root_);
    return !root_.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

Folder ContactStore::Make(const QString& dir, const QString& id) const {
    Folder folder;
    folder.dir = dir;
    folder.id = id;
    folder.name = id.section(QLatin1Char('/'), -1);
    folder.kind = KindOf(dir);
    return folder;
}

std::vector<Folder> ContactStore::TopFolders() const {
    if (!IsOpen())
        return {};
    // The id stays empty, so a child's id is "Work" and not "/Work", whose empty first part
    // FindParts would refuse.
    Folder root;
    root.dir = root_;
    return SubFolders(root);
}

std::vector<Folder> ContactStore::SubFolders(const Folder& folder) const {
    std::vector<Folder> found;
    const QDir dir(folder.dir);
    // Hidden and unreadable folders are not listed, yet FindParts still finds them when they are
    // named.
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        const QString id = folder.id.isEmpty() ? name : folder.id + QLatin1Char('/') + name;
        found.push_back(Make(dir.filePath(name), id));
    }
    return found;
}

std::optional<Folder> ContactStore::FindParts(const QStringList& parts) const {
    if (parts.isEmpty() || !IsOpen())
        return std::nullopt;
    QString dir = root_;
    for (const QString& part : parts) {
        if (!UsableName(part))
            return std::nullopt;
        dir = QDir(dir).filePath(part);
        // File names on disk keep their letter case: a name that differs in it is not there.
        if (!QFileInfo(dir).isDir())
            return std::nullopt;
    }
    return Make(dir, parts.join(QLatin1Char('/')));
}

std::optional<Folder> ContactStore::FindFolder(const QString& path) const {
    // This comparison ignores letter case, unlike the folder names; a top folder of that very name
    // can be reached only by its id.
    if (path.isEmpty() || path.compare(QLatin1String(kRootName), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return FindParts(SplitFolderPath(path));
}

std::optional<Folder> ContactStore::FolderById(const QString& id) const {
    if (id.isEmpty())
        return std::nullopt;
    return FindParts(id.split(QLatin1Char('/')));
}

QStringList ContactStore::FilesOf(const QString& dir, const char* suffix) {
    // Name filters ignore letter case unless QDir::CaseSensitive is set, so "*.vcf" also takes
    // "A.VCF".
    return QDir(dir).entryList({QLatin1String("*") + QLatin1String(suffix)},
                               QDir::Files | QDir::Readable, QDir::Name);
}

FolderKind ContactStore::KindOf(const QString& dir) {
    if (!FilesOf(dir, kContactSuffix).isEmpty())
        return FolderKind::Contacts;
    if (!FilesOf(dir, kCalendarSuffix).isEmpty())
        return FolderKind::Calendar;
    QFile marker(QDir(dir).filePath(QLatin1String(kKindMarker)));
    if (!marker.open(QIODevice::ReadOnly))
        return FolderKind::Other;
    // Trimming drops the newline MarkFolder writes: "Contacts\n" compares as "contacts".
    const QByteArray word = marker.read(64).trimmed().toLower();
    if (word == "contacts")
        return FolderKind::Contacts;
    if (word == "calendar")
        return FolderKind::Calendar;
    return FolderKind::Other;
}

bool ContactStore::MarkFolder(const QString& dir, FolderKind kind) {
    if (!QDir().mkpath(dir))
        return false;
    QFile marker(QDir(dir).filePath(QLatin1String(kKindMarker)));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Other still gets a newline: KindOf trims it to an empty word, and the one byte written lets
    // the success test below pass.
    const char* word = kind == FolderKind::Contacts   ? "contacts\n"
                       : kind == FolderKind::Calendar ? "calendar\n"
                                                      : "\n";
    return marker.write(word) > 0;
}

QStringList ContactStore::SplitFolderPath(const QString& path) {
    // Empty parts are kept, so FindParts refuses "a\" instead of taking it for "a".
    return path.split(QLatin1Char('\\'));
}

} // namespace store
