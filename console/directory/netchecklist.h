#pragma once
// The numbers the console asks the PBX about at log-on: the stations of the phone book's
// network entries, found in one query on their own index (qvn::kPhoneBookNetStationIndex), so
// the time it takes follows the number of network entries, not the size of the phone book.

#include <QStringList>

namespace db {
class Database;
}

// The STATION of every phone-book entry whose department begins with "N_" (letter case
// ignored) and whose station is not empty, in ascending byte order, each number once (the
// first entry's spelling). Throws db::Error.
QStringList LoadNetCheckList(db::Database& db);
