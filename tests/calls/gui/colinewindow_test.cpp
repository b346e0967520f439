// The CO line window offscreen (the grid, its texts and icons, the right-button menu and its
// requests, the rebuild after a session reset) and the MDN pick list (its rows, placement,
// choices and closing). With TARVO_DOCS_DIR set the window's picture is saved there as
// colines.png (the README shows it).

#include "informfixture.h"

#include "calls/coclass.h"
#include "ui/captionbar.h"
#include "ui/colorlistctrl.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

namespace informtest {

class COLineWindowTest : public ::testing::Test {
protected:
    void MakeLines(int n) {
        host.lines.RemoveAll();
        host.lines.SetCOCount(n);
        host.lines.CreateCOs(n);
    }
    std::unique_ptr<CCOLineStateDlg> Open() {
        auto dlg = std::make_unique<CCOLineStateDlg>(host, nullptr);
        host.coView = dlg->View();
        dlg->show();
        return dlg;
    }
    msg::ManualClockScope clock;
    Host host;
    skinbutton::HostScope buttonHost{&host};
};

TEST_F(COLineWindowTest, GridOfButtonsWithTheirTextsAndIcons) {
    MakeLines(24);
    for (uint16_t co = 1; co <= 24; ++co)
        host.lines.SetCOState(co, COState::Idle);
    for (uint16_t co : {3, 8, 17})
        host.lines.SetCOState(co, COState::Busy);
    for (uint16_t co : {1, 12})
        host.lines.SetCOState(co, COState::Hold);
    auto dlg = Open();
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(dlg->grab().toImage().save(QString::fromUtf8(dir) + "/colines.png"));
    }
    // The window fits its five columns and five rows.
    EXPECT_EQ(dlg->size(), QSize(3 + 5 * 83 + 17, 3 + 5 * 23 + 43));
    EXPECT_EQ(dlg->View()->geometry(), QRect(8, 35, 3 + 5 * 83, 3 + 5 * 23));
    EXPECT_EQ(dlg->CloseButton()->geometry(), QRect(dlg->width() - 23, 3, 19, 18));
    EXPECT_EQ(dlg->Caption()->subKind, 23);

    // At 432 pixels (and at the fitted 418): five columns, five rows, the last row holds four.
    const auto& buttons = dlg->View()->Buttons();
    ASSERT_EQ(buttons.size(), 24u);
    EXPECT_EQ(CCOLineStateSubView::ColumnCount(432), 5);
    EXPECT_EQ(CCOLineStateSubView::ColumnCount(418), 5);
    EXPECT_EQ(buttons[5]->geometry(), QRect(3, 26, 80, 20));
    EXPECT_EQ(buttons[4]->geometry(), QRect(3 + 4 * 83, 3, 80, 20));
    EXPECT_EQ(buttons[23]->geometry(), QRect(3 + 3 * 83, 3 + 4 * 23, 80, 20));
    EXPECT_EQ(buttons[0]->text(), "CO   1");
    EXPECT_EQ(buttons[9]->text(), "CO  10");
    EXPECT_EQ(buttons[0]->objectName(), "180000");
    EXPECT_EQ(buttons[2]->GetCOObject(), host.lines.FindCO(3));
    EXPECT_EQ(buttons[23]->kind, 36);
    // Narrow: one column, and the grid scrolls.
    EXPECT_EQ(CCOLineStateSubView::ColumnCount(60), 1);
    dlg->View()->resize(60, 100);
    EXPECT_EQ(buttons[1]->geometry(), QRect(3, 26, 80, 20));
    EXPECT_EQ(dlg->View()->Grid()->height(), 3 + 24 * 23);

    MakeLines(123);
    auto wide = Open();
    EXPECT_EQ(wide->View()->Buttons()[122]->text(), "CO 123");
}

TEST_F(COLineWindowTest, TheWindowFitsItsLines) {
    struct Case {
        int lines;
        QSize size;
    };
    const Case cases[] = {
        {0, {449, 541}},                     // no lines yet: the start size
        {1, {214, 3 + 23 + 43}},             // as wide as its title band and close button
        {4, {3 + 4 * 83 + 17, 3 + 23 + 43}}, // one row of four
        {24, {3 + 5 * 83 + 17, 3 + 5 * 23 + 43}},
        {123, {3 + 5 * 83 + 17, 541}}, // no taller than at the start: the grid scrolls
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCOLineStateDlg::FittingSize(c.lines), c.size) << c.lines;
    // Every line's button lies inside the fitted view.
    MakeLines(7);
    auto dlg = Open();
    for (CSkinButton* b : dlg->View()->Buttons())
        EXPECT_TRUE(dlg->View()->rect().contains(b->geometry())) << b->objectName().toStdString();
    // A reset and a new count fit the window again.
    MakeLines(3);
    dlg->RemoveAllCOButtons();
    msg::sendMessage(dlg.get(), msg::WM_CO_STATE_CHANGED, 1);
    EXPECT_EQ(dlg->size(), CCOLineStateDlg::FittingSize(3));
}

