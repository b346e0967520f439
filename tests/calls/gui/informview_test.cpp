// The call information window offscreen: its layout by the window modes, the panel's texts and
// the station detail rules, the search with its counters on an SQLite phone book, the typed keys
// and the keypad, and the call commands it sends, with a recording request context.

#include "informfixture.h"

#include "calls/gui/keypadkeys.h"
#include "ui/linkstatic.h"
#include "ui/skinbutton.h"
#include "ui/timerbitmapbutton.h"

#include "boxrecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRect>

#include <vector>

namespace informtest {

void InformTest::Type(const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view->DialEdit(), &press);
    }
}

void InformTest::Press(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(view->DialEdit(), &press);
}

namespace {

QString PartText(const CInformView& v, int part) {
    return v.Panel()->Label(part)->text();
}

void Click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(InformTest, LayoutFollowsTheWindowModes) {
    const struct {
        int park, dlg, keypad;
        int banner;
        bool keysShown;
        int featureTop;
        int keyHeight;
    } cases[] = {
        {40, 20, 10, 277, true, 190, 25}, {40, 20, 11, 272, false, 190, 0},
        {40, 21, 10, 272, false, 190, 0}, {41, 20, 10, 279, true, 225, 33},
        {41, 20, 11, 215, false, 225, 0}, {41, 21, 10, 215, false, 225, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.park << " " << c.dlg << " " << c.keypad);
        host.settings.park = c.park;
        host.settings.dlgOrInform = c.dlg;
        host.settings.keypad = c.keypad;
        Arrange();
        EXPECT_EQ(view->GetBannerBitmap(), c.banner);
        EXPECT_EQ(view->Panel()->geometry().topLeft(), QPoint(7, 48));
        EXPECT_EQ(view->Panel()->size(), c.park == 40 ? QSize(310, 137) : QSize(310, 172));
        const int h = host.InformPane().height();
        EXPECT_EQ(view->Button(CInformView::kCampOnButton)->geometry(),
                  QRect(7, c.featureTop, 100, h - 6 - c.featureTop));
        EXPECT_EQ(view->Button(CInformView::kIntrudeButton)->geometry().left(), 217);
        EXPECT_EQ(view->DialEdit()->geometry(), QRect(8, 7, 240, 30));
        EXPECT_EQ(view->Button(CInformView::kSearchButton)->geometry(), QRect(287, 7, 30, 30));
        CKeypadKeys& keys = view->Keypad();
        for (int k = 0; k < keys.Count(); ++k)
            EXPECT_EQ(keys.Key(k)->isVisible(), c.keysShown) << k;
        if (!c.keysShown)
            continue;
        const int b = c.keyHeight;
        EXPECT_EQ(keys.Key(0)->geometry(), QRect(23, 63, 34, b));          // "1"
        EXPECT_EQ(keys.Key(4)->geometry(), QRect(60, b + 66, 34, b));      // "5"
        EXPECT_EQ(keys.Key(10)->geometry(), QRect(23, 3 * b + 72, 34, b)); // "*"
        EXPECT_EQ(keys.Key(9)->geometry(), QRect(60, 3 * b + 72, 34, b));  // "0"
        EXPECT_EQ(keys.Key(11)->geometry(), QRect(97, 3 * b + 72, 34, b)); // "#"
        EXPECT_EQ(keys.Key(CKeypadKeys::kCallKey)->geometry(), QRect(149, 61, 323 - 23 - 149, 22));
        EXPECT_EQ(keys.Key(CKeypadKeys::kCleanKey)->geometry().top(), 113);
        EXPECT_EQ(keys.Key(CKeypadKeys::kCallKey)->text(), "Call");
    }
    EXPECT_EQ(view->Button(CInformView::kCampOnButton)->text(), "Camp On");
    EXPECT_EQ(registry.GetView(wnd::kViewInform), view);
    EXPECT_NE(registry.GetDoc(wnd::kDocInform), nullptr);
}

TEST_F(InformTest, PanelShowsTheContactAndTheStationDetailRules) {
    host.AddStation(0x21, "201", 0x40);
    ContactInfo c;
    c.station = "201";
    c.firstName = "Ann";
    c.lastName = "Smith";
    c.company = "Acme & Co";
    c.mobilePhone = "0555";
    c.email = "ann@acme.example";
    c.department = "Sales";
    view->SetShownContact(c);
    view->ShowContact(1);
    EXPECT_EQ(view->ShownName(), "Ann Smith");
    EXPECT_EQ(PartText(*view, 3), "201");
    EXPECT_EQ(PartText(*view, 9), "Company");
    EXPECT_EQ(PartText(*view, 7), "Acme && Co");
    EXPECT_EQ(PartText(*view, 11), "0555");
    EXPECT_EQ(PartText(*view, 16), "Department"); // the park strip is hidden: the rows show
    EXPECT_EQ(PartText(*view, 13), "Sales");
    host.settings.nameOrder = 2;
    view->SetShownContact(c);
    EXPECT_EQ(view->ShownName(), "Smith Ann");

    // A contact whose station is no station of this PBX shows the contact picture.
    c.station = "777";
    view->SetShownContact(c);
    EXPECT_EQ(view->PanelBitmap(), CInformView::kUnknownStationBitmap);

    // Details: only for the shown station or the dial text.
    view->DialEdit()->setText("201");
    view->OnDialEditChange();
    view->OnStationDetail("202", "fwd 3", "out today");
    EXPECT_EQ(view->DetailText(), "");
    EXPECT_EQ(view->ForwardText(), "");
    view->OnStationDetail("201", "to 203", "back at 3");
    EXPECT_EQ(host.detailShown, "back at 3");
    EXPECT_EQ(view->ForwardText(), "to 203");
    EXPECT_EQ(PartText(*view, 6), "to 203");
    // With the park strip shown the panel is shorter, and still every row shows, whole inside
    // the panel and clear of the others.
    for (const int dlg : {20, 21}) {
        SCOPED_TRACE(dlg);
        host.settings.park = 40;
        host.settings.dlgOrInform = dlg;
        host.settings.keypad = 11;
        Arrange();
        view->OnStationDetail("201", "to 204", "x");
        EXPECT_EQ(view->ForwardText(), "to 204");
        EXPECT_EQ(PartText(*view, 6), "to 204");
        EXPECT_EQ(PartText(*view, 8), "Forward");
        EXPECT_EQ(PartText(*view, 16), "Department");
        EXPECT_EQ(PartText(*view, 13), "Sales");
        const QRect face(QPoint(0, 0), view->Panel()->size());
        std::vector<QRect> rows;
        for (int part : {9, 17, 7, 14, 18, 11, 15, 19, 12, 8, 20, 6, 16, 21, 13}) {
            const QRect r = view->Panel()->Label(part)->geometry();
            EXPECT_TRUE(face.adjusted(2, 2, -2, -2).contains(r)) << part;
            rows.push_back(r);
        }
        // Each row's caption below the one before, as high as its text.
        for (size_t row = 1; row < 5; ++row)
            EXPECT_GT(rows[row * 3].top(), rows[row * 3 - 3].bottom()) << row;
        EXPECT_GE(rows[0].height(), view->Panel()->Label(9)->fontMetrics().height());
    }
}

TEST_F(InformTest, SearchStepsThroughTheHitsAndSwitchesToTheDetails) {
    host.directory.Add({{"FIRSTNAME", "Ann"}, {"LASTNAME", "Smith"}, {"STATION", "201"}});
    host.directory.Add({{"FIRSTNAME", "Bob"}, {"LASTNAME", "Smithers"}});
    host.AddStation(0x21, "201", 0x40);
    host.settings.keypad = 10; // the keypad takes the window
    Arrange();
    Type("Smi");
    Press(Qt::Key_Return, Qt::ControlModifier); // Search
    EXPECT_EQ(host.settings.keypad, 11);
    EXPECT_FALSE(view->Keypad().Key(0)->isVisible());
    EXPECT_EQ(view->ShownContact().firstName, "Ann");
    EXPECT_EQ(PartText(*view, 10), "1 / 2");
    EXPECT_EQ(PartText(*view, 4), "Ann Smith");
    EXPECT_TRUE(host.log.contains("select contact Smith"));
    Press(Qt::Key_Down, Qt::ControlModifier); // Search Next
    EXPECT_EQ(view->ShownContact().firstName, "Bob");
    EXPECT_EQ(PartText(*view, 10), "2 / 2");
    Press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->ShownContact().firstName, "Bob");
    Press(Qt::Key_Up, Qt::ControlModifier); // Search Previous
    EXPECT_EQ(view->ShownContact().firstName, "Ann");
    Press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(PartText(*view, 10), "1 / 2");
    // One more character typed: the steps stop until the next search.
    view->DialEdit()->setCursorPosition(3);
    Type("t");
    Press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->ShownContact().firstName, "Ann");
    // An empty dial text clears the panel.
    view->DialEdit()->clear();
    Command(CInformView::kCmdSearch);
    EXPECT_EQ(view->ShownContact(), ContactInfo());
    EXPECT_EQ(PartText(*view, 10), "");
}

