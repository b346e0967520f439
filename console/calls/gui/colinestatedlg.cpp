/*
 * Shows the CO lines as a grid of buttons in a frameless tool window and turns menu choices on a
 * line into requests to the PBX. A state change reaches the dialog as WM_CO_STATE_CHANGED and goes
 * on to the view, which builds its buttons if it has none and then sets that line's icon; the
 * dialog refits itself when the number of buttons changed. For the menu, LoadPopupMenu and
 * AddSelectedCO must come before WM_CO_LINE_MENU, and the chosen item returns to the view as
 * WM_COMMAND. Hiding goes through HideWindow, so that the host hears of it.
 */
#include "calls/gui/colinestatedlg.h"

#include "calls/coclass.h"
#include "calls/coclassmanager.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/fontex.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace colinestatedlg_detail {

constexpr uint8_t kDisabledState = 131;
// ShowMenu enables the drop command in this state and the next one only.
constexpr uint8_t kBusyState = 16;
constexpr uint8_t kHoldState = 17;
constexpr int kCOButtonKind = 36;
constexpr int kCOButtonScheme = 1;
// The dialog's client area at its start size (its window is 455 x 547 with the frame), the
// view's place in it, the close button's size. The window fits its lines up to that size;
// it is never narrower than its title band and close button.
constexpr QSize kDialogSize{449, 541};
constexpr QPoint kViewAt{8, 35};
constexpr QSize kCloseSize{19, 18};
// What the window has around the view in width and height. It must stay equal to the 17 and 43
// that resizeEvent takes off, or FittingSize would plan for a view of another size.
constexpr QSize kFrameAround{17, 43};
constexpr int kMinWidth = 214;

QFont buttonFont() {
    // The system's fixed font: cells 8 pixels wide, so "CO" and its number stay beside the
    // line's icon and clear of the next line's.
    FontDesc d;
    d.faceName = "Fixedsys";
    d.height = 16;
    d.width = 8;
    d.weight = 400;
    QFont f = d.ToFont();
    // Where the face is not installed, the hint makes Qt look for another fixed-width font.
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

} // namespace colinestatedlg_detail

using namespace colinestatedlg_detail;

// ---- the view ----

CCOLineStateSubView::CCOLineStateSubView(ICOLineWindowHost& host, QWidget* parent)
    : QScrollArea(parent), host_(host) {
    setObjectName(QString::number(kViewId));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QWidget;
    grid_->setObjectName("grid");
    grid_->setFont(buttonFont());
    setWidget(grid_);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the widget's background filling on, so this has to come after
    // it.
    grid_->setAutoFillBackground(false);
    CreateCOButtons();
}

CCOLineStateSubView::~CCOLineStateSubView() {
    // The buttons go while the grid, their parent, still exists; the base class deletes the grid
    // later.
    RemoveAllCOButtons();
}

int CCOLineStateSubView::ColumnCount(int viewWidth) {
    // A view 418 wide gives 416 / 82 = 5 columns. The lower bound of 1 keeps a very narrow view
    // from giving 0, by which ButtonRect and LayoutCOButtons would divide.
    return std::max(1, (viewWidth - 2) / 82);
}

QRect CCOLineStateSubView::ButtonRect(int index, int viewWidth) {
    const int columns = ColumnCount(viewWidth);
    // Index 7 with 5 columns is column 2 of row 1: x = 3 + 83 * 2 = 169, y = 3 + 23 = 26. The
    // pitch is 3 more than the button each way, which leaves the gaps.
    return QRect(3 + kColumnPitch * (index % columns), 3 + kRowPitch * (index / columns),
                 kButtonWidth, kButtonHeight);
}

