#pragma once
// A plain report list that takes the keyboard focus when it is scrolled and writes a finished
// cell edit into its cell (a cancelled edit changes nothing).

#include "ui/listctrl.h"

class CReportListCtrl : public CListCtrl {
    Q_OBJECT
public:
    // The default item text the windows give ("Some Text"); kept, not used.
    explicit CReportListCtrl(const QString& defaultText = QStringLiteral("Some Text"),
                             QWidget* parent = nullptr);

    QString DefaultText() const { return defaultText_; }

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void TakeFocus();

    QString defaultText_;
};