TEST_F(InformTest, TypedKeysFlashAndGoToThePbxWhileTheKeypadShows) {
    host.settings.keypad = 10;
    Arrange();
    Type("1234");
    ASSERT_EQ(host.Sent().size(), 4u);
    Type("5");
    ASSERT_EQ(host.Sent().size(), 5u);
    EXPECT_EQ(host.Sent().back(), Hex("90 01 AA 94")); // console 100, key "5"
    EXPECT_FALSE(view->Keypad().Key(4)->isVisible());
    clock.clock.advance(CKeypadKeys::kFlashMs);
    EXPECT_TRUE(view->Keypad().Key(4)->isVisible());
    // A text with a letter flashes its key but sends nothing.
    Type("a5");
    EXPECT_EQ(host.Sent().size(), 5u);
    EXPECT_FALSE(view->Keypad().Key(4)->isVisible());
    clock.clock.advance(CKeypadKeys::kFlashMs);
    // Logged off: nothing goes out.
    view->DialEdit()->clear();
    host.context.loggedOn = false;
    Type("7");
    EXPECT_EQ(host.Sent().size(), 5u);
    host.context.loggedOn = true;
    // The keypad hidden: nothing flashes, nothing is sent.
    host.settings.keypad = 11;
    Arrange();
    Type("8");
    EXPECT_EQ(host.Sent().size(), 5u);
    EXPECT_FALSE(view->Keypad().IsFlashing(7));
    // A text another window puts in is no typing.
    host.settings.keypad = 10;
    Arrange();
    view->SetDialText("42");
    EXPECT_EQ(host.Sent().size(), 5u);
}

