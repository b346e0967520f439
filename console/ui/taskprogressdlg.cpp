/*
 * Shows a list of tasks over a progress bar and tells the notify target how the run ended.
 * Progress arrives through SetProgress or a WM_TASK_STEP message; both lead to Step, which moves
 * the bar, goes to the next task at 100 and, after the last, resets the bar and turns the cancel
 * button into OK. SetTasks belongs before Create, which fills the list from the stored names. The
 * buttons and Esc end in Notify, which posts kClosed once, while kDone is posted from the message
 * path.
 */
#include "ui/taskprogressdlg.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "ui/captionbar.h"
#include "ui/listctrl.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kWidth = 439;
constexpr int kHeight = 287;

// The id becomes the object name, so a child can be found by its number; returning the widget lets
// creation and naming share one expression.
template <typename W> W* withId(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

// Buttons and static texts: black on the dialog's face.
void paintLikeDialog(QWidget* w) {
    QPalette p = w->palette();
    const QColor face = gfx::fromColorRef(dialogskin::kFace);
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, face);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::black);
    w->setPalette(p);
}

QIcon taskIcon(int id) {
    return QIcon(QPixmap::fromImage(resourceImage(id)));
}

} // namespace

CTaskProgressDlg::CTaskProgressDlg(msg::MessageTarget* notify)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), notify_(notify) {
    setWindowTitle(QStringLiteral("Tarvo Attendant"));
    paintLikeDialog(this);
    CLangTable lang(AppLangMode());

    // The title band of the log-on's progress, and the dialog and close buttons.
    auto* caption = withId(new CCaptionBar(this), kIdCaption);
    caption->captionKind = 17;
    caption->subKind = 12;
    caption_ = caption;
    cancel_ = NewDialogButton(this, kIdCancel, lang.Translate("#:dlg_cancel"));
    close_ = NewCloseButton(this, kIdClose);
    group_ = withId(new QGroupBox(lang.Translate("#:dlg_progress_task_list"), this), kIdGroup);
    paintLikeDialog(group_);

    list_ = withId(new CListCtrl(this), kIdList);
    // The order matters: the rows pick their picture by index, through kImageDone, kImageCurrent
    // and kImagePending.
    list_->SetImageList(
        {taskIcon(res::kTaskDone), taskIcon(res::kTaskCurrent), taskIcon(res::kTaskPending)});
    list_->setIconSize(QSize(16, 16));
    list_->SetGridLines(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->InsertColumn(0, lang.Translate("#:dlg_progress_task_status"), 45);
    list_->InsertColumn(1, lang.Translate("#:dlg_progress_task_tasks"), 300);
    QPalette lp = list_->palette();
    lp.setColor(QPalette::Text, Qt::black);
    list_->setPalette(lp);

    bar_ = withId(new QProgressBar(this), kIdBar);
    bar_->setTextVisible(false);
    bar_->setRange(rangeLow_, rangeHigh_);
    bar_->setValue(rangeLow_);
    zero_ = withId(new QLabel(QStringLiteral("0%"), this), kIdZero);
    hundred_ = withId(new QLabel(QStringLiteral("100%"), this), kIdHundred);
    percentLabel_ = withId(new QLabel(QStringLiteral("0%"), this), kIdPercent);
    status_ = withId(new QLabel(this), kIdStatus);
    status_->setTextFormat(Qt::PlainText);
    for (QLabel* l : {zero_, hundred_, percentLabel_, status_})
        paintLikeDialog(l);
    hundred_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    percentLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Once the last task is done this button reads OK, but it still runs reject.
    connect(cancel_, &QPushButton::clicked, this, &CTaskProgressDlg::reject);
    connect(close_, &QPushButton::clicked, this, &CTaskProgressDlg::reject);
    ApplyLayout();
}

// Closing only hides the dialog; the owner window stays disabled until the dialog is destroyed.
CTaskProgressDlg::~CTaskProgressDlg() {
    if (disabledOwner_)
        disabledOwner_->setEnabled(true);
}

void CTaskProgressDlg::SetTasks(const QStringList& names) {
    // An empty list is ignored and the earlier tasks stay. Names and count are set together
    // because FillTaskList indexes the names up to the count.
    if (names.isEmpty())
        return;
    taskNames_ = names;
    taskCount_ = int(names.size());
}

bool CTaskProgressDlg::Create(QWidget* owner) {
    // Disabling the owner's top window blocks input to it while the dialog is up. A window that
    // was already disabled is not recorded, so the destructor will not enable what this dialog did
    // not disable.
    if (QWidget* top = owner ? owner->window() : nullptr; top && top->isEnabled()) {
        top->setEnabled(false);
        disabledOwner_ = top;
    }
    FillTaskList();
    // Until this is set, SetPos does nothing and SetProgress only stores its values.
    created_ = true;
    show();
    return true;
}

void CTaskProgressDlg::ApplyLayout() {
    setFixedSize(kWidth, kHeight);
    // The cast holds because the constructor stores a CCaptionBar in caption_.
    static_cast<CCaptionBar*>(caption_)->FitDialogTitle();
    close_->setGeometry(420, 3, 16, 18);
    cancel_->setGeometry(149, 255, 138, 23);
    group_->setGeometry(7, 33, 425, 216);
    list_->setGeometry(18, 60, 402, 143);
    bar_->setGeometry(20, 225, 402, 14);
    zero_->setGeometry(18, 210, 19, 12);
    // A QRect made from two points includes both corners, so this label is 28 by 13 pixels.
    percentLabel_->setGeometry(QRect(QPoint(210, 212), QPoint(237, 224)));
    hundred_->setGeometry(QRect(QPoint(391, 212), QPoint(422, 224)));
    status_->setGeometry(QRect(QPoint(34, 209), QPoint(387, 224)));
    // The labels' texts are small enough for their boxes.
    QFont small = font();
    small.setPixelSize(10);
    for (QLabel* l : {zero_, hundred_, percentLabel_, status_})
        l->setFont(small);
    // List and bar lie within the group box's rectangle and have to be above it.
    list_->raise();
    bar_->raise();
}

void CTaskProgressDlg::showEvent(QShowEvent* e) {
    ApplyLayout();
    QDialog::showEvent(e);
}

void CTaskProgressDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage band = resourceImage(res::kDialogTitle);
    dialogskin::Paint(p, rect(), band.isNull() ? 26 : band.height(), *this);
}

