#pragma once
// The operator's contact and calendar store: a folder tree on disk in the common vdir layout.
// The root folder stands for the whole store ("My Outlook"); its sub-folders are the stores and
// their folders, at any depth. A contact is one vCard file (".vcf"), an appointment one
// iCalendar file (".ics"); a folder's kind is the kind of the files it holds. An empty folder
// takes its kind from a marker file ".tarvo-kind" holding the word "contacts" or "calendar"
// (a folder holding both kinds of file counts as a contact folder).
//
// A folder is named by its path from the root: the folder names joined by backslashes (the
// form the exchanges store), or by its identifier, the same path joined by slashes. Names are
// compared with their letter case. Neither form ever leads outside the root: ".", ".." and
// empty names name no folder. Sub-folders are listed in the order of their names.
//
// Plain file access: safe from any thread, each call reads the disk afresh.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace store {

// The folder kinds, numbered as the exchanges test them (a folder's default item type).
enum class FolderKind { Other = 0, Calendar = 1, Contacts = 2 };

struct Folder {
    QString name; // the folder's own name
    QString dir;  // absolute path on disk
    QString id;   // path from the root, '/'-separated (the root itself: empty)
    FolderKind kind = FolderKind::Other;
};

inline constexpr char kKindMarker[] = ".tarvo-kind";
inline constexpr char kContactSuffix[] = ".vcf";
inline constexpr char kCalendarSuffix[] = ".ics";
inline constexpr char kRootName[] = "My Outlook";

class ContactStore {
public:
    explicit ContactStore(QString root);

    QString Root() const { return root_; }
    // The store can be used: its root is a readable folder.
    bool IsOpen() const;

    // The stores (the root's sub-folders) and a folder's sub-folders, by name.
    std::vector<Folder> TopFolders() const;
    std::vector<Folder> SubFolders(const Folder& folder) const;

    // The folder a backslash path names (folder names from a store down); nothing for an empty
    // path, "My Outlook", a part that is empty, "." or "..", or a folder that is not there.
    std::optional<Folder> FindFolder(const QString& path) const;
    // The folder of an identifier ('/'-separated path from the root).
    std::optional<Folder> FolderById(const QString& id) const;

    // The kind of a folder on disk.
    static FolderKind KindOf(const QString& dir);
    // Marks a folder (made when missing) as a contact or calendar folder.
    static bool MarkFolder(const QString& dir, FolderKind kind);
    // The path's parts at each backslash ("a\b" -> a, b; "a\" -> a and an empty part).
    static QStringList SplitFolderPath(const QString& path);
    // A folder's files of one kind (".vcf" or ".ics"), by name.
    static QStringList FilesOf(const QString& dir, const char* suffix);

private:
    Folder Make(const QString& dir, const QString& id) const;
    std::optional<Folder> FindParts(const QStringList& parts) const;
    QString root_;
};

} // namespace store
