#pragma once
// The schedule window's view (view 5): the schedule memo of the contact the call information
// window shows, one appointment a line, in alphabetical order.

#include "common/paneviews.h"

#include <QString>
#include <QWidget>

class CWndRegistry;
class QListWidget;

class CScheduleView : public QWidget, public IScheduleText, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kListId = 101003;
    static constexpr int kMaxLines = 1000;

    // Registers itself as view 5 of `registry` while it exists.
    CScheduleView(CWndRegistry& registry, QWidget* parent = nullptr);
    ~CScheduleView() override;

    // Shows the text's pieces that end with `separator` (at most 1000) and returns an empty
    // text; a text without the separator comes back unchanged and the list stays empty.
    QString ShowScheduleText(const QString& text, const QString& separator) override;
    // Places the list at (7, 7) with the size (cx - 14, cy - 12).
    void ResizeList(int cx, int cy);
    void LayoutPane(int width, int height, int stationFlag) override;

    QListWidget* List() const { return list_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CWndRegistry& registry_;
    QListWidget* list_;
};
