#include "ui/taskprogressdlg.h"

#include "common/langtable.h"
#include "msg/messages.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CTaskProgressDlg::CTaskProgressDlg(msg::MessageTarget* notify)
    : QDialog(nullptr, Qt::Dialog), notify_(notify) {
    setWindowTitle("Tarvo Attendant");
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    button_ = new QPushButton(TranslateKey("#:dlg_cancel"), this);
    layout->addWidget(list_);
    layout->addWidget(bar_);
    layout->addWidget(button_, 0, Qt::AlignRight);
    resize(320, 300);
    connect(button_, &QPushButton::clicked, this, &CTaskProgressDlg::OnButton);
}

CTaskProgressDlg::~CTaskProgressDlg() {
    if (disabledOwner_)
        disabledOwner_->setEnabled(true);
}

void CTaskProgressDlg::SetTasks(const QStringList& names) {
    if (names.isEmpty())
        return;
    list_->clear();
    list_->addItems(names);
}

bool CTaskProgressDlg::Create(QWidget* owner) {
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        disabledOwner_ = owner;
    }
    show();
    return true;
}

void CTaskProgressDlg::SetProgress(int percent, int task) {
    percent_ = percent;
    task_ = task;
    if (percent < 0 || task < 0 || task >= list_->count())
        return;
    if (percent >= 100) {
        // The task is done: the next one starts at 0; after the last the run is done.
        if (task + 1 >= list_->count()) {
            done_ = true;
            bar_->setValue(100);
            button_->setText(TranslateKey("#:dlg_ok"));
            return;
        }
        list_->setCurrentRow(task + 1);
        bar_->setValue(0);
        return;
    }
    list_->setCurrentRow(task);
    bar_->setValue(percent);
}

QString CTaskProgressDlg::ButtonText() const {
    return button_->text();
}

void CTaskProgressDlg::OnButton() {
    Notify(done_ ? kDone : kClosed);
}

void CTaskProgressDlg::reject() {
    Notify(kClosed);
}

void CTaskProgressDlg::Notify(int value) {
    // The main window closes (and deletes) the window when it handles the message.
    if (notify_ && !notified_) {
        notified_ = true;
        msg::postMessage(notify_, msg::WM_TASK_PROGRESS, uintptr_t(value));
    }
    hide();
}
