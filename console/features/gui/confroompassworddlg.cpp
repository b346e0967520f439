/*
 * Lets a caller retitle, prefill and limit the password prompt, and folds each result other than 1
 * into 2.
 */
#include "features/gui/confroompassworddlg.h"

#include "ui/captionbar.h"

#include <QLineEdit>

CConfRoomPasswordDlg::CConfRoomPasswordDlg(QWidget* parent)
    : CPasswordDlg(kKindConfRoom, "#:dlg_confroom_input_password", parent) {
    setObjectName(QStringLiteral("396"));
}

void CConfRoomPasswordDlg::SetTitle(int kind, const QString& initial) {
    Caption()->subKind = kind;
    Caption()->update();
    Edit()->setText(initial);
}

void CConfRoomPasswordDlg::SetMaxLength(int limit, int) {
    // Zero or a negative limit leaves the edit's maximum unchanged.
    if (limit > 0)
        Edit()->setMaxLength(limit);
}

int CConfRoomPasswordDlg::DoModal() {
    return CPasswordDlg::DoModal() == 1 ? 1 : 2;
}
