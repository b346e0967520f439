// The protocol trace view and its log file: the category filter, the receive switch, the file
// kept while "Trace Save" is on, its name and its restart, and the frame as every writer's sink.

#include "testenv.h"

#include "common/framesettings.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "paths/paths.h"
#include "pbxlink/gui/traceviewdlg.h"
#include "pbxlink/receive/tracelog.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <thread>

namespace traceviewtest {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Listed(const CTraceViewDlg& view) {
    QStringList lines;
    for (int i = 0; i < view.List()->count(); ++i)
        lines << view.List()->item(i)->text();
    return lines;
}

// Records what the view posts to the main window.
struct MainWindow : msg::MessageTarget {
    std::vector<uint32_t> posted;
    intptr_t onMessage(const msg::Message& m) override {
        posted.push_back(m.id);
        return 0;
    }
};

class TraceView : public ::testing::Test {
protected:
    void SetUp() override { settings.traceMask = 0xFFFF; }

    msg::ManualClockScope clock;
    CFrameSettings settings;
    MainWindow main;
};

TEST(TraceLogFile, IsNamedByTheMomentTheViewWasMade) {
    const QDateTime at(QDate(2011, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(CTraceLogFile::FileNameFor(at), "20110307090503.log");
    EXPECT_EQ(CTraceLogFile::Folder(), QDir(paths::dataDir()).filePath("data"));
    EXPECT_TRUE(QDir(CTraceLogFile::Folder()).exists());
}

TEST(TraceLogFile, StartsAgainEmptyOncePastThreeMillionBytes) {
    const QString path = QDir(CTraceLogFile::Folder()).filePath("restart.log");
    CTraceLogFile log;
    ASSERT_TRUE(log.Open(path));
    // Exactly 3,000,000 bytes is not past the limit: the next line is appended.
    log.WriteLine(QString(2999998, 'a'));
    EXPECT_EQ(log.Size(), 3000000);
    log.WriteLine("x");
    EXPECT_EQ(log.Size(), 3000003);
    // 3,000,003 bytes are: the next line starts a new file of the same name holding only it.
    log.WriteLine("first line of the new file");
    log.Flush();
    EXPECT_EQ(ReadAll(path), "first line of the new file\r\n");
    log.WriteLine("second");
    log.Close();
    EXPECT_EQ(ReadAll(path), "first line of the new file\r\nsecond\r\n");
}

TEST(TraceLogFile, OpeningEmptiesAFileOfTheSameNameAndAMissingFolderLeavesNoFile) {
    const QString path = QDir(CTraceLogFile::Folder()).filePath("again.log");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    CTraceLogFile log;
    ASSERT_TRUE(log.Open(path));
    log.Close();
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_FALSE(log.Open(QDir(CTraceLogFile::Folder()).filePath("no/such/folder.log")));
    log.WriteLine("dropped"); // no file: nothing happens
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(TraceView, ListsTheMaskedCategoriesAndSavesEveryLineWhileTraceSaveIsOn) {
    settings.traceMask = 0x020;
    settings.traceSave = 1;
    CTraceViewDlg view(settings, &main);
    ASSERT_TRUE(view.HasLogFile());
    EXPECT_TRUE(view.LogFilePath().startsWith(CTraceLogFile::Folder() + '/'));
    EXPECT_TRUE(view.LogFilePath().endsWith(".log"));
    view.show();
    CTraceViewDlg::TraceOut(&view, 0x200, "system line");
    CTraceViewDlg::TraceOut(&view, 0x020, "log-on line");
    EXPECT_EQ(Listed(view), QStringList{"log-on line"});
    // The file gets its lines within a second, without the view being closed.
    EXPECT_EQ(ReadAll(view.LogFilePath()), "");
    clock.clock.advance(CTraceViewDlg::kFlushMs);
    EXPECT_EQ(ReadAll(view.LogFilePath()), "system line\r\nlog-on line\r\n");

    // "Trace Save" off: listed, not kept.
    settings.traceSave = 0;
    CTraceViewDlg::TraceOut(&view, 0x020, "not kept");
    clock.clock.advance(CTraceViewDlg::kFlushMs);
    EXPECT_EQ(ReadAll(view.LogFilePath()), "system line\r\nlog-on line\r\n");
    EXPECT_EQ(Listed(view).size(), 2);
}

TEST_F(TraceView, StopReceiveHoldsTheListAndAHiddenViewListsNothing) {
    settings.traceSave = 1;
    CTraceViewDlg view(settings, &main);
    view.show();
    CTraceViewDlg::TraceOut(&view, 0x001, "one");
    EXPECT_EQ(view.ReceiveButton()->text(), "Stop Receive");
    view.ReceiveButton()->click();
    EXPECT_FALSE(view.IsReceiving());
    EXPECT_EQ(view.ReceiveButton()->text(), "Receive Data");
    CTraceViewDlg::TraceOut(&view, 0x001, "two");
    view.ReceiveButton()->click();
    EXPECT_EQ(view.ReceiveButton()->text(), "Stop Receive");
    CTraceViewDlg::TraceOut(&view, 0x001, "three");
    EXPECT_EQ(Listed(view), (QStringList{"one", "three"}));
    view.hide();
    CTraceViewDlg::TraceOut(&view, 0x001, "four");
    EXPECT_EQ(Listed(view).size(), 2);
    view.ClearButton()->click();
    EXPECT_EQ(view.List()->count(), 0);
    // Every line went to the file, listed or not.
    view.LogFile().Flush();
    EXPECT_EQ(ReadAll(view.LogFilePath()), "one\r\ntwo\r\nthree\r\nfour\r\n");
    CTraceViewDlg::TraceOut(nullptr, 0x001, "no view: dropped");
}

TEST_F(TraceView, ClosingAsksTheMainWindowAndTheListFillsTheWindowAboveTheButtons) {
    CTraceViewDlg view(settings, &main);
    view.show();
    EXPECT_FALSE(view.close()); // the frame destroys it, not the close box
    view.reject();              // Escape
    // Its own close button, for a window system that draws no close box.
    ASSERT_NE(view.CloseButton(), nullptr);
    view.CloseButton()->click();
    msg::dispatchPosted();
    EXPECT_EQ(main.posted, std::vector<uint32_t>(3, msg::WM_TRACEVIEW_CLOSE));
    EXPECT_TRUE(view.isVisible());

    view.resize(500, 300);
    EXPECT_EQ(view.List()->geometry(), QRect(0, 0, 500, 270));
    EXPECT_EQ(view.ClearButton()->x(), 0);
    EXPECT_EQ(view.ReceiveButton()->geometry().right(), 499);
    // The close button stands left of the receive button, clear of both other buttons.
    const QRect close = view.CloseButton()->geometry();
    EXPECT_LT(close.right(), view.ReceiveButton()->x());
    EXPECT_GT(close.x(), view.ClearButton()->geometry().right());
    for (const QPushButton* b : {view.ClearButton(), view.ReceiveButton(), view.CloseButton()}) {
        EXPECT_GE(b->y(), 270);
        EXPECT_LE(b->geometry().bottom(), 299);
        EXPECT_TRUE(b->isVisible());
    }
}

TEST_F(TraceView, ListKeepsTheNewestLines) {
    CTraceViewDlg view(settings, &main);
    view.show();
    for (int i = 0; i < CTraceViewDlg::kMaxListLines + 5; ++i)
        view.OnTraceLine(0x040, QString::number(i));
    ASSERT_EQ(view.List()->count(), CTraceViewDlg::kMaxListLines);
    EXPECT_EQ(view.List()->item(0)->text(), "5");
    // One scroll after the burst brings the newest lines into sight.
    msg::dispatchPosted();
    const QListWidgetItem* last = view.List()->item(view.List()->count() - 1);
    EXPECT_TRUE(view.List()->viewport()->rect().intersects(view.List()->visualItemRect(last)));
}

class FrameTrace : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    msg::ManualClockScope clock;
    CQVNApp app;
};

TEST_F(FrameTrace, TheFrameIsTheSinkAndLinesFromOtherThreadsArrivePosted) {
    CMainFrame frame(app);
    // No view, or one that neither shows nor keeps lines: no sink, so no line is built.
    EXPECT_EQ(frame.TraceSink(), nullptr);
    frame.Trace(0x040, "before any view: dropped");
    frame.CreateTraceView();
    CTraceViewDlg* view = frame.TraceView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible()); // made hidden
    EXPECT_EQ(frame.TraceSink(), nullptr);
    frame.Settings().traceSave = 1;
    EXPECT_EQ(frame.TraceSink(), &frame);
    frame.Settings().traceSave = 0;
    // No "Trace Packet Options" stored: every category.
    EXPECT_EQ(frame.Settings().traceMask, 0xFFFF);
    frame.ShowTraceView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(frame.TraceSink(), &frame);
    std::thread([&frame] { EXPECT_EQ(frame.TraceSink(), &frame); }).join();
    frame.Trace(0x040, "gui thread");
    std::thread worker([&frame] { frame.Trace(0x040, "worker thread"); });
    worker.join();
    EXPECT_EQ(Listed(*view), QStringList{"gui thread"});
    msg::dispatchPosted();
    EXPECT_EQ(Listed(*view), (QStringList{"gui thread", "worker thread"}));
}

TEST_F(FrameTrace, TheOperatorsCloseDestroysTheViewAndTheNextShowMakesANewOne) {
    CMainFrame frame(app);
    frame.ShowTraceView();
    ASSERT_NE(frame.TraceView(), nullptr);
    frame.TraceView()->close();
    msg::dispatchPosted();
    EXPECT_EQ(frame.TraceView(), nullptr);
    frame.Trace(0x040, "no view: dropped");
    frame.ShowTraceView();
    ASSERT_NE(frame.TraceView(), nullptr);
    EXPECT_TRUE(frame.TraceView()->isVisible());
    EXPECT_TRUE(frame.TraceView()->HasLogFile());
}

} // namespace traceviewtest