void CTaskProgressDlg::FillTaskList() {
    list_->DeleteAllItems();
    for (int i = 0; i < taskCount_; ++i) {
        // With three tasks and currentTask_ 1 the rows show done, current and pending. Column 0
        // carries only the picture, column 1 the name.
        const int image = i < currentTask_    ? kImageDone
                          : i == currentTask_ ? kImageCurrent
                                              : kImagePending;
        const int row = list_->InsertItem(i, QString(), image);
        list_->SetItemText(row, 1, taskNames_[i]);
    }
    if (taskCount_ > 0)
        MarkCurrent(currentTask_, true);
}

void CTaskProgressDlg::MarkCurrent(int row, bool current) {
    QTreeWidgetItem* item = list_->Row(row);
    if (!item)
        return;
    if (!current) {
        // Without useSelection_ there is nothing to undo: the current row moves by itself when the
        // next one is set.
        if (useSelection_)
            item->setSelected(false);
        return;
    }
    if (useSelection_) {
        list_->setCurrentItem(item);
        item->setSelected(true);
    } else {
        // Shown as the list's current row without selecting it.
        list_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

void CTaskProgressDlg::RefreshCurrentTask() {
    if (taskCount_ == 0)
        return;
    // Only the row directly before is turned to done, so this counts on tasks advancing one at a
    // time.
    if (currentTask_ > 0) {
        list_->SetItemImage(currentTask_ - 1, kImageDone);
        MarkCurrent(currentTask_ - 1, false);
    }
    list_->SetItemImage(currentTask_, kImageCurrent);
    MarkCurrent(currentTask_, true);
    // sizeHintForRow gives -1 when there is no row; the lower bound of 1 keeps the division valid.
    const int rowHeight = std::max(1, list_->sizeHintForRow(0));
    const int perPage = list_->viewport()->height() / rowHeight;
    // Scrolls to a row half a page ahead so that coming tasks are in view: with 6 rows a page and
    // task 5 current it aims at row 8, or at the last row if that comes sooner.
    if (QTreeWidgetItem* item = list_->Row(std::min(taskCount_ - 1, currentTask_ + perPage / 2)))
        list_->scrollToItem(item);
}

void CTaskProgressDlg::SetCurrentTask(int index) {
    // Step relies on this check: after the last task it asks for index taskCount_, which is
    // ignored here.
    if (index < 0 || index >= taskCount_)
        return;
    currentTask_ = index;
    RefreshCurrentTask();
}

void CTaskProgressDlg::SetStatusText(const QString& text) {
    status_->setText(text);
}

void CTaskProgressDlg::SetRange(int low, int high) {
    // The bar gets the bounds in ascending order, but the members keep them as given for
    // UpdatePercent. With low 100 and high 0, position 25 therefore reads (25 - 100) * 100 / -100
    // = 75%.
    rangeLow_ = low;
    rangeHigh_ = high;
    bar_->setRange(std::min(low, high), std::max(low, high));
}

int CTaskProgressDlg::SetStep(int step) {
    const int previous = stepSize_;
    stepSize_ = step;
    return previous;
}

int CTaskProgressDlg::SetPos(int position) {
    if (!created_)
        return 0;
    const int previous = bar_->value();
    // QProgressBar ignores a value outside its range, so without the clamp an overshoot would
    // leave the bar where it was.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    UpdatePercent(position);
    return previous;
}

int CTaskProgressDlg::OffsetPos(int offset) {
    return SetPos(bar_->value() + offset);
}

int CTaskProgressDlg::StepIt() {
    return SetPos(bar_->value() + stepSize_);
}

void CTaskProgressDlg::UpdatePercent(int position) {
    const int span = rangeHigh_ - rangeLow_;
    // An empty range shows 0 and avoids dividing by zero. The multiplication comes first because
    // integer division would otherwise drop the fraction: 50 in 0 to 200 gives 5000 / 200 = 25.
    const int percent = span == 0 ? 0 : std::clamp((position - rangeLow_) * 100 / span, 0, 100);
    const QString text = QStringLiteral("%1%").arg(percent);
    if (percentLabel_->text() != text)
        percentLabel_->setText(text);
}

QString CTaskProgressDlg::PercentText() const {
    return percentLabel_->text();
}

QString CTaskProgressDlg::ButtonText() const {
    return cancel_->text();
}

void CTaskProgressDlg::SetProgress(int percent, int task) {
    percent_ = percent;
    progressTask_ = task;
    if (created_)
        Step(percent, task);
}

// Returns true only when the last task reaches 100. With two tasks, Step(100, 0) makes task 1
// current and returns false; Step(100, 1) finds no task 2, resets the position and returns true.
// Values outside 0 to 100 change nothing.
bool CTaskProgressDlg::Step(int percent, int task) {
    if (percent < 0 || percent > 100)
        return false;
    // The percentage is passed on as a bar position, so the two agree only while the range is 0 to
    // 100.
    SetPos(percent);
    if (percent <= 99)
        return false;
    percent_ = 0;
    progressTask_ = task + 1;
    SetCurrentTask(task + 1);
    if (task + 1 < taskCount_)
        return false;
    percent_ = 0;
    progressTask_ = 0;
    SetPos(0);
    done_ = true;
    cancel_->setText(TranslateKey("#:dlg_ok"));
    cancel_->update();
    return true;
}

intptr_t CTaskProgressDlg::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_TASK_STEP)
        return 0;
    const int percent = int(m.wParam);
    const int task = int(m.lParam);
    percent_ = percent;
    progressTask_ = task;
    // Step runs first and whether or not there is a target, since it also updates the dialog.
    if (Step(percent, task) && notify_)
        msg::postMessage(notify_, msg::WM_TASK_PROGRESS, kDone);
    return 0;
}

