// The skinned buttons: every kind in its usual size and content, in each state.

#include "gallery.h"

#include "ui/skinbutton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Passed beside a bitmap id in SetBitmaps, in place of kWhite, for the tool bar picture and the
// dialog's close button.
constexpr uint32_t kBitmapKey = 0xDEDFE7;

struct Demo {
    const char* label;
    QSize size;
    // Runs on a new button for each state, so it has to set everything the kind needs and can't
    // count on an earlier call.
    std::function<void(CSkinButton&)> setUp;
};

enum class State { Normal, Hover, Pressed, Focused, Default, Disabled };

struct StateName {
    State state;
    const char* name;
};
// The order here is the order of the cells in a row. A new state needs an entry here and a case in
// render(), or its picture would look like the normal one.
constexpr StateName kStates[] = {{State::Normal, "normal"},   {State::Hover, "hover"},
                                 {State::Pressed, "pressed"}, {State::Focused, "focused"},
                                 {State::Default, "default"}, {State::Disabled, "disabled"}};

// Builds a window and button for one picture only, so that focus, hover or a held press can't
// carry over into the next.
QPixmap render(const Demo& demo, State state) {
    auto window = std::make_unique<QWidget>();
    // Leaves 4 pixels round the button: a 90 x 24 button sits at (4, 4) in a window of 98 x 32.
    window->resize(demo.size + QSize(8, 8));
    // Owned by the window, which goes at the end of the function, after grab() has made its
    // picture.
    auto* button = new CSkinButton(window.get());
    button->setGeometry(QRect(QPoint(4, 4), demo.size));
    demo.setUp(*button);
    window->show();
    // A widget gets the keyboard focus only in an active window, so this has to come before the
    // focused state is set.
    window->activateWindow();
    QApplication::processEvents();
    // Activating the window may have given the focus to its only button, and the other states
    // would then be drawn as focused.
    button->clearFocus();
    switch (state) {
    case State::Normal:
        break;
    case State::Hover: {
        const QPointF centre = QRectF(button->rect()).center();
        // Sent straight to the button, so the real pointer stays where it is. No mouse button is
        // reported, which makes it a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, centre, button->mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        break;
    }
    case State::Pressed:
        // Shows the button held down without emitting pressed() or clicked(), so no action is
        // started.
        button->setDown(true);
        break;
    case State::Focused:
        button->setFocus(Qt::TabFocusReason);
        break;
    case State::Default:
        button->setDefault(true);
        break;
    case State::Disabled:
        button->setEnabled(false);
        break;
    }
    // Lets the events caused by the state change arrive before the picture is taken.
    QApplication::processEvents();
    // Takes the button alone, without the margin of the window.
    return button->grab();
}

// Shared by the call samples. The same bitmap is given for all three pairs, so the picture does
// not change between them.
void callButton(CSkinButton& b, const QString& number, const QString& from, const QString& did,
                const QString& didName, const QString& name, uint16_t co, int bitmap, int seconds) {
    b.kind = 1;
    b.SetColorScheme(1);
    b.numberText = number;
    b.nameText = name;
    b.SetFromName(from);
    b.SetDID(did, didName);
    b.SetCONumber(co);
    b.SetBitmaps(bitmap, kWhite, bitmap, kWhite, bitmap, kWhite);
    // Must be the id handed to onTimer() below, which stands in for the ticks of the real timer.
    b.SetTimerId(100001);
    // The ticks are made by hand, so a call that has lasted a while is drawn without waiting; the
    // outside call gets 83 of them, the intercom call 5.
    b.StartTimer(1);
    for (int i = 0; i < seconds; ++i)
        b.onTimer(100001);
    // Stops the real timer before render() handles events, so that no further tick can change the
    // time shown.
    b.StopTimer();
}

