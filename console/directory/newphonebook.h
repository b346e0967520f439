#pragma once
// A new, empty phone-book database file for the operator to fill elsewhere and import later.
// The live database and the phone-book template are never overwritten: a chosen file is
// compared with them as files (device and inode), not by how their paths are written, so a
// link or another spelling of the same file is refused too.

#include <QString>
#include <QStringList>

namespace newphonebook {

// The file the program copies an empty phone book from, in the data folder.
inline constexpr char kTemplateFile[] = "EmptyPhoneBook.mdb";

enum class Result { Written, Protected, Failed };

// Both paths name one existing file.
bool SameFile(const QString& a, const QString& b);

// Writes an empty phone book to `target` (replacing a file there): a copy of `templateFile`
// when that exists, else one made with the phone-book table alone. Protected, with nothing
// touched, when `target` is one of `protectedFiles`; Failed with the reason in `error` when the
// file cannot be written (a file that was there stays as it was).
Result Create(const QString& target, const QString& templateFile, const QStringList& protectedFiles,
              QString* error = nullptr);

} // namespace newphonebook
