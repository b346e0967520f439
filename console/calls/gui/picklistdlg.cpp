/*
 * Shows a popup list of numbers and turns a double click on one into call steps. Entries and call
 * context are stored first; the show event then builds the rows, places the window and arms the
 * pointer check, so both must be set before the dialog shows. A double click finds the entry by
 * its text, plans the steps from the console's present status and passes them to the dial
 * sequence, which calls back here for the dial text and ConfMode.
 */
#include "calls/gui/picklistdlg.h"

#include "pbxlink/link/linkcontext.h"
#include "ui/colorlistctrl.h"
#include "ui/dialogskin.h"
#include "ui/fontex.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace picklistdlg_detail {

constexpr int kCloseId = 2;
// The pictures of the image list, in its order.
constexpr int kImages[] = {417, 413, 414, 415, 416};

QFont listFont() {
    FontDesc d;
    d.faceName = "MS Sans Serif";
    d.height = 14;
    d.weight = 700;
    return d.ToFont();
}

} // namespace picklistdlg_detail

using namespace picklistdlg_detail;

CPickListDlg::CPickListDlg(IPickListHost& host, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), host_(host),
      sequence_(std::make_unique<CDialSequence>(host.RequestContext(),
                                                static_cast<ICallStepHost&>(*this))) {
    setObjectName(QString::number(kDialogId));
    // Without tracking, Qt sends move events only while a button is held, and the pointer check
    // would miss plain movement.
    setMouseTracking(true);
    close_ = NewCloseButton(this, kCloseId);
    close_->hide();
    list_ = new CColorListCtrl(this);
    list_->setObjectName(QString::number(kListId));
    list_->header()->hide();
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setFont(listFont());
    list_->setMouseTracking(true);
    list_->viewport()->setMouseTracking(true);
    // Moves over the list go to its viewport and not to the dialog, so the filter has to watch
    // them there.
    list_->viewport()->installEventFilter(this);
    QList<QIcon> images;
    for (int id : kImages)
        images << QIcon(QPixmap::fromImage(resourceImage(id)));
    list_->SetImageList(images);
    list_->setIconSize(QSize(19, 17));
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        OnRowActivated(list_->indexOfTopLevelItem(item));
    });
}

CPickListDlg::~CPickListDlg() = default;

void CPickListDlg::AddEntry(uint16_t number, const QString& text, uint8_t type) {
    entries_.push_back({number, text, type});
}

void CPickListDlg::SetCallContext(const QRect& anchor, int displayMode, const QString& current) {
    anchor_ = anchor;
    displayMode_ = displayMode;
    current_ = current;
}

// The result is an index into kImages: type 17 gives 1, picture 413; type 65 gives 4, picture 416;
// an unlisted type such as 255 gives 0, picture 417.
int CPickListDlg::ImageOf(uint8_t type) {
    switch (type) {
    case 1:
        return -1;
    case 16:
    case 17:
    case 18:
        return 1;
    case 65:
        return 4;
    default:
        return 0;
    }
}

void CPickListDlg::Fill() {
    list_->DeleteAllItems();
    while (list_->GetColumnCount() > 0)
        list_->DeleteColumn(0);
    list_->InsertColumn(0, QString(), 24);
    // Only the first entry added decides the width: four characters give 50, five give 70, and an
    // empty list gives 50.
    const bool wide = !entries_.empty() && entries_.front().text.size() >= 5;
    list_->InsertColumn(1, QString(), wide ? 70 : 50);

    const auto addRow = [this](const Entry& e) {
        const int row = list_->InsertItem(list_->GetItemCount(), QString(), ImageOf(e.type));
        list_->SetItemText(row, 1, e.text);
        return row;
    };
    const auto isCurrent = [this](const Entry& e) {
        return e.text.compare(current_, Qt::CaseInsensitive) == 0;
    };
    // The station's own number first and bold, once; then the others in their order.
    const auto current = std::find_if(entries_.begin(), entries_.end(), isCurrent);
    if (current != entries_.end())
        list_->SetRowFontStyle(addRow(*current), CItemFormat::kBold);
    // Skips every entry equal to current_, so a number added twice still shows once. With current
    // 201 and entries 200, 201, 202 the rows read 201, 200, 202.
    for (const Entry& e : entries_)
        if (!isCurrent(e))
            addRow(e);
}

// For an anchor at (100, 200), 120 wide, list mode gives (110, 210) and width 94, large button
// mode (100, 220) and width 120, other modes the anchor's own corner and width.
QRect CPickListDlg::PlacementRect() const {
    QRect r(anchor_.left(), anchor_.top(), anchor_.width(), kHeight);
    if (displayMode_ == kListMode)
        r = QRect(r.left() + 10, r.top() + 10, 94, kHeight);
    else if (displayMode_ == kLargeButtonMode)
        r.translate(0, 20);
    return r;
}

void CPickListDlg::showEvent(QShowEvent* e) {
    Fill();
    setGeometry(PlacementRect());
    const int w = width(), h = height();
    close_->setGeometry(w - 26, 3, 23, 23);
    list_->setGeometry(2, 2, w - 4, h - 4);
    QDialog::showEvent(e);
    armed_ = true;
}

void CPickListDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), 0, *this);
}

void CPickListDlg::CloseIfPointerLeft(const QPoint& globalPos) {
    if (armed_ && !frameGeometry().contains(globalPos)) {
        // Disarmed before reject() so that pointer events during the closing cannot end the dialog
        // again.
        armed_ = false;
        reject();
    }
}

bool CPickListDlg::event(QEvent* e) {
    if (e->type() == QEvent::Leave)
        CloseIfPointerLeft(QCursor::pos());
    else if (e->type() == QEvent::MouseMove)
        CloseIfPointerLeft(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    return QDialog::event(e);
}

bool CPickListDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove)
        CloseIfPointerLeft(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    return QDialog::eventFilter(watched, e);
}

void CPickListDlg::reject() {
    // Only the rows go; entries_ stays, and Fill() builds the rows from it at the next show.
    armed_ = false;
    list_->DeleteAllItems();
    QDialog::reject();
}

void CPickListDlg::OnRowActivated(int row) {
    if (row < 0 || row >= list_->GetItemCount())
        return;
    // The current number was moved to the top, so a row index does not match an index in entries_;
    // the text is the link between them.
    const QString text = list_->GetItemText(row, 1);
    for (const Entry& e : entries_) {
        if (e.text.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        CallFacts facts;
        facts.own = host_.MyStatus();
        facts.confMode = host_.ConfMode();
        sequence_->Run(PlanPickListChoice({e.number, e.text, e.type}, facts));
        break;
    }
    armed_ = false;
    // 0 is also the result of QDialog::reject(), so the result code does not tell a choice from a
    // closing.
    done(0);
}

void CPickListDlg::ClearConfMode() {
    host_.SetConfMode(0);
}

void CPickListDlg::SetDialText(const QString& text) {
    host_.SetDialText(text);
}
