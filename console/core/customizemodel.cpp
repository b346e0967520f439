/*
 * Converts between the frame settings and the values the customize dialog shows. Load turns stored
 * settings into list indexes and flags, the move functions reorder the search sources, and Apply
 * writes the values back, checking the schedule folder and the administrator password through the
 * host before it saves.
 */
#include "core/customizemodel.h"

#include "contactstore/contactstore.h"

#include <algorithm>
#include <utility>

namespace customize {

// 30 gives entry 3; a period not in the list, such as 20, gives entry 2, which is 15 minutes.
int IntervalIndex(int minutes) {
    const auto* at = std::find(kIntervals.begin(), kIntervals.end(), minutes);
    return at != kIntervals.end() ? int(at - kIntervals.begin()) : 2;
}

// The index must be from 0 to 5, as it is not checked; 0 gives "5 Min".
QString IntervalText(int index) {
    return QStringLiteral("%1 Min").arg(kIntervals[size_t(index)]);
}

QString SearchSourceKey(int code) {
    switch (code) {
    case 12:
        return QStringLiteral("#:dlg_cust_bussiness");
    case 16:
        return QStringLiteral("#:dlg_cust_home");
    case 17:
        return QStringLiteral("#:dlg_cust_mobile");
    default:
        return QStringLiteral("#:dlg_cust_station");
    }
}

// Compares text only, ignoring case; whether the folder exists is not tested.
bool IsStoreFolder(const QString& path) {
    return !path.isEmpty() &&
           path.compare(QLatin1String(store::kRootName), Qt::CaseInsensitive) != 0;
}

// With {0, 12, 16, 17} and row 2, the order becomes {0, 16, 12, 17} and row 1. The range test also
// turns away -1, the row of an empty selection.
bool MoveUp(std::array<int32_t, 4>& order, int& row) {
    if (row < 1 || row > 3)
        return false;
    std::swap(order[size_t(row)], order[size_t(row - 1)]);
    --row;
    return true;
}

bool MoveDown(std::array<int32_t, 4>& order, int& row) {
    if (row < 0 || row > 2)
        return false;
    std::swap(order[size_t(row)], order[size_t(row + 1)]);
    ++row;
    return true;
}

Values Load(const CFrameSettings& s, const QString& storedPath) {
    Values v;
    v.outlookAutoStart = s.outlookAutoStart;
    v.popupUse = s.outlookPopupUse;
    v.inCallPopup = s.outlookInCallPopup;
    v.outCallPopup = s.outlookOutCallPopup;
    v.scheduleAutoLoad = s.scheduleAutoLoad;
    v.intervalIndex = IntervalIndex(s.scheduleAutoTime);
    v.rememberedPath = storedPath;
    v.schedulePath = storedPath;
    v.searchOrder = s.searchOrder;
    // Any stored value other than 1 falls back to searching from the beginning.
    v.charSearchIndex = s.charSearchOption == 1 ? 1 : 0;
    v.numSearchIndex = s.numSearchOption == 1 ? 1 : 0;
    // The list has ON first, so a display that is on becomes index 0.
    v.logviewIndex = s.logviewDisplay != 0 ? 0 : 1;
    v.traceIndex = s.traceSave == 1 ? 0 : 1;
    return v;
}

// Works through the settings in a fixed order, with the save last. A bad schedule folder only
// clears accepted and the rest goes on; a refused password returns at once, before the save.
bool Apply(Values& v, CFrameSettings& s, ICustomizeHost& host) {
    bool accepted = true;
    // 2, 3. The Outlook flags, the schedule flag and period.
    s.outlookAutoStart = v.outlookAutoStart;
    s.outlookPopupUse = v.popupUse;
    s.outlookInCallPopup = v.inCallPopup;
    s.outlookOutCallPopup = v.outCallPopup;
    s.scheduleAutoLoad = v.scheduleAutoLoad;
    // With no entry selected (-1), the stored period is kept.
    if (v.intervalIndex >= 0 && v.intervalIndex < int(kIntervals.size()))
        s.scheduleAutoTime = kIntervals[size_t(v.intervalIndex)];
    // 4, 5. The stored path is what counts (the folder dialog stores it).
    v.rememberedPath = host.ReadSchedulePath();
    // From here on Cancel goes back to this path, not to the one from the dialog's opening.
    v.schedulePath = v.rememberedPath;
    if (s.scheduleAutoLoad == 1) {
        if (!IsStoreFolder(v.rememberedPath)) {
            host.Warn(QStringLiteral("#:warning_schedule_path_to_load"));
            accepted = false;
        } else {
            host.StartAutoScheduleTimer(s.scheduleAutoLoad, s.scheduleAutoTime);
        }
    }
    // 6, 7. The search order and options.
    s.searchOrder = v.searchOrder;
    s.charSearchOption = v.charSearchIndex;
    s.numSearchOption = v.numSearchIndex;
    // 8. The call-log display goes on only with the administrator password.
    if (v.logviewIndex != 0) {
        // Switching off needs no password, and neither does leaving a display on that is already
        // 1.
        s.logviewDisplay = 0;
    } else if (s.logviewDisplay != 1) {
        switch (host.PassAdminGate()) {
        case Gate::Passed:
            s.logviewDisplay = 1;
            break;
        case Gate::Refused:
            return false;
        // Cancelling leaves the display setting as it was, and the remaining settings are still
        // saved.
        case Gate::Cancelled:
            break;
        }
    }
    // 9, 10.
    s.traceSave = v.traceIndex == 0 ? 1 : 0;
    host.SaveSettings();
    return accepted;
}

} // namespace customize
