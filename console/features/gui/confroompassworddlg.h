#pragma once
// The password input dialog: the caller chooses the title and the longest password, the dialog
// collects the text as typed (masked) and the caller checks and sends it. Used to activate a
// conference room and for the station password a log-on may ask for.

#include "features/gui/passworddlg.h"

#include <QString>

class CConfRoomPasswordDlg : public CPasswordDlg {
    Q_OBJECT
public:
    // Title kinds: the title band's title.
    static constexpr int kKindConfRoom = 31;
    static constexpr int kKindLogOn = 32;

    explicit CConfRoomPasswordDlg(QWidget* parent = nullptr);

    // The title kind and the edit's first text.
    void SetTitle(int kind, const QString& initial);
    // The edit's length limit (the second value changes nothing).
    void SetMaxLength(int limit, int second);
    // The modal run: 1 (OK; Password() holds the text exactly as typed) or 2 (Cancel, Escape,
    // the close button).
    int DoModal();
};
