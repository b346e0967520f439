#pragma once
// The task progress window of the log-on: a list of tasks and a progress bar, modeless. Closing
// it (or its button before the last task is done) tells the main window that the user gave up;
// the button after the last task tells it the run is done.

#include "msg/msg.h"
#include "session/sessionhost.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QListWidget;
class QProgressBar;
class QPushButton;

class CTaskProgressDlg : public QDialog, public ITaskProgress {
    Q_OBJECT
public:
    // WM_TASK_PROGRESS values.
    static constexpr int kDone = 1;
    static constexpr int kClosed = 2;

    // `notify` gets WM_TASK_PROGRESS (the main window).
    explicit CTaskProgressDlg(msg::MessageTarget* notify = nullptr);
    ~CTaskProgressDlg() override;

    // An empty list is ignored.
    void SetTasks(const QStringList& names);
    // Shows the window; an enabled owner is disabled while it exists.
    bool Create(QWidget* owner);
    void SetProgress(int percent, int task) override;

    int Percent() const { return percent_; }
    int Task() const { return task_; }
    bool IsDone() const { return done_; }
    QString ButtonText() const;

    void reject() override;

private:
    void OnButton();
    void Notify(int value);

    msg::MessageTarget* notify_;
    QListWidget* list_;
    QProgressBar* bar_;
    QPushButton* button_;
    QPointer<QWidget> disabledOwner_;
    int percent_ = 0;
    int task_ = 0;
    bool done_ = false;
    bool notified_ = false;
};
