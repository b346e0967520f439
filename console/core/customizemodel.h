#pragma once
// The customize dialog without its widgets: the Outlook integration and schedule settings, the
// order of the four number sources the phone-book search tries, the search options, the call-log
// display (switched on only with the administrator password) and the saving of the protocol
// trace; and the apply that stores them into the frame settings and saves the profile. What it
// reaches outside the settings goes through ICustomizeHost.

#include "common/framesettings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace customize {

// The schedule reload periods the interval list offers, in minutes.
inline constexpr std::array<int, 6> kIntervals{5, 10, 15, 30, 45, 60};
// The entry of a stored period: its own, or 15 minutes for any other value.
int IntervalIndex(int minutes);
QString IntervalText(int index);

// Whether a stored schedule path names a folder of the contact store: the folder dialog stores
// the path below the store's root, so neither the empty text nor the root itself is one.
bool IsStoreFolder(const QString& path);

// The name key of a number source: station 0, business 12, home 16, mobile 17; any other code
// reads as a station.
QString SearchSourceKey(int code);
// Moves the entry of `row` one up (or down) and follows it with the row; false when it cannot
// move (the first row up, the last down, no row).
bool MoveUp(std::array<int32_t, 4>& order, int& row);
bool MoveDown(std::array<int32_t, 4>& order, int& row);

// The dialog's values. List values are selected entries (-1 none).
struct Values {
    int outlookAutoStart = 0;
    int scheduleAutoLoad = 0;
    int popupUse = 0;
    int inCallPopup = 0;  // never shown, carried through
    int outCallPopup = 0; // never shown, carried through
    int intervalIndex = -1;
    QString schedulePath;   // the path edit
    QString rememberedPath; // the stored path as read when the dialog opened or last applied
    std::array<int32_t, 4> searchOrder{};
    int charSearchIndex = 0; // 0 from the beginning, 1 anywhere
    int numSearchIndex = 0;
    int logviewIndex = 1; // 0 ON, 1 OFF
    int traceIndex = 1;   // 0 ON, 1 OFF
};

// The values as the dialog opens; `storedPath` is the schedule path of the program's INI file.
Values Load(const CFrameSettings& s, const QString& storedPath);

// The administrator password's answer for switching the call-log display on.
enum class Gate { Passed, Cancelled, Refused };

class ICustomizeHost {
public:
    virtual ~ICustomizeHost() = default;
    // The automatic schedule's folder path as stored in the program's INI file.
    virtual QString ReadSchedulePath() const = 0;
    virtual void WriteSchedulePath(const QString& path) = 0;
    // The Outlook folder dialog on the schedule's folder, which stores the chosen path itself;
    // false when it was cancelled. Not offered where there is none.
    virtual bool CanBrowseSchedulePath() const = 0;
    virtual bool BrowseSchedulePath() = 0;
    virtual bool IsLoggedOn() const = 0;
    virtual void StartAutoScheduleTimer(int autoLoad, int minutes) = 0;
    // Asks for the administrator password; a refusal has been shown when it returns.
    virtual Gate PassAdminGate() = 0;
    // A warning box of a text key.
    virtual void Warn(const QString& key) = 0;
    virtual void SaveSettings() = 0;
};

// Stores the values; true when everything was accepted, false when the schedule path was refused
// or the administrator password was (then nothing is saved by this apply).
bool Apply(Values& v, CFrameSettings& s, ICustomizeHost& host);

} // namespace customize
