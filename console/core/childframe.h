#pragma once
// A child frame of the main frame: one pane's window, holding the pane's view. It stores itself
// in its slot of the main frame's frame registry while it exists.

#include <QFrame>
#include <QPointer>

class CMainFrame;

class CChildFrame : public QFrame {
    Q_OBJECT
public:
    CChildFrame(CMainFrame& mainFrame, int frameIndex);
    ~CChildFrame() override;

    int FrameIndex() const { return frameIndex_; }
    CMainFrame& MainFrame() const { return mainFrame_; }
    // The view fills the frame.
    void SetView(QWidget* view);
    QWidget* View() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CMainFrame& mainFrame_;
    int frameIndex_;
    QPointer<QWidget> view_;
};
