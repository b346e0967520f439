/*
 * Builds the phone-book forms' controls with a shared palette and numeric object names, and lays
 * out their row of tabs. Most makers go through named(), which paints the control; frames and
 * groups then undo part of that.
 */
#include "directory/gui/formlook.h"

#include "gfx/colorref.h"
#include "ui/dialogskin.h"
#include "ui/skinbutton.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace formlook {

namespace formlook_detail {

template <typename W> W* named(W* w, int id) {
    w->setObjectName(QString::number(id));
    Paint(w);
    return w;
}

} // namespace formlook_detail

using formlook_detail::named;

void Paint(QWidget* w) {
    QPalette p = w->palette();
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, gfx::fromColorRef(dialogskin::kFace));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QFrame* NewFrame(QWidget* parent, int id) {
    auto* frame = named(new QFrame(parent), id);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Paint has just switched the fill on, so this must follow named(); otherwise the frame would
    // cover what lies behind it.
    frame->setAutoFillBackground(false);
    return frame;
}

QRadioButton* NewRadio(QWidget* parent, int id) {
    return named(new QRadioButton(parent), id);
}

QGroupBox* NewGroup(QWidget* parent, int id) {
    auto* group = named(new QGroupBox(parent), id);
    group->setAutoFillBackground(false);
    return group;
}

QLabel* NewLabel(QWidget* parent, int id) {
    return named(new QLabel(parent), id);
}

CSkinButton* NewFormButton(QWidget* parent, int id) {
    // Does not go through named(): the colours come from the button's scheme, not from Paint.
    auto* button = new CSkinButton(parent);
    button->setObjectName(QString::number(id));
    button->kind = CSkinButton::kSpeedDialKind;
    button->SetColorScheme(6);
    return button;
}

int PlaceTabs(QFrame* frame, std::span<QRadioButton* const> tabs, int left, int top, int gap) {
    constexpr int kTabHeight = 21;
    constexpr int kFrameMargin = 11;
    int x = left + kFrameMargin;
    for (QRadioButton* tab : tabs) {
        const int width = tab->sizeHint().width();
        tab->setGeometry(x, top + 8, width, kTabHeight);
        x += width + gap;
    }
    // Takes back the gap after the last tab. With left 9, gap 3 and tabs 50 and 60 wide, they
    // start at 20 and 73, x ends at 136, right is 144 and the frame is 135 wide.
    const int right = x - gap + kFrameMargin;
    frame->setGeometry(left, top, right - left, 37);
    return right;
}

} // namespace formlook
