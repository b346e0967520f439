#pragma once
// The user's default language as a Windows language identifier (0x0409 English (US), 0x0C09
// English (Australia), 0x1C09 English (South Africa), 0x0412 Korean, ...), derived from the
// system locale. Some decisions of the console depend on it.

namespace langid {

int userDefaultLangId();
// Replaces the system's answer (tests); a negative value restores it.
void setUserDefaultLangId(int id);

// The identifier of a locale name such as "en_AU" or "ko_KR"; 0x0409 for one not in the table.
int langIdForLocaleName(const char* name);

} // namespace langid
