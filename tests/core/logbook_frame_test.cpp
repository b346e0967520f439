// The main frame's side of the log book: its pane made by the template with the document, the
// outer and the inner form in their registry slots, the border around the inner form, and the
// menu strip's Print and Page Setup commands reaching the log book's printer.

#include "calllog/gui/logbooksubview.h"
#include "calllog/gui/logbookview.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "framefixture.h"
#include "msg/messages.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/modal.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <gtest/gtest.h>

namespace logbookframetest {

class LogBookFrame : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        OpenPanes({wnd::kFrameLogBook});
    }
};

TEST_F(LogBookFrame, ThePaneHoldsTheLogBookInItsSlots) {
    auto* view = dynamic_cast<CLogBookView*>(frame.GetView(wnd::kViewLogBook));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame.GetView(wnd::kViewLogBookSub), &view->SubView());
    EXPECT_NE(frame.GetDoc(wnd::kDocLogBook), nullptr);
    ASSERT_NE(frame.GetFrame(wnd::kFrameLogBook), nullptr);
    // The session's call log reaches the window's list.
    EXPECT_EQ(frame.Session().Windows().LogList(), &view->SubView());

    // The border's frames at 0, 1, 6, 7 and 10 pixels in; the inner form starts 2 pixels inside
    // the last.
    view->PlaceSubView(700, 500);
    view->resize(700, 500);
    EXPECT_EQ(view->SubView().geometry(), QRect(12, 12, 674, 474));
    const QImage border = view->grab().toImage();
    const QColor face(227, 225, 218);
    const QColor expected[] = {
        QColor(50, 48, 49), Qt::white, face, face, face, face, Qt::white, Qt::white, face, face,
        QColor(0x969696),   face};
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(border.pixelColor(x, 100), expected[x]) << x;

    // The frame's templates closed, the slots are empty again.
    for (auto& t : templates)
        t->CloseAllDocuments();
    EXPECT_EQ(frame.GetView(wnd::kViewLogBookSub), nullptr);
    EXPECT_EQ(frame.GetView(wnd::kViewLogBook), nullptr);
    EXPECT_EQ(frame.GetDoc(wnd::kDocLogBook), nullptr);
}

TEST_F(LogBookFrame, PrintAndPageSetupOfTheMenuStripReachTheLogBooksPrinter) {
    CFrameCommandHost host(frame);
    QStringList dialogs;
    modal::AnswerScope cancel([&](QDialog& d) {
        if (qobject_cast<QPrintDialog*>(&d))
            dialogs << "print";
        else if (qobject_cast<QPageSetupDialog*>(&d))
            dialogs << "page";
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(RunCommand(host, cmd::kPrint));
    EXPECT_TRUE(RunCommand(host, cmd::kPageSetup));
    EXPECT_EQ(dialogs, (QStringList{"print", "page"}));
}

} // namespace logbookframetest
