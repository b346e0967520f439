#pragma once
// Every test process runs against private folders: its own settings profile, data folder and
// XDG homes inside a temporary folder, never the user's.

#include <QString>

namespace testenv {

// The temporary root of this test process.
QString root();
// Makes the settings profile a new, empty file (call at the start of a test that reads it).
void resetProfile();

} // namespace testenv
