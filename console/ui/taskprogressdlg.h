#pragma once
// The task progress dialog of the log-on download: a list of named tasks, each marked done,
// current or pending, a progress bar with the current task's percentage, and a Cancel button
// that reads OK once the last task is done. Modeless; while it exists the window it was created
// for is disabled. It tells the main window with WM_TASK_PROGRESS: 2 when the operator closes
// it (the button, the close cross or Esc), 1 when the last task completes through WM_TASK_STEP.
// The main window then has it destroyed.

#include "msg/msg.h"
#include "session/sessionhost.h"
#include "ui/dialogskin.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class CListCtrl;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class CTaskProgressDlg : public QDialog, public ITaskProgress, public msg::MessageTarget {
    Q_OBJECT
public:
    // WM_TASK_PROGRESS values.
    static constexpr int kDone = 1;
    static constexpr int kClosed = 2;
    // Control ids, kept as object names.
    static constexpr int kIdCancel = 2;
    static constexpr int kIdClose = 1004;
    static constexpr int kIdGroup = 1123;
    static constexpr int kIdList = 1126;
    static constexpr int kIdBar = 1127;
    static constexpr int kIdCaption = 1129;
    static constexpr int kIdPercent = 1131;
    static constexpr int kIdStatus = 1132;
    static constexpr int kIdZero = 1219;
    static constexpr int kIdHundred = 1220;
    // Images of the task list.
    static constexpr int kImageDone = 0;
    static constexpr int kImageCurrent = 1;
    static constexpr int kImagePending = 2;

    // `notify` gets WM_TASK_PROGRESS (the main window).
    explicit CTaskProgressDlg(msg::MessageTarget* notify = nullptr);
    ~CTaskProgressDlg() override;

    // The task names, before Create; an empty list is ignored.
    void SetTasks(const QStringList& names);
    // Shows the dialog, disabling the top-level window of `owner` when that is enabled.
    bool Create(QWidget* owner);
    // Shows `percent` (0 to 100) on the bar; at 100 task `task` is done and the next one
    // current; past the last task the button reads OK. Other values are only stored, and so
    // is everything before Create.
    void SetProgress(int percent, int task) override;
    void SetStatusText(const QString& text);
    void SetRange(int low, int high);
    int SetStep(int step);
    int SetPos(int position);
    int OffsetPos(int offset);
    int StepIt();
    void SetCurrentTask(int index);
    void SetUseSelection(bool on) { useSelection_ = on; }
    bool UseSelection() const { return useSelection_; }
    // Lets the waiting events run (see CProgressWnd::Cancelled for what that allows), then
    // answers whether the operator closed the dialog. The dialog may be deleted inside (the
    // main window deletes it when told it closed): true then, and the caller must not touch
    // it again, so a caller keeps a QPointer to it across the call.
    bool IsClosed();

    int Percent() const { return percent_; }
    int Task() const { return progressTask_; }
    int CurrentTask() const { return currentTask_; }
    bool IsDone() const { return done_; }
    QString ButtonText() const;
    QString PercentText() const;
    CListCtrl* TaskList() const { return list_; }

    void reject() override; // the button, the close cross and Esc
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool Step(int percent, int task); // true when the last task was passed
    void FillTaskList();
    void RefreshCurrentTask();
    void MarkCurrent(int row, bool current);
    void UpdatePercent(int position);
    void Notify(int value);
    void ApplyLayout();

    msg::MessageTarget* notify_;
    QWidget* caption_;
    QPushButton* cancel_;
    QPushButton* close_;
    QGroupBox* group_;
    CListCtrl* list_;
    QProgressBar* bar_;
    QLabel* zero_;
    QLabel* hundred_;
    QLabel* percentLabel_;
    QLabel* status_;
    QPointer<QWidget> disabledOwner_;
    QStringList taskNames_;
    int percent_ = 0;
    int taskCount_ = 0;
    int progressTask_ = 0;
    int currentTask_ = 0;
    int rangeLow_ = 0;
    int rangeHigh_ = 100;
    int stepSize_ = 10;
    bool created_ = false;
    bool closed_ = false;
    bool done_ = false;
    bool useSelection_ = true;
    bool pumping_ = false;
    dialogskin::ClientDrag drag_{this};
};
