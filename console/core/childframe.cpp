#include "core/childframe.h"

#include "core/mainframe.h"
#include "gfx/colorref.h"

#include <QPainter>

CChildFrame::CChildFrame(CMainFrame& mainFrame, int frameIndex)
    : QFrame(&mainFrame), mainFrame_(mainFrame), frameIndex_(frameIndex) {
    mainFrame_.SetFrame(frameIndex_, this);
}

CChildFrame::~CChildFrame() {
    if (mainFrame_.GetFrame(frameIndex_) == this)
        mainFrame_.SetFrame(frameIndex_, nullptr);
}

void CChildFrame::SetView(QWidget* view) {
    view_ = view;
    if (view_) {
        view_->setParent(this);
        view_->setGeometry(rect());
        view_->show();
    }
}

void CChildFrame::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (view_)
        view_->setGeometry(rect());
}

namespace {
constexpr uint32_t kPaneFace = 0xDAE1E3;
constexpr uint32_t kPaneEdge = 0x94A8AD;
constexpr uint32_t kPaneText = 0x4C575A;
} // namespace

CPaneFrame::CPaneFrame(CMainFrame& mainFrame, int frameIndex, const QString& name)
    : CChildFrame(mainFrame, frameIndex), name_(name) {}

void CPaneFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), gfx::fromColorRef(kPaneFace));
    p.setPen(gfx::fromColorRef(kPaneEdge));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(gfx::fromColorRef(kPaneText));
    if (height() > 2 * width()) {
        // A tall, narrow strip reads its name from bottom to top.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter | Qt::TextSingleLine, name_);
        return;
    }
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, name_);
}