// Appends one button for each line and does not look for existing ones, so it may run only while
// buttons_ is empty. With no lines yet it leaves the list empty, and the next UpdateCOButton tries
// again.
void CCOLineStateSubView::CreateCOButtons() {
    CCOClassManager& lines = host_.COLines();
    const int n = lines.GetCOCount();
    if (n == 0)
        return;
    created_ = true;
    // CO numbers count from 1, the button ids and grid positions from 0.
    for (int i = 1; i <= n; ++i) {
        const auto co = uint16_t(i);
        auto* button = new CSkinButton(grid_);
        button->setObjectName(QString::number(kFirstButtonId + i - 1));
        button->kind = kCOButtonKind;
        button->SetColorScheme(kCOButtonScheme);
        button->SetCONumber(co);
        button->SetFlat(true);
        button->setFont(grid_->font());
        button->setFocusPolicy(Qt::NoFocus);
        button->SetCOObject(lines.FindCO(co));
        const int icon = lines.GetCOIcon(co);
        button->SetIcon(icon != 0 ? icon : kIdleIcon);
        // The number is padded with blanks to four places, which lines the texts up in the fixed
        // font.
        button->setText(QString("CO%1").arg(i, 4));
        button->show();
        buttons_.push_back(button);
    }
    LayoutCOButtons();
}

void CCOLineStateSubView::LayoutCOButtons() {
    const int n = host_.COLines().GetCOCount();
    if (n == 0)
        return;
    // The full width is used, not the viewport's, so a scroll bar that appears does not change the
    // number of columns.
    const int columns = ColumnCount(width());
    // Rounded up: 11 lines in 5 columns need 15 / 5 = 3 rows.
    const int rows = (n + columns - 1) / columns;
    // The grid is as tall as its rows: a grid taller than the view scrolls.
    grid_->resize(std::max(viewport()->width(), 3 + kColumnPitch * columns), 3 + kRowPitch * rows);
    const size_t shown = std::min(buttons_.size(), size_t(n));
    for (size_t k = 0; k < shown; ++k)
        buttons_[k]->setGeometry(ButtonRect(int(k), width()));
    grid_->update();
}

void CCOLineStateSubView::UpdateCOButton(uint16_t co) {
    if (buttons_.empty())
        CreateCOButtons();
    const int icon = host_.COLines().GetCOIcon(co);
    for (CSkinButton* button : buttons_)
        if (button->GetCONumber() == co)
            button->SetIcon(icon != 0 ? icon : kIdleIcon);
}

void CCOLineStateSubView::RemoveAllCOButtons() {
    for (CSkinButton* button : buttons_)
        delete button;
    buttons_.clear();
    // UpdateCOButton takes an empty list as the sign to build the grid anew, so deleted buttons
    // must not stay in it.
    created_ = false;
}

void CCOLineStateSubView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // Sizes set before the first show are passed over; showEvent lays the buttons out for the size
    // then in force.
    if (shownOnce_)
        LayoutCOButtons();
}

void CCOLineStateSubView::showEvent(QShowEvent* e) {
    QScrollArea::showEvent(e);
    shownOnce_ = true;
    LayoutCOButtons();
}

int CCOLineStateSubView::LoadPopupMenu(int variant) {
    menuVariant_ = variant;
    // A menu loaded earlier is destroyed here, so each call starts from the resource again.
    menu_ = std::make_unique<VemoMenu>(this);
    menu_->SetLoggedOnQuery([this] { return host_.RequestContext().IsLoggedOn(); });
    const bool loaded = menu_->LoadMenu(kMenuId);
    update();
    return loaded ? 0 : 1;
}

VemoMenu* CCOLineStateSubView::ShownMenu() const {
    if (!menu_)
        return nullptr;
    VemoMenu* sub = menu_->GetSubMenu(menuVariant_ == 1 ? 1 : 0);
    return sub && sub->isVisible() ? sub : nullptr;
}

void CCOLineStateSubView::ShowMenu() {
    if (!host_.RequestContext().IsLoggedOn()) {
        // The pick is dropped after a logoff, so a command that still arrives finds no line to act
        // on.
        ClearSelectedCO();
        return;
    }
    if (!menu_ || !menu_->IsLoaded() || picked_.empty())
        return;
    VemoMenu* sub = menu_->GetSubMenu(menuVariant_ == 1 ? 1 : 0);
    if (!sub)
        return;
    // Only the first picked entry counts, here and in OnCommand. As AddSelectedCO appends, a new
    // pick needs ClearSelectedCO first, or the earlier line would stay the target.
    const uint8_t state = host_.COLines().GetCOState(picked_.front().co);
    sub->EnableMenuItem(kCmdDrop, state == kBusyState || state == kHoldState);
    // The chosen command comes back as a posted command, so no loop runs inside this handler.
    disconnect(sub, &QMenu::triggered, this, nullptr);
    connect(sub, &QMenu::triggered, this, [this](QAction* action) {
        if (const uint32_t command = VemoMenu::CommandOf(action))
            msg::postMessage(this, msg::WM_COMMAND, command);
    });
    sub->popup(QCursor::pos());
}