TEST_F(InformTest, KeypadKeysAppendAndSendTheirDigit) {
    host.settings.keypad = 10;
    Arrange();
    host.buttonTarget = view;
    Click(view->Keypad().Key(1)); // "2"
    msg::dispatchPosted();
    Click(view->Keypad().Key(9)); // "0"
    msg::dispatchPosted();
    EXPECT_EQ(view->DialEdit()->text(), "20");
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[1], Hex("90 01 AA 99"));
    Click(view->Keypad().Key(CKeypadKeys::kCleanKey));
    msg::dispatchPosted();
    EXPECT_EQ(view->DialEdit()->text(), "");
    EXPECT_EQ(view->DialText(), "");
}

TEST_F(InformTest, CallingAStationAndAnOutsideNumber) {
    host.AddStation(0x21, "201", 0x40);
    host.AddStation(0x23, "203", 1);
    Type("201");
    Press(Qt::Key_Return);
    ASSERT_EQ(host.Sent().size(), 1u);
    EXPECT_TRUE(reqtest::MatchesHex(host.Sent()[0], "45 02 00 06 01 AA ss ss 00 21"));
    EXPECT_EQ(view->DialText(), ""); // the stored text is emptied by the command

    view->DialEdit()->setText("01");
    Press(Qt::Key_Return);
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[1], Hex("91 00 05 01 AA 98 99 90")); // "9", "0", "1"

    testenv::ServiceBoxes boxes;
    view->DialEdit()->setText("203");
    Press(Qt::Key_Return);
    EXPECT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(boxes.boxes, QStringList({"Error: The number is not valid."}));

    // Not logged on: nothing.
    host.context.loggedOn = false;
    view->DialEdit()->setText("201");
    Press(Qt::Key_Return);
    EXPECT_EQ(host.Sent().size(), 2u);
}

