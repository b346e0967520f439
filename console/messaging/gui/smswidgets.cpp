/*
 * Builds skinned dialog parts whose captions can change language while open, a tree that creates
 * its items as they are opened, and a page that shows one message at a time. Each translated
 * widget carries its key as a property, and a later retranslation finds the widgets by that
 * property alone. The tree keeps its groups and turns them into items through its expansion
 * signal. The page knows nothing of the messages: its buttons emit signals, and once a pager is
 * connected these move the pager first and then call back to refresh the page.
 */
#include "messaging/gui/smswidgets.h"

#include "common/langtable.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/skinbutton.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace smswidgets {

CSkinButton* BuildDialogFrame(QDialog& dialog, int subKind, int width) {
    dialog.setWindowFlag(Qt::FramelessWindowHint);
    new dialogskin::SkinnedLook(&dialog);
    auto* caption = new CCaptionBar(&dialog);
    caption->setObjectName("caption");
    caption->subKind = subKind;
    caption->FitDialogTitle();
    // A disabled widget takes no mouse input, so presses on the band go on to the dialog.
    caption->setEnabled(false);
    CSkinButton* close = NewCloseButton(&dialog, 1102);
    // The button ends 3 pixels short of the right edge: for a width of 370 it covers x 348 to 366.
    close->setGeometry(width - 22, 3, 19, 21);
    return close;
}

namespace {

constexpr char kKeyProperty[] = "langKey";

// Stores the untranslated key on the widget, since the visible text can't be turned back into its
// key when the language changes.
template <typename W> W* keyed(W* widget, const QString& key, const QRect& place) {
    widget->setProperty(kKeyProperty, key);
    widget->setGeometry(place);
    return widget;
}

} // namespace

CSkinButton* TextButton(QWidget* parent, int id, const QString& key, const QRect& place) {
    // A caption without the "#:" prefix, such as "|<<", is shown as it stands. It gets no key
    // property, so Retranslate leaves it alone.
    if (!key.startsWith("#:")) {
        CSkinButton* b = NewDialogButton(parent, id, key);
        b->setGeometry(place);
        return b;
    }
    return keyed(NewDialogButton(parent, id, TranslateKey(key)), key, place);
}

QLabel* Label(QWidget* parent, const QString& key, const QRect& place) {
    return keyed(new QLabel(TranslateKey(key), parent), key, place);
}

QRadioButton* Radio(QWidget* parent, const QString& key, const QRect& place) {
    return keyed(new QRadioButton(TranslateKey(key), parent), key, place);
}

// Visits the descendants at every depth but not `root` itself. A widget without the property
// yields an empty key and is skipped; a keyed widget that is neither label nor button keeps its
// text.
void Retranslate(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString key = w->property(kKeyProperty).toString();
        if (key.isEmpty())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(TranslateKey(key));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(TranslateKey(key));
    }
    root->update();
}

} // namespace smswidgets

CDepartmentTree::CDepartmentTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    // A double click chooses an item, so it must not open or close the branch as well.
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemExpanded, this, &CDepartmentTree::Fill);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { emit itemChosen(item->text(0)); });
}

void CDepartmentTree::SetGroups(const CDepartmentGroups& groups, const QString& rootText) {
    groups_ = groups;
    rootText_ = rootText;
    clear();
    auto* root = new QTreeWidgetItem(this, QStringList{rootText});
    // The root has no children yet. Without a forced indicator it would show nothing to open, and
    // Fill runs only on expansion.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

QString CDepartmentTree::SelectedText() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? item->text(0) : QString();
}

