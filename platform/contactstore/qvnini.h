#pragma once
// "QVN.INI" of the data folder: the exchanges' folder paths and the contact store's own
// settings, as plain INI sections and keys. A missing key reads as its default.
//
//   [Outlook] Path                  the contact folder of the contact exchange
//   [Outlook Schedule] Path         the calendar folder of the schedule import
//   [Outlook Auto Schedule] Path    the calendar folder of the automatic schedule import
//   [Contact Store] Root            the store's root folder (default: "contacts" in the data
//                                   folder)
//   [Contact Store] Opener          the program that shows a contact card, given the card's
//                                   file as its one argument (default "xdg-open")
//   [dBase] Code Page               the text encoding of dBase tables (default "windows-1252")
//
// Safe from any thread (each call reads or writes the file afresh).

#include <QString>

namespace store {

QString QvnIniFile();
QString ReadQvnIni(const QString& section, const QString& key, const QString& readDefault = {});
bool WriteQvnIni(const QString& section, const QString& key, const QString& value);

// The contact store's root folder and the card opener, with their defaults.
QString StoreRoot();
QString OpenerProgram();

} // namespace store