TEST_F(COLineWindowTest, StateChangesChangeTheIconAndAResetRebuildsTheGrid) {
    MakeLines(4);
    auto dlg = Open();
    CSkinButton* second = dlg->View()->Buttons()[1];
    const QImage idle = second->grab().toImage();
    msg::sendMessage(dlg.get(), msg::WM_CO_STATE_CHANGED, 2); // nothing changed yet
    EXPECT_EQ(second->grab().toImage(), idle);
    host.lines.SetCOState(2, 16);
    msg::sendMessage(dlg.get(), msg::WM_CO_STATE_CHANGED, 2);
    EXPECT_NE(second->grab().toImage(), idle);

    // The session reset empties the grid; the next change builds it for the new count.
    dlg->RemoveAllCOButtons();
    EXPECT_TRUE(dlg->View()->Buttons().empty());
    EXPECT_FALSE(dlg->View()->ButtonsCreated());
    msg::sendMessage(dlg.get(), msg::WM_CO_STATE_CHANGED, 9); // no such line: still rebuilt
    EXPECT_EQ(dlg->View()->Buttons().size(), 4u);
    MakeLines(6);
    dlg->RemoveAllCOButtons();
    host.lines.SetCOState(6, 18);
    msg::sendMessage(dlg.get(), msg::WM_CO_STATE_CHANGED, 6);
    EXPECT_EQ(dlg->View()->Buttons().size(), 6u);
    EXPECT_EQ(dlg->View()->Buttons()[5]->GetCOObject(), host.lines.FindCO(6));
}

TEST_F(COLineWindowTest, RightButtonMenuByStateAndItsRequests) {
    MakeLines(4);
    host.lines.SetCOState(1, 131); // disabled
    host.lines.SetCOState(2, 16);  // busy
    host.lines.SetCOState(3, 128); // idle
    auto dlg = Open();
    CCOLineStateSubView* view = dlg->View();
    const auto rightClick = [&](int index) {
        CSkinButton* b = view->Buttons()[size_t(index)];
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        QApplication::sendEvent(b, &release);
        msg::dispatchPosted();
    };
    const auto item = [&](uint32_t command) {
        VemoMenu* menu = view->ShownMenu();
        return menu ? menu->FindItemByCommand(command) : nullptr;
    };

    rightClick(0);
    ASSERT_NE(view->ShownMenu(), nullptr);
    EXPECT_EQ(view->MenuVariant(), 1);
    EXPECT_NE(item(CCOLineStateSubView::kCmdEnable), nullptr);
    EXPECT_EQ(item(CCOLineStateSubView::kCmdDisable), nullptr);
    EXPECT_FALSE(item(CCOLineStateSubView::kCmdDrop)->action->isEnabled());
    item(CCOLineStateSubView::kCmdEnable)->action->trigger();
    msg::dispatchPosted();
    ASSERT_EQ(host.Sent().size(), 1u);
    EXPECT_EQ(host.Sent()[0], Hex("44 06 00 05 01 AA 00 01 01"));
    EXPECT_TRUE(view->PickedLines().empty());
    view->ShownMenu()->hide();

    rightClick(1);
    EXPECT_EQ(view->MenuVariant(), 0);
    ASSERT_NE(item(CCOLineStateSubView::kCmdDisable), nullptr);
    EXPECT_TRUE(item(CCOLineStateSubView::kCmdDrop)->action->isEnabled());
    item(CCOLineStateSubView::kCmdDrop)->action->trigger();
    msg::dispatchPosted();
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[1], Hex("4B 02 01 AA 00 02"));
    EXPECT_EQ(view->PickedLines().size(), 1u); // the dropped line stays picked
    msg::postMessage(view, msg::WM_COMMAND, CCOLineStateSubView::kCmdDisable);
    msg::dispatchPosted();
    EXPECT_EQ(host.Sent()[2], Hex("44 06 00 05 01 AA 00 02 00"));
    view->ShownMenu()->hide();

    rightClick(2);
    EXPECT_FALSE(item(CCOLineStateSubView::kCmdDrop)->action->isEnabled());
    view->ShownMenu()->hide();

    // Logged off: no menu, nothing picked, nothing sent.
    host.context.loggedOn = false;
    rightClick(1);
    EXPECT_EQ(view->ShownMenu(), nullptr);
    EXPECT_TRUE(view->PickedLines().empty());
    msg::postMessage(view, msg::WM_COMMAND, CCOLineStateSubView::kCmdDrop);
    msg::dispatchPosted();
    EXPECT_EQ(host.Sent().size(), 3u);
}

TEST_F(COLineWindowTest, CloseButtonHidesTheWindow) {
    MakeLines(2);
    auto dlg = Open();
    dlg->CloseButton()->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(host.log, QStringList({"co window hidden"}));
}

// ---- the MDN pick list ----

