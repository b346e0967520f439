// The layout check on small windows made to show each fault it looks for, and on their sound
// forms, which it leaves alone.

#include "layoutcheck.h"

#include "fakelinkhost.h"

#include "ui/captionbar.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>

namespace layoutchecktest {

// One offence to a line, so a whole list compares with a single string. No offences give "", and a
// failed comparison prints the unexpected ones.
std::string Lines(const QStringList& offences) {
    return offences.join('\n').toStdString();
}

// A dialog of the console's frame: a title, the caption strip, the band beside it.
class Window : public QDialog {
public:
    // The kind and sub-kind must be a pair that has a title, since the sound window has to pass;
    // changing subKind alone is enough to lose it. Controls are placed by hand, with no layout, so
    // that a test can make them overlap or cut them short.
    Window() {
        setWindowTitle(QStringLiteral("Test"));
        resize(400, 200);
        auto* strip = new CCaptionBar(this);
        strip->captionKind = 17;
        strip->subKind = 2;
        strip->setGeometry(0, 0, 184, 26);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xAD, 0xA8, 0x94));
        setPalette(pal);
    }
    // Shows the window and handles events until it is active, for at most 10 seconds, since the
    // focus as it opens is part of the check. Options must be set before the call; a second check
    // of the same window can call Check directly, as it is already shown.
    QStringList Checked() {
        show();
        activateWindow();
        linktest::PumpUntil([this] { return isActiveWindow(); }, std::chrono::seconds(10));
        return layoutcheck::Check(*this, QStringLiteral("Test"), options);
    }
    // The object name is what the offences print. The window owns the field, and the order of
    // these calls is also the Tab order until setTabOrder changes it.
    QLineEdit* Edit(const QString& name, QRect at) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(at);
        return edit;
    }
    CSkinButton* Button(const QString& name, const QString& text, QRect at) {
        CSkinButton* button = NewDialogButton(this, 0, text);
        button->setObjectName(name);
        button->setGeometry(at);
        return button;
    }
    layoutcheck::Options options;
};

TEST(LayoutCheck, ASoundWindowPasses) {
    Window w;
    auto* label = new QLabel(QStringLiteral("Name"), &w);
    label->setGeometry(10, 40, 100, 24);
    auto* box = new QGroupBox(QStringLiteral("Range"), &w);
    // The box spans y 70 to 130 and the two fields, its siblings, lie inside it at y 94 to 118. A
    // group box round its fields must not count as an overlap.
    box->setGeometry(10, 70, 380, 60);
    w.Edit("first", {20, 94, 100, 24});
    w.Edit("last", {200, 94, 100, 24});
    w.Button("ok", "OK", {300, 150, 80, 26});
    auto* list = new QTreeWidget(&w);
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Record type 1")});
    list->setColumnWidth(0, 60);
    list->setColumnWidth(1, 160);
    list->setGeometry(130, 30, 260, 36);
    EXPECT_EQ(Lines(w.Checked()), "");
}

TEST(LayoutCheck, AControlOverAnotherIsListedUnlessAllowed) {
    Window w;
    w.Edit("field", {10, 40, 200, 24});
    // The close button of item 1's dialog, over its Send button.
    w.Button("send", "Send", {100, 150, 100, 22});
    // Made after "send", so it is stacked above it. They share x 120 to 200 and y 160 to 172.
    w.Button("close", "Close", {120, 160, 100, 22});
    const QStringList offences = w.Checked();
    ASSERT_EQ(offences.size(), 1) << Lines(offences);
    EXPECT_TRUE(offences[0].startsWith("Test: send: overlaps close")) << offences[0].toStdString();

    // The offence names the covered control first, while the exception takes the upper one first:
    // "close" over "send".
    w.options.allowedOverlaps.push_back({"Test", "close", "send"});
    EXPECT_EQ(Lines(layoutcheck::Check(w, "Test", w.options)), "");
}

