#pragma once
// The stations chosen for the "selected stations" group, kept between sessions in the text file
// "selectstn.txt" of the data folder: a count line "<selectedno=N>", then one line per station,
// its number, a TAB and its port. A line counts only while the number still has that port.

#include <QString>
#include <QStringList>

class CSTADoc;

namespace stationselection {

constexpr char kFileName[] = "selectstn.txt";

// "selectstn.txt" in the data folder.
QString FilePath();

// Sets the selected flag of every station the file lists with its current port; flags are only
// set, never cleared. False (and no flag set) when the file cannot be read or lacks its count
// line.
bool Load(CSTADoc& doc, const QString& path = FilePath());

// Writes the numbers (in their order; one that no longer names a station is dropped) and makes
// the stations written exactly the selected ones. False when the file cannot be written: the
// flags and the old file then stay as they were.
bool Save(CSTADoc& doc, const QStringList& numbers, const QString& path = FilePath());

// The numbers of the selected, displayable, valid stations, in list order.
QStringList SelectedNumbers(const CSTADoc& doc);

} // namespace stationselection