// Creates one level of children at the first opening; later openings find them and return at once,
// leaving the current item unchanged.
void CDepartmentTree::Fill(QTreeWidgetItem* item) {
    if (item->childCount() > 0)
        return;
    QStringList texts;
    const bool isRoot = item->parent() == nullptr;
    if (isRoot) {
        for (const CDepartmentGroups::Group& g : groups_.Groups())
            texts << g.department;
    } else if (const CDepartmentGroups::Group* g = groups_.Find(item->text(0))) {
        texts = g->entries;
    }
    // QString's own order is by character code, so capitals come first: "Sales" stands before
    // "admin".
    std::sort(texts.begin(), texts.end());
    for (const QString& text : texts) {
        auto* child = new QTreeWidgetItem(item, QStringList{text});
        if (isRoot)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Nothing was found below this item, so the indicator that promised children is taken away.
    if (texts.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    // Opening an item for the first time also makes it current, so SelectedText then returns its
    // text.
    setCurrentItem(item);
}

CReceivedPage::CReceivedPage(QWidget* parent) : QWidget(parent) {
    using smswidgets::TextButton;
    header_ = new QLineEdit(this);
    header_->setObjectName("1243");
    header_->setEnabled(false);
    header_->setAlignment(Qt::AlignCenter);
    header_->setGeometry(0, 0, 370, 22);
    body_ = new QTextEdit(this);
    body_->setObjectName("1242");
    // Tab moves on to the next control instead of being typed into the message.
    body_->setTabChangesFocus(true);
    body_->setGeometry(0, 26, 370, 100);
    label_ = new QLabel(QStringLiteral(" / "), this);
    label_->setObjectName("1244");
    label_->setAlignment(Qt::AlignCenter);
    label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label_->setGeometry(140, 132, 90, 22);
    connect(TextButton(this, 1245, "|<<", {0, 132, 40, 22}), &CSkinButton::clicked, this,
            &CReceivedPage::first);
    connect(TextButton(this, 1246, "<", {44, 132, 40, 22}), &CSkinButton::clicked, this,
            &CReceivedPage::previous);
    connect(TextButton(this, 1003, ">", {286, 132, 40, 22}), &CSkinButton::clicked, this,
            &CReceivedPage::next);
    connect(TextButton(this, 1006, ">>|", {330, 132, 40, 22}), &CSkinButton::clicked, this,
            &CReceivedPage::last);
    connect(TextButton(this, 1247, "#:dlg_sms_msg_del", {270, 160, 100, 22}), &CSkinButton::clicked,
            this, &CReceivedPage::deleteShown);
    // The lowest control, the delete button, ends at 160 + 22 = 182, which leaves 2 pixels below
    // it.
    setFixedSize(370, 184);
}

void CReceivedPage::Show(const QString& label, const QString& header, const QString& body) {
    label_->setText(label);
    header_->setText(header);
    body_->setPlainText(body);
}

QString CReceivedPage::Label() const {
    return label_->text();
}

QString CReceivedPage::Header() const {
    return header_->text();
}

QString CReceivedPage::Body() const {
    return body_->toPlainText();
}

// `pager` is held by reference and must outlive these connections, while the callbacks are kept as
// copies. Call this once per page: a second call would connect everything again, and one click
// would then step twice.
void CReceivedPage::ConnectPager(CSmsPager& pager, std::function<int()> count,
                                 std::function<void(int)> removeAt, std::function<void()> show,
                                 std::function<void()> showLast) {
    connect(this, &CReceivedPage::first, this, [&pager, show] {
        pager.First();
        show();
    });
    connect(this, &CReceivedPage::previous, this, [&pager, show] {
        pager.Previous();
        show();
    });
    connect(this, &CReceivedPage::next, this, [&pager, count, show] {
        // A negative count leaves the pager where it is, but the page is still refreshed.
        if (const int n = count(); n >= 0)
            pager.Next(n);
        show();
    });
    connect(this, &CReceivedPage::last, this, std::move(showLast));
    connect(this, &CReceivedPage::deleteShown, this, [&pager, count, removeAt, show] {
        const int n = count();
        const int shown = n >= 0 ? pager.Shown(n) : -1;
        if (shown < 0)
            return;
        removeAt(shown);
        // The count is read again because removeAt has changed it; the pager has to settle on a
        // remaining message before show reads its position.
        pager.AfterDelete(count());
        show();
    });
}