TEST(LayoutCheck, TextsThatDoNotFitTheirControlsAreListed) {
    Window w;
    auto* label = new QLabel(QStringLiteral("All rights reserved by the maker"), &w);
    label->setObjectName("copyright");
    label->setGeometry(10, 40, 60, 20);
    // Wrapped inside its button, as a button never shows its caption.
    w.Button("save", "Save and close", {10, 70, 40, 40});
    auto* radio = new QRadioButton(QStringLiteral("Co Group"), &w);
    radio->setObjectName("co");
    radio->setGeometry(10, 120, 30, 20);
    auto* wrapped = new QLabel(QStringLiteral("A text of many words that wraps"), &w);
    wrapped->setObjectName("wrapped");
    wrapped->setWordWrap(true);
    // Wrapping solves the width but not the height: at 60 pixels wide the text takes several
    // lines, and 16 pixels hold only about one.
    wrapped->setGeometry(200, 40, 60, 16);
    // A column narrower than its heading: the heading shows cut short.
    auto* list = new QTreeWidget(&w);
    list->setObjectName("greetings");
    list->setHeaderLabels({QStringLiteral("Record type 1"), QStringLiteral("No.")});
    // Only this heading is cut; the last column stretches over the rest of the list's width.
    list->setColumnWidth(0, 40);
    list->setGeometry(200, 100, 190, 60);
    const QStringList offences = w.Checked();
    ASSERT_EQ(offences.size(), 5) << Lines(offences);
    for (const char* name : {"copyright", "save", "co", "wrapped"})
        EXPECT_TRUE(offences.filter(QStringLiteral("Test: %1: its text needs").arg(name)).size() ==
                    1)
            << name;
    // The needed width depends on the font, so any number matches; the width it has is the 40 set
    // above.
    EXPECT_EQ(
        offences
            .filter(QRegularExpression("^Test: greetings: its column headings are cut: \"Record "
                                       "type 1\" needs \\d+ pixels, has 40$"))
            .size(),
        1)
        << Lines(offences);
}

TEST(LayoutCheck, AWindowWithoutItsTitleIsListed) {
    Window w;
    w.setWindowTitle({});
    w.findChild<CCaptionBar*>()->subKind = 36; // no title of that sub-kind
    // The two titles are checked apart, so both are listed. The strip has no object name and goes
    // by its class.
    EXPECT_EQ(Lines(w.Checked()), "Test: (window): has no window title\n"
                                  "Test: CCaptionBar: its caption strip shows no title");
}

TEST(LayoutCheck, FocusOnAButtonWhileAFieldWaitsIsListed) {
    Window w;
    w.Edit("station", {10, 40, 100, 24});
    CSkinButton* read = w.Button("read", "Read", {120, 40, 80, 24});
    // Set before the window is shown; Qt keeps it and gives the button the focus once the window
    // is active.
    read->setFocus();
    EXPECT_EQ(Lines(w.Checked()),
              "Test: read: has the focus as the window opens; its first field is station");
}

TEST(LayoutCheck, ATabChainOutOfReadingOrderIsListed) {
    Window w;
    // Made in another order than they are read: Tab follows the making. (A row of two
    // fields above one as wide as both: no column to read down first.)
    QLineEdit* second = w.Edit("lastName", {200, 40, 100, 24});
    QLineEdit* first = w.Edit("firstName", {10, 40, 100, 24});
    // It runs from x 10 to 300, just as wide as the two fields above together. Tab goes lastName,
    // firstName, company, so the step after firstName skips lastName.
    QLineEdit* third = w.Edit("company", {10, 80, 290, 24});
    first->setFocus();
    const QStringList offences = w.Checked();
    EXPECT_FALSE(offences.filter("firstName: Tab goes on to company, not to lastName").isEmpty())
        << Lines(offences);

    // Each call moves its second field to just after its first, so the order matters. Swapped,
    // they would leave company ahead of firstName.
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, third);
    EXPECT_EQ(Lines(layoutcheck::Check(w, "Test", w.options)), "");
}

} // namespace layoutchecktest
