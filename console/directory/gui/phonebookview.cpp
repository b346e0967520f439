/*
 * Holds two child forms in one frame and shows one of them at a time, with mode_ recording which.
 * SetMode is where that choice changes: the view messages and EditStationEntry go through it. Two
 * callbacks set in the constructor carry a tab change in one form over to the other's buttons. The
 * services for other windows check mode_ first or go straight to the phone book form, while layout
 * and language changes reach both forms, also the hidden one.
 */
#include "directory/gui/phonebookview.h"

#include "directory/gui/formlook.h"
#include "directory/gui/phonebookhost.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/speedsubview.h"
#include "directory/phonebookcolumns.h"
#include "gfx/colorref.h"
#include "gfx/draw3drect.h"
#include "msg/messages.h"

#include <QPainter>
#include <QRadioButton>

namespace phonebookview_detail {

constexpr uint32_t kFace = 0xDAE1E3;
constexpr uint32_t kOuterEdge = 0x313032;
constexpr uint32_t kInnerShadow = 0x747474;
constexpr uint32_t kInnerEdge = 0x969696;

} // namespace phonebookview_detail

using namespace phonebookview_detail;

CPhoneBookView::CPhoneBookView(IPhoneBookWindowHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), registry_(registry) {
    setObjectName(QStringLiteral("111"));
    registry_.SetView(wnd::kViewPhoneBook, this,
                      wnd::offers<IPhoneBookPane, IPhoneBookViewFocus, IPhoneBookViewSelect>);
    formlook::Paint(this);
    phoneBook_ = new CPhoneBookSubView(host, registry, this);
    speed_ = new CSpeedSubView(host, registry, this);
    // Both forms show the same tab.
    phoneBook_->SetTabSink([this](int tab) { speed_->SetTabChoice(tab); });
    // TabButton indexes its array without a check, so the range test must stay in front of it.
    // Values outside 0 to 2 leave the phone book's buttons as they are.
    speed_->SetPhoneBookTabSink([this](int tab) {
        if (tab >= 0 && tab <= 2)
            phoneBook_->TabButton(tab)->setChecked(true);
    });
    // This visibility has to agree with the initial value of mode_, which SetFocusToList and the
    // select methods read even before the first SetMode.
    speed_->hide();
    phoneBook_->show();
}

CPhoneBookView::~CPhoneBookView() {
    // The registry entry is cleared only while it still points here, so a container registered
    // later under the same view is kept.
    if (registry_.GetView(wnd::kViewPhoneBook) == this)
        registry_.SetView(wnd::kViewPhoneBook, nullptr);
}

void CPhoneBookView::SetMode(int kind) {
    if (kind == kModeSpeed) {
        speed_->show();
        speed_->SelectSpeedTab();
        phoneBook_->hide();
        mode_ = kModeSpeed;
        speed_->setFocus();
        speed_->TabButton(CSpeedSubView::kSpeedTab)->setFocus();
        return;
    }
    phoneBook_->show();
    phoneBook_->SetTab(kind);
    speed_->hide();
    mode_ = kModePhoneBook;
    phoneBook_->setFocus();
    // With kind 4, for example, no tab button matches and the focus stays on the form itself.
    if (kind >= 0 && kind <= 2)
        phoneBook_->TabButton(kind)->setFocus();
}

void CPhoneBookView::ResizeSubViews(int width, int height) {
    // A pane of 800 x 600 gives both forms 770 x 570 at (12, 12). The offset clears the painted
    // frame, whose innermost line lies 10 pixels in; the clamp keeps a tiny pane from giving a
    // negative size.
    for (QWidget* form : {static_cast<QWidget*>(phoneBook_), static_cast<QWidget*>(speed_)})
        form->setGeometry(12, 12, std::max(0, width - 30), std::max(0, height - 30));
    phoneBook_->RecalcLayout(width, height);
    speed_->Resize(width, height);
}

void CPhoneBookView::LayoutPane(int width, int height, int) {
    ResizeSubViews(width, height);
}

void CPhoneBookView::SetFocusToList() {
    // The frame is shown first because a widget in a hidden parent can't take the focus yet.
    if (QWidget* frame = parentWidget()) {
        frame->show();
        frame->raise();
    }
    if (mode_ == kModeSpeed) {
        speed_->setFocus();
        speed_->FocusList();
    } else if (mode_ == kModePhoneBook) {
        phoneBook_->setFocus();
        phoneBook_->FocusList();
    }
}

void CPhoneBookView::SelectStationInList(const QString& station) {
    if (mode_ == kModePhoneBook)
        phoneBook_->SelectRowByStation(station);
}

void CPhoneBookView::SelectContactInList(const ContactInfo& contact) {
    if (mode_ == kModePhoneBook)
        phoneBook_->SelectContact(contact);
}

void CPhoneBookView::EditStationEntry(const QString& station) {
    // The entry is the phone book form's, whichever form or tab showed: the speed-dial form
    // gives way to it, and a tab that never lists a station's entry to All.
    const int tab = phoneBook_->Tab();
    // With the phone book already on All or Internal, SetMode is skipped and the tab isn't set
    // again. From External it goes to All.
    if (mode_ != kModePhoneBook || (tab != phonebook::kTabAll && tab != phonebook::kTabInternal))
        SetMode(tab == phonebook::kTabInternal ? tab : phonebook::kTabAll);
    SetFocusToList();
    phoneBook_->SelectStation(station);
}

void CPhoneBookView::SetNameColumnOrder(int order) {
    phoneBook_->SetNameColumnOrder(order);
}

void CPhoneBookView::ReloadList() {
    phoneBook_->ReloadList();
}

void CPhoneBookView::ApplyLanguage() {
    phoneBook_->ApplyLanguage();
    speed_->ApplyTexts();
}

void CPhoneBookView::SaveColumnOrders() {
    phoneBook_->SaveColumnOrder();
    speed_->SaveColumnOrder();
}

intptr_t CPhoneBookView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_VIEW_REQUEST:
        SetMode(int(m.lParam));
        return 1;
    case WM_SHOW_PHONEBOOK_ALL:
        SetMode(0);
        return 1;
    case msg::WM_SETTINGS_CHANGED:
        ApplyLanguage();
        return 1;
    default:
        return 0;
    }
}

void CPhoneBookView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, gfx::fromColorRef(kFace));
    p.setPen(gfx::fromColorRef(kOuterEdge));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
    gfx::Draw3dRect(p, r, Qt::white, palette().color(QPalette::Dark));
    // The rings are nested by shrinking r step by step: the outer edge at 0, then 3D edges at 1, 6
    // and 7, and the last line at 10 pixels from the border.
    r.adjust(5, 5, -5, -5);
    gfx::Draw3dRect(p, r, Qt::white, gfx::fromColorRef(kInnerShadow));
    r.adjust(1, 1, -1, -1);
    gfx::Draw3dRect(p, r, Qt::white, gfx::fromColorRef(kInnerShadow));
    r.adjust(3, 3, -3, -3);
    p.setPen(gfx::fromColorRef(kInnerEdge));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
