/*
 * Listens to scroll bar actions and wheel events for the focus, and to labelEditEnded to hand an
 * accepted text to SetItemText.
 */
#include "ui/reportlistctrl.h"

#include <QScrollBar>
#include <QWheelEvent>

CReportListCtrl::CReportListCtrl(const QString& defaultText, QWidget* parent)
    : CListCtrl(parent), defaultText_(defaultText) {
    // actionTriggered comes from use of the bar, not from setValue, so scrolling by code leaves
    // the focus alone.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, &CReportListCtrl::TakeFocus);
    connect(this, &CListCtrl::labelEditEnded, this,
            [this](int row, int column, const QString& text, bool cancelled) {
                if (!cancelled)
                    SetItemText(row, column, text);
            });
}

void CReportListCtrl::TakeFocus() {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void CReportListCtrl::wheelEvent(QWheelEvent* e) {
    TakeFocus();
    CListCtrl::wheelEvent(e);
}