// Handles waiting events on each outer call, so a caller busy with a long job can poll this and
// keep the buttons working. After true the caller must not use the dialog, as it may already be
// deleted.
bool CTaskProgressDlg::IsClosed() {
    if (pumping_)
        return closed_; // asked from a handler inside the pump: no second pump
    pumping_ = true;
    // The main window deletes the dialog when it handles WM_TASK_PROGRESS, which may happen
    // inside the pump: nothing of the dialog is touched after that.
    const QPointer<CTaskProgressDlg> self(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!self)
        return true;
    pumping_ = false;
    return closed_;
}

void CTaskProgressDlg::keyPressEvent(QKeyEvent* e) {
    // Enter does nothing; Esc closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // QDialog would answer Enter by clicking its default button, which could close the dialog.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CTaskProgressDlg::reject() {
    Notify(kClosed);
}

void CTaskProgressDlg::Notify(int value) {
    // The main window destroys the dialog when it handles the message; told once.
    if (closed_)
        return;
    // Set before anything else happens, so a second close request stops at the check above and
    // posts nothing.
    closed_ = true;
    if (notify_)
        msg::postMessage(notify_, msg::WM_TASK_PROGRESS, uintptr_t(value));
    // Names the base class because the override would return to Notify, stop at closed_ and leave
    // the dialog on screen.
    QDialog::reject();
}