TEST_F(InformTest, ATransferWaitsOnTheClockAndACallAfterItWaitsBehind) {
    host.myStatus = 0x44; // in an outside call
    view->DialEdit()->setText("0123");
    Press(Qt::Key_Return, Qt::AltModifier); // Direct Transfer
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[0], Hex("91 00 03 01 AA 63"));
    clock.clock.advance(1999);
    EXPECT_EQ(host.Sent().size(), 2u);
    clock.clock.advance(1);
    ASSERT_EQ(host.Sent().size(), 3u);
    EXPECT_EQ(host.Sent()[2], Hex("90 01 AA 6B"));

    // Transfer while idle places a call instead.
    host.myStatus = 0x40;
    view->DialEdit()->setText("0123");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(host.Sent().size(), 4u);
    EXPECT_EQ(host.Sent()[3], Hex("91 00 07 01 AA 98 99 90 91 92"));
}

TEST_F(InformTest, ResolvingBeforeACommand) {
    host.AddStation(0x21, "201", 0x40, true); // with a message waiting
    host.AddStation(0x22, "202", 0x10);
    host.directory.Add({{"FIRSTNAME", "Ann"},
                        {"LASTNAME", "Smith"},
                        {"STATION", "202"},
                        {"MOBILEPHONE", "+44 (20) 5551234"}});
    // A station that is not in the phone book: only the detail request, and true.
    view->DialEdit()->setText("201");
    EXPECT_TRUE(view->SearchDialText(1));
    ASSERT_EQ(host.Sent().size(), 1u);
    EXPECT_EQ(host.Sent()[0], Hex("43 0B 00 05 01 AA 00 00 21"));
    EXPECT_EQ(view->ShownContact(), ContactInfo());
    // Nothing matches: false, the panel emptied.
    view->DialEdit()->setText("999");
    EXPECT_FALSE(view->SearchDialText(1));
    view->DialEdit()->setText("");
    EXPECT_FALSE(view->SearchDialText(1));
    // A name: the contact is found and shown, its station's detail asked for.
    view->DialEdit()->setText("smith");
    const size_t before = host.Sent().size();
    EXPECT_TRUE(view->SearchDialText(1));
    EXPECT_EQ(view->ShownContact().lastName, "Smith");
    EXPECT_EQ(host.Sent().size(), before + 1);
    EXPECT_EQ(host.Sent().back(), Hex("43 0B 00 05 01 AA 00 00 22"));

    // Searched first, then called: the shown contact stays the target (its station).
    view->DialEdit()->setText("smith");
    Press(Qt::Key_Return, Qt::ControlModifier);
    const size_t searched = host.Sent().size();
    Press(Qt::Key_Return);
    ASSERT_EQ(host.Sent().size(), searched + 1);
    EXPECT_TRUE(reqtest::MatchesHex(host.Sent().back(), "45 02 00 06 01 AA ss ss 00 22"));
    // With mobile first in the order, the mobile's dial form (own country and area dropped).
    host.settings.searchOrder = {17, 0, 12, 16};
    view->DialEdit()->setText("smith");
    Press(Qt::Key_Return);
    EXPECT_EQ(host.Sent().back(), Hex("91 00 0A 01 AA 98 94 94 94 90 91 92 93"));
}