void CCOLineStateSubView::OnCommand(int command) {
    if (picked_.empty())
        return;
    const uint16_t co = picked_.front().co;
    IRequestContext& context = host_.RequestContext();
    CMsgPacket packet(context);
    switch (command) {
    case kCmdDisable:
    case kCmdEnable:
        packet.ReqCoLineEnable(context.OwnNumber(), co, command == kCmdEnable);
        ClearSelectedCO();
        break;
    case kCmdDrop:
        packet.ReqSctlCoLineDrop(context.OwnNumber(), co);
        break;
    default:
        break;
    }
}

intptr_t CCOLineStateSubView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_CO_LINE_MENU:
        ShowMenu();
        break;
    case msg::WM_COMMAND:
        OnCommand(int(m.wParam));
        break;
    default:
        break;
    }
    return 0;
}

// ---- the dialog ----

CCOLineStateDlg::CCOLineStateDlg(ICOLineWindowHost& host, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint), host_(host) {
    setObjectName(QString::number(kDialogId));
    setModal(false);
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QString::number(kCaptionId));
    caption_->subKind = kTitleSubKind;
    caption_->FitDialogTitle();
    caption_->show();
    close_ = NewCloseButton(this, kCloseId);
    connect(close_, &QPushButton::clicked, this, [this] { HideWindow(); });
    view_ = new CCOLineStateSubView(host_, this);
    view_->show();
    new dialogskin::ClientDrag(this);
    // Last, because the size follows from the buttons that the view made in its constructor.
    FitToLines();
}

CCOLineStateDlg::~CCOLineStateDlg() = default;

void CCOLineStateDlg::RemoveAllCOButtons() {
    if (view_)
        view_->RemoveAllCOButtons();
}

void CCOLineStateDlg::HideWindow() {
    hide();
    host_.OnCOLineWindowHidden();
}

void CCOLineStateDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int w = width(), h = height();
    // The children are checked because they are null until the constructor has made them.
    if (view_)
        view_->setGeometry(kViewAt.x(), kViewAt.y(), w - 17, h - 43);
    if (close_)
        close_->setGeometry(QRect(QPoint(w - 23, 3), kCloseSize));
    update();
}

void CCOLineStateDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), resourceImage(res::kDialogTitle).height() - 2, *this);
}

void CCOLineStateDlg::keyPressEvent(QKeyEvent* e) {
    // Escape hides the window as its close button does (the frame keeps its state right).
    if (e->key() == Qt::Key_Escape) {
        HideWindow();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Eight lines take min(8, 5) = 5 columns and 2 rows: a grid of 418 x 49, a window of 435 x 92. One
// line would need a width of only 103 and gets kMinWidth. The height stops growing at 22 rows (509
// against 498 available), and the view scrolls. With no lines the window takes its start size.
QSize CCOLineStateDlg::FittingSize(int lines) {
    if (lines <= 0)
        return kDialogSize;
    const QSize most = kDialogSize - kFrameAround;
    const int columns = std::min(lines, CCOLineStateSubView::ColumnCount(most.width()));
    const int rows = (lines + columns - 1) / columns;
    // The grid's own margin of 3 on every side.
    const QSize grid(3 + CCOLineStateSubView::kColumnPitch * columns,
                     3 + CCOLineStateSubView::kRowPitch * rows);
    return QSize(std::max(kMinWidth, grid.width() + kFrameAround.width()),
                 std::min(most.height(), grid.height()) + kFrameAround.height());
}

void CCOLineStateDlg::FitToLines() {
    resize(FittingSize(view_ ? int(view_->Buttons().size()) : 0));
}

intptr_t CCOLineStateDlg::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_CO_STATE_CHANGED && view_) {
        const size_t before = view_->Buttons().size();
        view_->UpdateCOButton(uint16_t(m.wParam));
        // The count changes when this message made the view build its grid, as after a reset;
        // otherwise only an icon changed and the window keeps its size.
        if (view_->Buttons().size() != before)
            FitToLines();
    } else if (m.id == msg::WM_COMMAND && int(m.wParam) == kCloseId)
        HideWindow();
    return 0;
}