class PickListTest : public ::testing::Test {
protected:
    QStringList Rows(const CPickListDlg& dlg) const {
        QStringList rows;
        for (int i = 0; i < dlg.List()->GetItemCount(); ++i)
            rows << dlg.List()->GetItemText(i, 1);
        return rows;
    }
    msg::ManualClockScope clock;
    Host host;
};

TEST_F(PickListTest, OwnNumberFirstAndBoldOnceThenTheOthers) {
    CPickListDlg dlg(host, nullptr);
    dlg.AddEntry(0x21, "5001", 0x40);
    dlg.AddEntry(0x21, "201", 18);
    dlg.AddEntry(0x21, "5002", 65);
    dlg.AddEntry(0x21, "201", 0x40);
    dlg.SetCallContext(QRect(100, 200, 80, 30), 31, "201");
    dlg.show();
    EXPECT_EQ(Rows(dlg), QStringList({"201", "5001", "5002"}));
    EXPECT_TRUE(dlg.List()->LookOf(0, 1, false).font.bold());
    EXPECT_EQ(dlg.List()->GetItemImage(0), 1);
    EXPECT_EQ(dlg.List()->GetItemImage(2), 4);
    EXPECT_EQ(dlg.List()->columnWidth(1), 50); // the first entry has four characters
    EXPECT_EQ(dlg.geometry(), QRect(100, 200, 80, 84));
    dlg.reject();

    // Any number of entries; a first text of five characters widens the column.
    CPickListDlg many(host, nullptr);
    for (int i = 0; i < 150; ++i)
        many.AddEntry(0x21, QString::number(70000 + i), 0x40);
    many.SetCallContext(QRect(100, 200, 80, 30), 30, "");
    many.show();
    EXPECT_EQ(many.List()->GetItemCount(), 150);
    EXPECT_EQ(many.List()->columnWidth(1), 70);
    EXPECT_EQ(many.geometry(), QRect(110, 210, 94, 84)); // list mode
    many.reject();

    CPickListDlg large(host, nullptr);
    large.SetCallContext(QRect(100, 200, 80, 30), 32, "");
    EXPECT_EQ(large.PlacementRect(), QRect(100, 220, 80, 84));
    EXPECT_EQ(CPickListDlg::ImageOf(1), -1);
    EXPECT_EQ(CPickListDlg::ImageOf(17), 1);
    EXPECT_EQ(CPickListDlg::ImageOf(0x40), 0);
}

TEST_F(PickListTest, ADoubleClickActsByOwnStatusAndEndsTheList) {
    host.context.systemType = 103;
    host.context.ownNumber = "100";
    CPickListDlg dlg(host, nullptr);
    dlg.AddEntry(0x31, "5001", 18);
    dlg.AddEntry(0x31, "5002", 0x40);
    dlg.SetCallContext(QRect(0, 0, 80, 30), 31, "");
    dlg.show();
    dlg.OnRowActivated(-1); // no row: nothing
    EXPECT_TRUE(host.Sent().empty());
    EXPECT_TRUE(dlg.isVisible());
    dlg.OnRowActivated(0); // ringing, console idle: feature event, make-call, no dial text
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[0], Hex("92 00 00 01 AA 00 00"));
    EXPECT_EQ(host.Sent()[1], Hex("49 28 00 0D 00 00 01 AA 00 00 00 31 04 35 30 30 31"));
    EXPECT_TRUE(host.log.isEmpty());

    // In a call, a busy entry: nothing sent, the list still ends.
    host.myStatus = 0x44;
    CPickListDlg busy(host, nullptr);
    busy.AddEntry(0x31, "5003", 16);
    busy.AddEntry(0x31, "5002", 0x40);
    busy.SetCallContext(QRect(0, 0, 80, 30), 31, "");
    busy.show();
    busy.OnRowActivated(0);
    EXPECT_FALSE(busy.isVisible());
    EXPECT_EQ(host.Sent().size(), 2u);
    // ... an idle one: the transfer key, make-call, the number into the dial entry.
    CPickListDlg idle(host, nullptr);
    idle.AddEntry(0x31, "5002", 0x40);
    idle.SetCallContext(QRect(0, 0, 80, 30), 31, "");
    idle.show();
    idle.OnRowActivated(0);
    EXPECT_EQ(host.Sent().size(), 4u);
    EXPECT_EQ(host.log, QStringList({"dial 5002"}));
}

TEST_F(PickListTest, LeavingWithThePointerClosesItWithoutARequest) {
    CPickListDlg dlg(host, nullptr);
    dlg.AddEntry(0x31, "5001", 0x40);
    dlg.SetCallContext(QRect(300, 300, 80, 30), 31, "");
    dlg.show();
    const QPointF inside(10, 10), outside(-50, -50);
    QMouseEvent moveIn(QEvent::MouseMove, inside, dlg.mapToGlobal(inside), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.List()->viewport(), &moveIn);
    EXPECT_TRUE(dlg.isVisible());
    QMouseEvent moveOut(QEvent::MouseMove, outside, dlg.mapToGlobal(outside), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.List()->viewport(), &moveOut);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(host.Sent().empty());
}

} // namespace informtest
