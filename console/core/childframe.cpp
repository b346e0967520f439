/*
 * Ties a pane's frame to its slot in the main frame and keeps the view stretched over it.
 */
#include "core/childframe.h"

#include "core/mainframe.h"

CChildFrame::CChildFrame(CMainFrame& mainFrame, int frameIndex)
    : QFrame(&mainFrame), mainFrame_(mainFrame), frameIndex_(frameIndex) {
    mainFrame_.SetFrame(frameIndex_, this);
}

CChildFrame::~CChildFrame() {
    // Clears the slot only while it still holds this frame, so another frame stored there since
    // stays registered.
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
