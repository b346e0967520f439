#pragma once
// The console's dialog look, shared by the message box, the about box and the trace dialog:
// the face colour, a title band across the top, a dark outer edge with a raised inner edge, and
// a client area that drags the dialog like a caption.

#include <QObject>
#include <QPoint>

#include <cstdint>

class QPainter;
class QRect;
class QWidget;

namespace dialogskin {

constexpr uint32_t kFace = 0xDAE1E3; // 0x00BBGGRR
constexpr uint32_t kTitleBand = 0x94A8AD;
constexpr uint32_t kDarkEdge = 0x313032;

// Fills `all` with the face, a band of `bandHeight` pixels across the top, and the edges.
void Paint(QPainter& p, const QRect& all, int bandHeight, const QWidget& widget);
// The edges alone: the dark outer line, and inside it the raised edge.
void PaintEdges(QPainter& p, const QRect& all, const QWidget& widget);

// Moves a top-level window so that its centre is that of the window `over` belongs to.
void CentreOver(QWidget& window, const QWidget& over);

// A press anywhere in the client area drags the window: made with the window, it watches the
// window's mouse events (the window's own handling still runs).
class ClientDrag : public QObject {
public:
    explicit ClientDrag(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* window_;
    QPoint offset_;
};

// Gives a dialog the console's look from outside it: the face, the band as high as the dialog
// title band less one and the edges are painted under its controls, and it is dragged by its
// surface. Made with the dialog (frameless from then on), it lives as long as the dialog.
class SkinnedLook : public QObject {
public:
    explicit SkinnedLook(QWidget* dialog);
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* dialog_;
    ClientDrag drag_;
};

} // namespace dialogskin
