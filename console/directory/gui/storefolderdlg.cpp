/*
 * Shows the folders of the contact store as a tree and keeps one path from it, as text with
 * backslashes between the folder names, in the ini file. The first show runs Prepare, which fills
 * the tree, puts the stored path into the edit and then looks that path up in the tree. From there
 * the edit is the shared state: choosing a folder rewrites it, OK saves its text, and choosing
 * another store root refills the tree and looks the text up again.
 */
#include "directory/gui/storefolderdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/modal.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

namespace storefolderdlg_detail {

// The tree's images: a plain folder, a contact folder (normal, selected), a calendar folder
// (normal, selected).
constexpr int kImages[] = {258, 261, 263, 267, 270};
constexpr int kBrowseIcon = 330;
// How deep the tree goes (a guard against folder loops through links).
constexpr int kMaxDepth = 64;
constexpr int kMaxPathLevels = 1000;

// The arguments are positions in kImages, not image ids: TreeIcon(1, 2) shows image 261 and, while
// the row is selected, image 263.
QIcon TreeIcon(int normal, int selected) {
    QIcon icon(QPixmap::fromImage(resourceImage(kImages[normal], QSize(16, 16))));
    icon.addPixmap(QPixmap::fromImage(resourceImage(kImages[selected], QSize(16, 16))),
                   QIcon::Selected);
    return icon;
}

} // namespace storefolderdlg_detail

namespace sfd = storefolderdlg_detail;

COutlookFolderDlg::COutlookFolderDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QString::number(IDD));
    new dialogskin::SkinnedLook(this);
    caption_ = new CCaptionBar(this);
    close_ = NewCloseButton(this, 1102);
    label_ = new QLabel(TranslateKey(QStringLiteral("#:dlg_static_path")), this);
    edit_ = new QLineEdit(this);
    browse_ = NewDialogButton(this, 1260);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    ok_ = NewDialogButton(this, IDOK, TranslateKey(QStringLiteral("#:dlg_ok")));
    cancel_ = NewDialogButton(this, IDCANCEL, TranslateKey(QStringLiteral("#:dlg_cancel")));
    caption_->captionKind = 17;
    caption_->subKind = 14;
    browse_->kind = 32;
    browse_->SetIcon(sfd::kBrowseIcon);
    browse_->setToolTip(TranslateKey(QStringLiteral("#:dlg_store_root")));
    for (CSkinButton* b : {close_, ok_, cancel_})
        b->SetColorScheme(0);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &COutlookFolderDlg::SaveFolderPath);
    connect(cancel_, &QPushButton::clicked, this, &COutlookFolderDlg::reject);
    connect(close_, &QPushButton::clicked, this, &COutlookFolderDlg::reject);
    connect(browse_, &QPushButton::clicked, this, &COutlookFolderDlg::ChooseRoot);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnFolderSelected(); });
    Layout();
}

// The browse button (269 + 24), the tree (11 + 282) and Cancel (205 + 88) share the right edge
// 293, so moving one means moving the others.
void COutlookFolderDlg::Layout() {
    setFixedSize(305, 275);
    caption_->FitDialogTitle();
    close_->setGeometry(282, 5, 16, 17);
    label_->setGeometry(12, 36, 38, 20);
    edit_->setGeometry(51, 36, 214, 20);
    browse_->setGeometry(269, 36, 24, 20);
    tree_->setGeometry(11, 63, 282, 171);
    ok_->setGeometry(105, 242, 88, 21);
    cancel_->setGeometry(205, 242, 88, 21);
}

void COutlookFolderDlg::showEvent(QShowEvent* e) {
    Prepare();
    QDialog::showEvent(e);
}

void COutlookFolderDlg::Prepare() {
    if (prepared_)
        return;
    // Set before the work, so a later show keeps the tree and the text in the edit, and a failed
    // load is not tried again.
    prepared_ = true;
    if (!FillTree())
        ShowMsgBox(QStringLiteral(" Load Folder Fail "), QCoreApplication::applicationName(),
                   kMsgBoxOk);
    // The edit must be filled first, since SelectStoredFolder takes the path from it.
    edit_->setText(ReadFolderPath());
    SelectStoredFolder();
}

QString COutlookFolderDlg::Section() const {
    if (kind_ == kContactFolder)
        return QStringLiteral("Outlook");
    if (kind_ == kCalendarFolder)
        return autoSchedule_ ? QStringLiteral("Outlook Auto Schedule")
                             : QStringLiteral("Outlook Schedule");
    // The callers take an empty section as nothing to read or write.
    return {};
}

QString COutlookFolderDlg::ReadFolderPath() const {
    const QString section = Section();
    return section.isEmpty() ? QString() : store::ReadQvnIni(section, QStringLiteral("Path"));
}

