/*
 * Lets the user collect mail recipients from a tree or by a search text and hands them on as one
 * mailto URL. The model owns the recipients: adding, searching and deleting change the model
 * first, and RefreshList then rebuilds the visible list from it. The tree starts with its root
 * alone, and ExpandItem fills a node when it is first opened. Send passes the URL to the callback
 * given at construction and accepts the dialog; Cancel and the close button reject it.
 */
#include "directory/gui/sendmaildlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

namespace sendmaildlg_detail {

constexpr int kAddIcon = 340;
constexpr int kCategoryIcon = 258;
constexpr int kEntryIcon = 261;

QIcon Icon(int id) {
    return QIcon(QPixmap::fromImage(resourceImage(id, QSize(16, 16))));
}

} // namespace sendmaildlg_detail

namespace smd = sendmaildlg_detail;

CSendMailDlg::CSendMailDlg(IContactLookup& lookup, db::Database* db, const QString& companyName,
                           int nameOrder, OpenUrl openUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(lookup, companyName.isEmpty() ? QStringLiteral("Company") : companyName, nameOrder),
      openUrl_(std::move(openUrl)) {
    setObjectName(QString::number(IDD));
    new dialogskin::SkinnedLook(this);
    caption_ = new CCaptionBar(this);
    caption_->captionKind = 17;
    caption_->subKind = 4;
    close_ = NewCloseButton(this, 1102);
    categoryLabel_ = new QLabel(TranslateKey(QStringLiteral("#:dlg_email_category")), this);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    search_ = new QLineEdit(this);
    add_ = NewDialogButton(this, 1107);
    add_->kind = 33;
    add_->SetIcon(smd::kAddIcon, smd::kAddIcon);
    delete_ = NewDialogButton(this, 1022, TranslateKey(QStringLiteral("#:dlg_email_btn_del")));
    selectLabel_ = new QLabel(TranslateKey(QStringLiteral("#:dlg_email_select")), this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    send_ = NewDialogButton(this, 1112, TranslateKey(QStringLiteral("#:dlg_email_send")));
    cancel_ = NewDialogButton(this, IDCANCEL, TranslateKey(QStringLiteral("#:dlg_cancel")));
    for (CSkinButton* b : {close_, add_, delete_, send_, cancel_})
        b->SetColorScheme(0);

    // The categories must be in the model before the root can be opened, because ExpandItem reads
    // them from there and not from the database.
    if (db)
        model_.LoadCategories(*db);
    auto* root = new QTreeWidgetItem(tree_, {model_.RootLabel()});
    root->setIcon(0, smd::Icon(smd::kCategoryIcon));
    // The root has no children yet, so its expand arrow is forced on; without it the user could
    // not open the node and ExpandItem would not run. The category nodes get the same policy.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    connect(tree_, &QTreeWidget::itemExpanded, this, &CSendMailDlg::ExpandItem);
    // OnAdd works with the text of the current item, so only the text is kept. When the tree has
    // no current item the text becomes empty.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { selectedText_ = item ? item->text(0) : QString(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(search_, &QLineEdit::returnPressed, this, &CSendMailDlg::OnSearchEnter);
    connect(add_, &QPushButton::clicked, this, &CSendMailDlg::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CSendMailDlg::OnDelete);
    connect(send_, &QPushButton::clicked, this, &CSendMailDlg::OnSend);
    connect(cancel_, &QPushButton::clicked, this, &CSendMailDlg::reject);
    connect(close_, &QPushButton::clicked, this, &CSendMailDlg::reject);
    list_->installEventFilter(this);
    Layout();
}

void CSendMailDlg::Layout() {
    setFixedSize(473, 425);
    caption_->FitDialogTitle();
    close_->setGeometry(453, 5, 16, 17);
    categoryLabel_->setGeometry(19, 36, 193, 19);
    tree_->setGeometry(19, 57, 193, 279);
    search_->setGeometry(19, 350, 193, 24);
    add_->setGeometry(222, 156, 30, 29);
    delete_->setGeometry(222, 251, 30, 29);
    selectLabel_->setGeometry(263, 36, 193, 19);
    list_->setGeometry(263, 57, 193, 317);
    send_->setGeometry(270, 392, 88, 21);
    cancel_->setGeometry(369, 392, 88, 21);
}

// Tells what a node is by its text alone: the root label is compared first, regardless of case,
// then the category names. An entry matches neither and gets no children.
void CSendMailDlg::ExpandItem(QTreeWidgetItem* item) {
    // Children mean that the node was filled at an earlier opening; filling it again would show
    // each of them twice.
    if (item->childCount() > 0)
        return;
    const QString text = item->text(0);
    if (text.compare(model_.RootLabel(), Qt::CaseInsensitive) == 0) {
        for (const CSendMailModel::Category& c : model_.Categories()) {
            auto* child = new QTreeWidgetItem(item, {c.name});
            child->setIcon(0, smd::Icon(smd::kCategoryIcon));
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    } else if (const CSendMailModel::Category* c = model_.FindCategory(text)) {
        for (const QString& entry : c->entries) {
            auto* child = new QTreeWidgetItem(item, {entry});
            child->setIcon(0, smd::Icon(smd::kEntryIcon));
        }
    }
    item->sortChildren(0, Qt::AscendingOrder);
}

void CSendMailDlg::ShowWarnings(const QStringList& keys) {
    for (const QString& key : keys)
        ShowMsgBoxKeys(key, QStringLiteral("#:title_warning"), kMsgBoxOk);
}

void CSendMailDlg::RefreshList() {
    list_->clear();
    list_->addItems(model_.Recipients());
}

// The list is rebuilt before the warnings appear, so the user already sees the result behind the
// message boxes. OnSearchEnter keeps the same order.
void CSendMailDlg::OnAdd() {
    QStringList warnings;
    model_.AddByName(selectedText_, &warnings);
    RefreshList();
    ShowWarnings(warnings);
}

void CSendMailDlg::OnSearchEnter() {
    QStringList warnings;
    model_.OnSearchEnter(search_->text(), &warnings);
    RefreshList();
    ShowWarnings(warnings);
}

void CSendMailDlg::OnDelete() {
    const QList<QListWidgetItem*> picked = list_->selectedItems();
    if (picked.isEmpty())
        return;
    if (ShowMsgBoxKeys(QStringLiteral("#:confirm_msg_delete_item"),
                       QStringLiteral("#:title_confirm"), kMsgBoxOkCancel) != IDOK)
        return;
    // The model removes by text. The texts are copied now because RefreshList clears the list,
    // which deletes the items that `picked` points to.
    QStringList texts;
    for (const QListWidgetItem* item : picked)
        texts << item->text();
    model_.Remove(texts);
    RefreshList();
}

void CSendMailDlg::OnSend() {
    // Calling an empty std::function throws, so a dialog made without a callback skips the link
    // and just closes.
    if (openUrl_)
        openUrl_(model_.MailtoUrl());
    accept();
}

bool CSendMailDlg::eventFilter(QObject* watched, QEvent* e) {
    // Delete pressed in the recipient list acts like the delete button; returning true ends the
    // event here, so the list does not handle the key as well.
    if (watched == list_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        OnDelete();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