// The number at the start of each label is the button's kind. The entries capture nothing, and
// their order is the order of the rows.
std::vector<Demo> demos() {
    return {
        {"0 plain",
         {90, 24},
         [](CSkinButton& b) {
             // The kind is not set here, so this row shows a button as constructed. Plain captions
             // go through setText(), while other kinds get theirs through nameText and numberText.
             b.setText("Plain");
             b.SetColorScheme(0);
         }},
        {"1 call: outside, DID",
         {293, 55},
         [](CSkinButton& b) {
             callButton(b, "0123456789", "", "5000", "Sales", "Jane Doe, Example Trading", 3, 210,
                        83);
         }},
        {"1 call: intercom, from",
         {293, 55},
         [](CSkinButton& b) {
             // Unlike the outside call this one has a from number, no DID texts, and 0xFFFF in
             // place of a CO number.
             callButton(b, "201", "305", "", "", "Reception", 0xFFFF, 211, 5);
         }},
        {"2 station",
         {87, 84},
         [](CSkinButton& b) {
             b.kind = 2;
             b.SetColorScheme(1);
             b.numberText = "201";
             b.nameText = "Reception Desk East";
             b.SetBitmaps(230, kWhite, 230, kWhite, 230, kWhite);
             b.SetIcon(352, 352);
         }},
        {"3 two-line label",
         {200, 56},
         [](CSkinButton& b) {
             b.kind = 3;
             b.SetColorScheme(0);
             b.numberText = "12";
             b.nameText = "Two-line label";
         }},
        {"4 menu strip",
         {56, 18},
         [](CSkinButton& b) {
             b.kind = 4;
             b.SetFlat(true);
             // Fills the three slots with one colour; the next call then replaces slot 0, so only
             // 2 and 4 keep 0xDAE1E3. The tool bar rows end up with the same three values.
             for (int slot : {0, 2, 4})
                 b.SetColor(slot, 0xDAE1E3);
             b.SetColor(0, 0xC7D2D7);
             b.nameText = "Setting";
         }},
        {"5 tool bar, picture",
         {137, 37},
         [](CSkinButton& b) {
             b.kind = 5;
             b.SetFlat(true);
             b.SetColor(0, 0xC7D2D7);
             b.SetColor(2, 0xDAE1E3);
             b.SetColor(4, 0xDAE1E3);
             b.command = 32800;
             b.nameText = "Wake-up";
             // Only one bitmap and colour are given here, where the other rows with pictures pass
             // three pairs.
             b.SetBitmaps(191, kBitmapKey);
         }},
        {"6 tool bar, text",
         {98, 30},
         [](CSkinButton& b) {
             b.kind = 6;
             b.SetFlat(true);
             b.SetColor(0, 0xC7D2D7);
             b.SetColor(2, 0xDAE1E3);
             b.SetColor(4, 0xDAE1E3);
             b.nameText = "Park";
         }},
        {"7 park entry",
         {150, 35},
         [](CSkinButton& b) {
             b.kind = 7;
             b.SetFlat(true);
             b.SetColorScheme(1);
             b.numberText = "01";
             b.nameText = "0123456789 Jane Doe";
             b.SetBitmaps(253, kWhite, 253, kWhite, 253, kWhite);
         }},
        {"8 key pad",
         {34, 33},
         [](CSkinButton& b) {
             b.kind = 8;
             b.command = 5;
             b.SetColorScheme(2);
             b.nameText = "5";
         }},
        {"9 call command",
         {100, 40},
         [](CSkinButton& b) {
             b.kind = 9;
             b.command = 18;
             b.SetColorScheme(2);
             b.nameText = "Camp-on";
         }},
        {"10 SMS view",
         {80, 22},
         [](CSkinButton& b) {
             b.kind = 10;
             b.SetColorScheme(0);
             b.nameText = "Send";
         }},
        {"12 press ignored",
         {90, 24},
         [](CSkinButton& b) {
             // The pressed picture of this kind also comes from setDown(), not from a mouse press
             // that the button could ignore.
             b.kind = 12;
             b.SetColorScheme(0);
             b.setText("Ignored");
         }},
        {"14 stop transfer",
         {80, 22},
         [](CSkinButton& b) {
             b.kind = 14;
             b.SetColorScheme(0);
             b.nameText = "Stop";
         }},
        {"15 speed dial",
         {90, 24},
         [](CSkinButton& b) {
             b.kind = 15;
             b.SetColorScheme(0);
             b.setText("Speed dial");
         }},
        {"16 dialog: OK",
         {84, 22},
         [](CSkinButton& b) {
             b.kind = 16;
             b.SetColorScheme(0);
             b.setText("OK");
         }},
        {"16 dialog: close",
         {16, 18},
         [](CSkinButton& b) {
             // The same kind as the OK button above, but with bitmaps in place of a caption.
             b.kind = 16;
             b.SetColorScheme(0);
             b.SetBitmaps(302, kBitmapKey, 302, kBitmapKey, 302, kBitmapKey);
         }},
        {"20 small icon",
         {20, 20},
         [](CSkinButton& b) {
             b.kind = 20;
             b.SetColorScheme(0);
             // The constant takes the place of a second icon id; the station row passes 352 twice
             // instead.
             b.SetIcon(340, CSkinButton::kGreyIcon);
         }},
        {"30-35 icon (33 here)",
         {30, 28},
         [](CSkinButton& b) {
             b.kind = 33;
             b.SetColorScheme(0);
             b.SetIcon(340, CSkinButton::kGreyIcon);
         }},
        {"36 CO line",
         {80, 20},
         [](CSkinButton& b) {
             b.kind = 36;
             b.SetColorScheme(1);
             b.SetFlat(true);
             b.SetCONumber(3);
             // The caption is written out beside the CO number, so change both together.
             b.setText("CO   3");
             b.SetIcon(373, 373);
         }},
        {"37 large icon",
         {32, 32},
         [](CSkinButton& b) {
             b.kind = 37;
             b.SetFlat(true);
             b.SetColorScheme(0);
             b.SetIcon(373, CSkinButton::kGreyIcon);
         }},
        {"38 conference room",
         {80, 52},
         [](CSkinButton& b) {
             b.kind = 38;
             b.SetColorScheme(1);
             b.numberText = "Room 3";
             b.nameText = "Room 3";
             b.SetIcon(374, 374);
         }},
    };
}

} // namespace

// Outside the unnamed namespace so that other source files can call it. The section is opened
// first, then each row before its cells, and each cell is rendered from the start.
void AddButtonSection(Gallery& gallery) {
    gallery.Section("Skinned buttons",
                    "One row per kind; hover is the pointer over the button (call buttons and "
                    "labels keep no hover look), pressed the left button held down.");
    // The loop keeps the returned vector alive until it ends, so the references to its entries
    // stay valid.
    for (const Demo& demo : demos()) {
        gallery.Row(QString::fromUtf8(demo.label));
        for (const StateName& s : kStates)
            gallery.Cell(s.name, render(demo, s.state));
    }
}