// With "A\B" it returns "A" and leaves "B". Without a separator it returns the whole text and
// empties the path, which tells SelectStoredFolder that this was the last folder.
QString COutlookFolderDlg::SplitFirstFolder(QString& path, QChar separator) {
    const qsizetype at = path.indexOf(separator);
    if (at < 0) {
        const QString whole = path;
        path.clear();
        return whole;
    }
    const QString first = path.left(at);
    path.remove(0, at + 1);
    return first;
}

bool COutlookFolderDlg::FillTree() {
    // Clearing can report a change to no current item; OnFolderSelected ignores that, so the text
    // in the edit survives a refill.
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {QString::fromLatin1(store::kRootName)});
    root->setIcon(0, sfd::TreeIcon(0, 0));
    // A store root that is not there yet (a new data folder) is made: its folders come later.
    const QString rootDir = store::StoreRoot();
    if (!QFileInfo::exists(rootDir))
        QDir().mkpath(rootDir);
    const store::ContactStore contacts(rootDir);
    if (!contacts.IsOpen())
        return false;
    AddFolders(root, contacts.Root(), QString(), 0);
    root->setExpanded(true);
    return true;
}

// Adds the subfolders of one folder and calls itself for each of them. Depth is 0 for the folders
// directly below the root and a call with 64 adds nothing, so at most 64 levels appear below it.
void COutlookFolderDlg::AddFolders(QTreeWidgetItem* parent, const QString& dir, const QString& id,
                                   int depth) {
    if (depth >= sfd::kMaxDepth)
        return;
    const store::ContactStore contacts(store::StoreRoot());
    store::Folder folder;
    folder.dir = dir;
    folder.id = id;
    const store::FolderKind marked =
        kind_ == kContactFolder ? store::FolderKind::Contacts : store::FolderKind::Calendar;
    for (const store::Folder& sub : contacts.SubFolders(folder)) {
        auto* item = new QTreeWidgetItem(parent, {sub.name});
        if (sub.kind == marked)
            item->setIcon(0, marked == store::FolderKind::Contacts ? sfd::TreeIcon(1, 2)
                                                                   : sfd::TreeIcon(3, 4));
        else
            item->setIcon(0, sfd::TreeIcon(0, 0));
        AddFolders(item, sub.dir, sub.id, depth + 1);
    }
}

// Walks down from the root item one path part at a time, comparing names case-sensitively and
// opening each level it finds. When a part has no match it stops without selecting: the levels
// already opened stay open and the edit keeps its text.
void COutlookFolderDlg::SelectStoredFolder() {
    QString path = edit_->text();
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    if (!root || path.isEmpty())
        return;
    QTreeWidgetItem* level = root;
    while (true) {
        const QString part = SplitFirstFolder(path, QLatin1Char('\\'));
        QTreeWidgetItem* match = nullptr;
        for (int i = 0; i < level->childCount() && !match; ++i) {
            if (level->child(i)->text(0) == part)
                match = level->child(i);
        }
        if (!match)
            return;
        level->setExpanded(true);
        if (path.isEmpty()) {
            // Without the blocker the selection would call OnFolderSelected, which would write the
            // edit again.
            const QSignalBlocker quiet(tree_);
            tree_->setCurrentItem(match);
            return;
        }
        level = match;
    }
}

// Builds the path from the item upwards, putting each parent in front, and stops at the root item,
// whose name is left out: Work below Contacts gives "Contacts\Work".
void COutlookFolderDlg::OnFolderSelected() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    QString path = item->text(0);
    QTreeWidgetItem* parent = item->parent();
    for (int level = 0; parent && level < sfd::kMaxPathLevels; ++level) {
        if (parent->text(0).compare(QLatin1String(store::kRootName), Qt::CaseInsensitive) == 0)
            break;
        path = parent->text(0) + QLatin1Char('\\') + path;
        parent = parent->parent();
    }
    edit_->setText(path);
}

// The text is saved as it stands, without looking it up in the tree. A kind without a section
// saves nothing, yet the dialog still closes as accepted.
void COutlookFolderDlg::SaveFolderPath() {
    const QString section = Section();
    if (!section.isEmpty())
        store::WriteQvnIni(section, QStringLiteral("Path"), edit_->text());
    accept();
}

void COutlookFolderDlg::ChooseRoot() {
    QFileDialog dialog(this, TranslateKey(QStringLiteral("#:dlg_store_root")), store::StoreRoot());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Written at once, not on OK, so Cancel keeps the new root. FillTree asks for the root again
    // and so must come after this.
    store::WriteQvnIni(QStringLiteral("Contact Store"), QStringLiteral("Root"),
                       dialog.selectedFiles().constFirst());
    FillTree();
    SelectStoredFolder();
}
