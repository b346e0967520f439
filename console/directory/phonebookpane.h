#pragma once
// The phone book window (the container, view 3) as other windows and the main frame reach it
// through the view registry.

#include "common/paneviews.h"

#include <QString>

// IPhoneBookViewSelect: shown with the phone book, the first row of the station, or of the
// contact (names, department, numbers and job all matching), is selected and scrolled to;
// nothing while the speed-dial form is shown.
class IPhoneBookPane : public IPhoneBookViewSelect {
public:
    // The station window's edit-database command: the phone book form shown (whatever form or
    // tab showed), its list focused, then the station's entry opened (or a new entry with its
    // number).
    virtual void EditStationEntry(const QString& station) = 0;
    // The lists' column orders into the settings (before they are saved).
    virtual void SaveColumnOrders() = 0;
    // Name order 2: the last-name column before the first-name column.
    virtual void SetNameColumnOrder(int order) = 0;
    // The phone book's list read again (after an import or the group dialog).
    virtual void ReloadList() = 0;
};
