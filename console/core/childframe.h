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

// A pane whose window is not built yet: a plain frame in the console's colours with the
// window's name.
class CPaneFrame : public CChildFrame {
    Q_OBJECT
public:
    CPaneFrame(CMainFrame& mainFrame, int frameIndex, const QString& name);
    QString Name() const { return name_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString name_;
};