TEST_F(InformTest, NumbersSpelledWithLettersAreNotDialled) {
    testenv::ServiceBoxes boxes;
    host.directory.Add({{"LASTNAME", "Cab"}, {"HOUSEPHONE", "555-TAXI"}});
    view->DialEdit()->setText("cab");
    Press(Qt::Key_Return, Qt::ControlModifier);
    view->DialEdit()->setText("555");
    Press(Qt::Key_Return);
    EXPECT_TRUE(host.Sent().empty());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].startsWith("Warning:"));
}

TEST_F(InformTest, FeatureButtonsParkAndPickUp) {
    host.AddStation(0x22, "202", 0x10);
    host.AddStation(0x24, "204", 18); // ringing
    view->DialEdit()->setText("202");
    Click(view->Button(CInformView::kCampOnButton));
    msg::dispatchPosted();
    EXPECT_EQ(host.Sent().size(), 2u); // DSS key, then "*"
    EXPECT_EQ(host.Sent()[1], Hex("91 00 03 01 AA 9A"));

    // A park number picks the parked call up through the park window.
    view->DialEdit()->setText("701");
    Press(Qt::Key_Return);
    EXPECT_TRUE(host.log.contains("park 2"));
    EXPECT_EQ(host.Sent().size(), 2u);

    // Pick-up of a ringing station; a station that is not ringing sends nothing.
    view->DialEdit()->setText("204");
    Type(""); // the entry is read as typing reads it
    view->OnDialEditChange();
    Press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(host.Sent().size(), 4u);
    EXPECT_EQ(host.Sent()[2], Hex("92 01 AA 00 00"));
    view->DialEdit()->setText("202");
    view->OnDialEditChange();
    Press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(host.Sent().size(), 4u);

    // Redial only while idle.
    Command(CInformView::kCmdRedial);
    ASSERT_EQ(host.Sent().size(), 5u);
    EXPECT_EQ(host.Sent()[4], Hex("91 00 04 01 AA 62 6C"));
    host.myStatus = 0x10;
    Command(CInformView::kCmdRedial);
    EXPECT_EQ(host.Sent().size(), 5u);
}

TEST_F(InformTest, KeypadPopUpFlashesClosesOnEscapeAndPassesOtherKeys) {
    MainWindow main;
    host.settings.dlgOrInform = 21;
    host.settings.keypad = 10;
    CDialKeypadDlg keypad(host, &main);
    host.keypad = &keypad;
    Arrange();
    EXPECT_EQ(keypad.pos(), QPoint(100 + 3 + 323 + 2, 50 + 478 + 1));
    EXPECT_EQ(keypad.size(), QSize(323, 188));
    EXPECT_EQ(keypad.Keys().Count(), 16);
    EXPECT_EQ(keypad.Keys().Key(0)->geometry(), QRect(23, 23, 34, 33));
    EXPECT_EQ(keypad.Keys().Key(11)->geometry(), QRect(97, 131, 34, 33));
    EXPECT_EQ(keypad.Keys().Key(CKeypadKeys::kCancelKey)->text(), "Cancel");
    EXPECT_EQ(keypad.Keys().Key(CKeypadKeys::kCancelKey)->command, 17);
    // The window's own keys stay hidden; a typed key flashes on the pop-up and is sent.
    EXPECT_FALSE(view->Keypad().Key(0)->isVisible());
    Type("3");
    EXPECT_TRUE(keypad.Keys().IsFlashing(2));
    EXPECT_EQ(host.Sent().size(), 1u);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&keypad, &other);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&keypad, &escape);
    EXPECT_EQ(host.settings.keypad, 11);
    msg::dispatchPosted();
    EXPECT_EQ(main.messages, std::vector<uint32_t>{msg::WM_KEYPAD_CLOSE});
    host.keypad = nullptr;

    // Cancel on the pop-up: the keypad mode hidden, the pop-up closed by the main frame.
    host.settings.keypad = 10;
    Command(CInformView::kCmdCloseKeypad);
    EXPECT_EQ(host.settings.keypad, 11);
    EXPECT_TRUE(host.log.contains("close keypad"));
}

} // namespace informtest
