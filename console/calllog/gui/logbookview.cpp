/*
 * Registers the log book's document and outer form with the main frame's registry and lays the
 * inner form out inside a drawn border. The outer form creates the inner one as its child and
 * passes pane sizes and changed settings on to it; it paints just the face colour and the frames
 * itself. Both registrations are taken back on destruction.
 */
#include "calllog/gui/logbookview.h"

#include "calllog/gui/logbooksubview.h"
#include "gfx/colorref.h"
#include "gfx/draw3drect.h"
#include "msg/messages.h"

#include <QPainter>

namespace logbookview_detail {

// The border's frames, each inside the one before by its inset: (inset, top-left colour,
// bottom-right colour); 0xFFFFFFFF stands for the style's button shadow.
struct Frame {
    int inset;
    uint32_t topLeft;
    uint32_t bottomRight;
};
constexpr uint32_t kButtonShadow = 0xFFFFFFFF;
constexpr Frame kFrames[] = {{0, 0x313032, 0x313032},
                             {1, 0xFFFFFF, kButtonShadow},
                             {5, 0xFFFFFF, 0x747474},
                             {1, 0xFFFFFF, 0x747474},
                             {3, 0x969696, 0x969696}};

} // namespace logbookview_detail

namespace lbv = logbookview_detail;

CLogBookDoc::CLogBookDoc(CWndRegistry& registry) : registry_(registry) {
    registry_.SetDoc(wnd::kDocLogBook, this);
}

CLogBookDoc::~CLogBookDoc() {
    // Cleared only if the entry still points here, so a document registered later under the same
    // id is kept.
    if (registry_.GetDoc(wnd::kDocLogBook) == this)
        registry_.SetDoc(wnd::kDocLogBook, nullptr);
}

CLogBookView::CLogBookView(ILogBookHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), registry_(registry) {
    setObjectName(QStringLiteral("LogBookView"));
    registry_.SetView(wnd::kViewLogBook, this);
    sub_ = new CLogBookSubView(host, registry, this);
}

CLogBookView::~CLogBookView() {
    if (registry_.GetView(wnd::kViewLogBook) == this)
        registry_.SetView(wnd::kViewLogBook, nullptr);
}

void CLogBookView::PlaceSubView(int width, int height) {
    // A pane 400 wide gives the inner form x 12 and width 374; a pane under 26 gives width 0, not
    // a negative one.
    sub_->setGeometry(kInset, kInset, std::max(0, width - 26), std::max(0, height - 26));
    sub_->SetPaneSize(width, height);
    sub_->update();
}

void CLogBookView::LayoutPane(int width, int height, int) {
    PlaceSubView(width, height);
}

intptr_t CLogBookView::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_SETTINGS_CHANGED)
        sub_->ApplyTexts();
    return 0;
}

void CLogBookView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), gfx::fromColorRef(kFace));
    QRect r = rect();
    for (const lbv::Frame& f : lbv::kFrames) {
        // The insets add up, so the frames stand 0, 1, 6, 7 and 10 pixels in, outside the inner
        // form at 12.
        r.adjust(f.inset, f.inset, -f.inset, -f.inset);
        const QColor bottomRight = f.bottomRight == lbv::kButtonShadow
                                       ? palette().color(QPalette::Dark)
                                       : gfx::fromColorRef(f.bottomRight);
        gfx::Draw3dRect(p, r, gfx::fromColorRef(f.topLeft), bottomRight);
    }
}
