#pragma once
// The program's own INI file "QVN.INI" in the data folder (the folder beside the program): the
// network adapter the PBX link uses and the Outlook folders. Apart from the user's settings
// profile; an absent value reads as the empty text.

#include <QString>

namespace qvnini {

inline constexpr char kFileName[] = "QVN.INI";

inline constexpr char kNetworkSection[] = "Network Environment";
inline constexpr char kAdapterKey[] = "NETWORKADAPTER";
inline constexpr char kAutoScheduleSection[] = "Outlook Auto Schedule";
inline constexpr char kPathKey[] = "Path";

// The file's full path.
QString FilePath();

QString Read(const QString& section, const QString& key);
// Writes the value and flushes the file.
void Write(const QString& section, const QString& key, const QString& value);

// The configured adapter's description ("" when none is configured).
QString ConfiguredAdapter();

} // namespace qvnini
