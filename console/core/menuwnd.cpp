/*
 * Builds a row of four title buttons with their drop-down menus, and passes the commands chosen
 * there to the host through RunCommand. CreateButtons makes and places the buttons without
 * captions; the texts are set by SetMenuTexts, which every LayoutPane call runs. A rebuild
 * therefore deletes the old buttons, creates new ones and then asks the host for a layout.
 */
#include "core/menuwnd.h"

#include "common/langtable.h"
#include "core/toolbarface.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace menuwnd {

// The keys and kMenus below run in parallel: both are indexed by the button's position, so their
// order and length must match buttons_.
constexpr const char* kTitleKeys[] = {"#:menu_file", "#:menu_tool", "#:menu_setting",
                                      "#:menu_help"};
constexpr int kMenus[] = {kFileMenu, kToolMenu, kSettingMenu, kHelpMenu};
constexpr int kOtherTitleWidth = 50;

} // namespace menuwnd

CMenuView::CMenuView(IMenuStripHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("MenuView"));
    CreateButtons();
}

// The buttons are Qt children of this widget, so the base class deletes them; buttons_ only refers
// to them.
CMenuView::~CMenuView() = default;

// A caption 33 pixels wide gives 40, one of 57 gives 57, and index 4 gives 50. The result depends
// on the current language, so widths are settled when the buttons are made.
int CMenuView::GetMenuTitleWidth(int index) const {
    if (index < 0 || index >= int(buttons_.size()))
        return menuwnd::kOtherTitleWidth;
    // Measured in the strip's plain face before any font of its own is chosen: the system's
    // bold face, a little wider than the buttons' caption font.
    QFont face = font();
    face.setBold(true);
    const int width =
        QFontMetrics(face).horizontalAdvance(TranslateKey(menuwnd::kTitleKeys[index]));
    return std::max(width, kMinTitleWidth);
}

// Expects no live buttons in the array, since it overwrites the pointers. With widths 40 and 55
// the first three buttons start at 2, 42 and 97.
void CMenuView::CreateButtons() {
    int left = kFirstButtonLeft;
    for (int i = 0; i < int(buttons_.size()); ++i) {
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(kFirstButtonId + i));
        const int width = GetMenuTitleWidth(i);
        // The buttons touch: each starts where the one before ends.
        button->setGeometry(left, kButtonTop, width, kButtonBottom - kButtonTop);
        left += width;
        button->SetFlat(true);
        button->kind = 4;
        // The lock is read only here, so a later change shows in the Help menu only after
        // RebuildMenuButtons.
        const int menuId = i == 3 && host_.AdminLockOn() ? kLockedHelpMenu : menuwnd::kMenus[i];
        auto menu = std::make_unique<VemoMenu>();
        menu->LoadMenu(MenuItems(menuId));
        menu->SetImageSize(16, 16);
        menu->SetMaskColour(0xFF00FF);
        // The menu gets a question to ask rather than a fixed answer, so a login after the buttons
        // were made needs no rebuild.
        menu->SetLoggedOnQuery([this] { return host_.IsLoggedOn(); });
        button->SetPopupMenu(menu.release(), this, false);
        for (int slot : {0, 2, 4})
            button->SetColor(slot, kFace, false);
        for (int slot : {1, 3, 5})
            button->SetColor(slot, 0x000000, false);
        button->show();
        buttons_[i] = button;
    }
}

// Clears each pointer after the delete, so TitleButton and SetMenuTexts see null rather than a
// dead button.
void CMenuView::DeleteButtons() {
    for (CSkinButton*& button : buttons_) {
        delete button;
        button = nullptr;
    }
}

void CMenuView::RebuildMenuButtons(bool onlyIfLocked) {
    if (onlyIfLocked && !host_.AdminLockOn())
        return;
    DeleteButtons();
    CreateButtons();
    host_.RelayoutMenuStrip();
}

CSkinButton* CMenuView::TitleButton(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[index] : nullptr;
}

// Gives null for a bad index, a missing button or a button without a menu. The pop-up is the first
// submenu of the loaded menu.
VemoMenu* CMenuView::ButtonMenu(int index) const {
    CSkinButton* button = TitleButton(index);
    VemoMenu* menu = button ? button->PopupMenu() : nullptr;
    return menu ? menu->GetSubMenu(0) : nullptr;
}

void CMenuView::SetMenuTexts() {
    for (int i = 0; i < int(buttons_.size()); ++i)
        if (buttons_[i])
            toolbarface::SetCaption(*buttons_[i], TranslateKey(menuwnd::kTitleKeys[i]));
}

void CMenuView::LayoutPane(int, int, int) {
    SetMenuTexts();
}

intptr_t CMenuView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_COMMAND:
        // The upper tool bar's recorder command reaches the strip too and does nothing here.
        if (uint32_t(m.wParam) != cmd::kRecorder)
            RunCommand(host_, uint32_t(m.wParam));
        return 0;
    default:
        return 0;
    }
}

void CMenuView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, gfx::fromColorRef(kFace));
    p.setPen(gfx::fromColorRef(kEdge));
    // Along the bottom and up the right edge.
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.right(), r.top());
}
