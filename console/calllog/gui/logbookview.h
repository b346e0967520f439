#pragma once
// The log book window as the main frame holds it: its document (no data of its own), and the
// outer form that draws a framed border and holds the inner form (CLogBookSubView) 12 pixels in
// from its edges. The document is document 4 of the main frame's registry, the outer form
// view 4, the inner form view 12.

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "msg/msg.h"

#include <QWidget>

class CLogBookSubView;
class ILogBookHost;

class CLogBookDoc : public CDocument {
public:
    explicit CLogBookDoc(CWndRegistry& registry);
    ~CLogBookDoc() override;

private:
    CWndRegistry& registry_;
};

class CLogBookView : public QWidget, public msg::MessageTarget, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kInset = 12;
    static constexpr uint32_t kFace = 0xDAE1E3;

    CLogBookView(ILogBookHost& host, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CLogBookView() override;

    CLogBookSubView& SubView() const { return *sub_; }
    // Places the inner form for a pane of this size and lays it out.
    void PlaceSubView(int width, int height);
    // IPaneView: the log book's pane was moved.
    void LayoutPane(int width, int height, int stationFlag) override;
    // WM_SETTINGS_CHANGED: the texts in the language now chosen.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CWndRegistry& registry_;
    CLogBookSubView* sub_;
};
