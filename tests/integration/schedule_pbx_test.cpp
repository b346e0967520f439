// The automatic schedule import of a logged-on console against the test PBX over loopback: a
// calendar folder holding a time zone made to stall the calendar code and 2,000 meetings of
// today, over a phone book of 20,000 entries, imported while the PBX asks the console for its
// state. The session's timers run on the manual clock, the network is real.

#include "boxrecorder.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "common/sessiontimers.h"
#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/gui/converterui.h"
#include "msg/messages.h"
#include "session/session.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace schedulepbxtest {

using namespace linktest;

constexpr int kEntries = 20000;
constexpr int kMeetings = 2000;

class SchedulePbx : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::resetProfile();
        ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 97, {}));
        frame = std::make_unique<CMainFrame>(app);
        const QString book = testenv::root() + "/schedule-pbx.mdb";
        QFile::remove(book);
        CFrameSettings& s = frame->Settings();
        s.pbxAddress = pbx.Address();
        s.pbxPort = pbx.ConsolePort();
        s.consoleNumber = "2000";
        s.systemType = 16;
        ASSERT_TRUE(frame->Directory().Open(book));
        db::Database& db = *frame->Directory().QvnDatabase();
        db::Transaction t(db);
        for (int i = 0; i < kEntries; ++i)
            db.execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME) VALUES (?, ?)",
                       {QString("First%1").arg(i), QString("Last%1").arg(i)});
        t.commit();
        msg::sendMessage(frame.get(), msg::WM_LOGON);
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(PumpUntil([&] { return frame->Session().IsLoggedOn(); }));
    }
    void TearDown() override {
        frame->Directory().Close();
        frame.reset();
    }

    // The calendar folder Mail\Calendar of a store of the test's own, named as the automatic
    // import's folder.
    QString CalendarFolder() {
        const QString dir = store.path() + "/Mail/Calendar";
        QDir().mkpath(dir);
        store::ContactStore::MarkFolder(dir, store::FolderKind::Calendar);
        store::WriteQvnIni("Contact Store", "Root", store.path());
        store::WriteQvnIni("Outlook Auto Schedule", "Path", "Mail\\Calendar");
        return dir;
    }
    static void Write(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString Column(const char* column, int entry) {
        return frame->Directory()
            .QvnDatabase()
            ->scalar(QString("SELECT %1 FROM PhoneBook WHERE FIRSTNAME = ?").arg(column),
                     {QString("First%1").arg(entry)})
            .toString();
    }

    msg::ManualClockScope clock; // before the frame: the session's timers run on it
    TestPbxSession pbx;
    testenv::BoxRecorder boxes;
    QTemporaryDir store;
    CQVNApp app;
    std::unique_ptr<CMainFrame> frame;
};

QByteArray Calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

TEST_F(SchedulePbx, TheConsoleAnswersThePbxWhileTheImportRuns) {
    const QString folder = CalendarFolder();
    const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
    // A zone of a hundred observances from 1601, each a change on every day of January, for a
    // meeting of entry 0: the calendar code would expand it for minutes.
    QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Z\r\n";
    for (int i = 0; i < 100; ++i)
        zone += "BEGIN:STANDARD\r\nDTSTART:16010101T0000" +
                QByteArray::number(i % 60).rightJustified(2, '0') +
                "\r\nRRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=MO,TU,WE,TH,FR,SA,SU\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
    Write(folder + "/zone.ics",
          Calendar(zone + "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Z:" + today +
                   "T080000\r\nDTEND;TZID=Z:" + today +
                   "T083000\r\nSUMMARY:Zoned\r\nATTENDEE;CN=First0 Last0:mailto:f@x\r\n"
                   "END:VEVENT\r\n"));
    // The meetings, a hundred a file, meeting n naming entry n.
    for (int file = 0; file < kMeetings / 100; ++file) {
        QByteArray events;
        for (int n = file * 100; n < (file + 1) * 100; ++n)
            events += "BEGIN:VEVENT\r\nUID:m" + QByteArray::number(n) + "\r\nDTSTART:" + today +
                      "T090000\r\nDTEND:" + today + "T100000\r\nSUMMARY:Meeting " +
                      QByteArray::number(n) + "\r\nATTENDEE;CN=First" + QByteArray::number(n) +
                      " Last" + QByteArray::number(n) + ":mailto:m@x\r\nEND:VEVENT\r\n";
        Write(folder + QString("/meetings%1.ics").arg(file), Calendar(events));
    }

    CExchangeCommands& exchange = frame->Exchange();
    exchange.AutoImportSchedule();
    // The import goes on behind the progress window while the console answers the PBX.
    EXPECT_TRUE(exchange.IsScheduleImportBusy());
    int answeredWhileBusy = 0;
    for (size_t ping = 1; ping <= 3; ++ping) {
        const size_t before = pbx.CountReceived(pbxsim::logon::LOG_STATE_REQ);
        pbx.sim->SendPayload(pbx.pbx.LogOnState());
        ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_STATE_REQ, before + 1)) << ping;
        answeredWhileBusy += exchange.IsScheduleImportBusy();
    }
    EXPECT_GE(answeredWhileBusy, 1);
    ASSERT_TRUE(PumpUntil([&] {
        msg::dispatchPosted();
        return !exchange.IsScheduleImportBusy();
    }));

    const QString date = exchange::StoredDate(QDate::currentDate());
    EXPECT_EQ(Column("SCHEDULEMEMO", 7), "09:00 ~ 10:00 => Meeting 7\r\n");
    EXPECT_EQ(Column("SCHEDULEDATE", 7), date);
    // The zone was refused: only entry 0's ordinary meeting, and the zoned one counted.
    EXPECT_EQ(Column("SCHEDULEMEMO", 0), "09:00 ~ 10:00 => Meeting 0\r\n");
    EXPECT_EQ(Column("SCHEDULEMEMO", kEntries - 1), " ");
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].startsWith("1 appointment")) << boxes.boxes[0].toStdString();
}

} // namespace schedulepbxtest
