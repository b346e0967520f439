// An outside call from the test PBX while the console is logged on, over the console's own UDP
// link (short identifier) and through the protocol library (long identifier): it rings into
// the call queue with the caller's number and CO line, the console answers it (the request is
// checked at the test PBX), and the PBX's following reports make it the current call and then
// take it out of the queue. No window exists.

#include "sessionpbx.h"

#include "calllog/calllogmanager.h"
#include "calllog/logviewrecordset.h"
#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "db/database.h"
#include "paths/paths.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessioncallstest {

using namespace sessionpbx;
using pbxsim::Bytes;
using pbxsim::LogonConfig;

constexpr uint16_t kLine = 2;

class CallQueueSession : public SessionPbx {
protected:
    // Family 3 over the console's own UDP link, or family 2 (long identifier) through the
    // protocol library; then the log-on and its download.
    void LogOnOver(pbxsim::Transport transport) {
        const bool udp = transport == pbxsim::Transport::Udp;
        LogonConfig config;
        config.longId = !udp;
        if (!udp)
            config.model = "WBQ 56M"; // a model of the long-identifier family
        ASSERT_NO_FATAL_FAILURE(Start(transport, udp ? 35 : 37, config, udp ? 16 : 103));
        LogOn();
        ASSERT_TRUE(LoggedOn());
    }

    void Send(const std::vector<Bytes>& payloads) {
        for (const Bytes& p : payloads)
            pbx.sim->SendPayload(p);
    }
    // The requests of one code the test PBX received.
    std::vector<Bytes> Received(uint16_t code) const {
        std::vector<Bytes> out;
        for (const Bytes& p : pbx.sim->Packets()) {
            if (pbxsim::CodeOf(p) == code)
                out.push_back(p);
        }
        return out;
    }

    // The whole call: rung, answered, made current, ended.
    void PlayOutsideCall(bool longId) {
        CCallQueue& queue = session->CallQueue();
        CCOClassManager& lines = session->COManager();
        // The log-on made the PBX's CO lines and read their names.
        ASSERT_EQ(lines.Lines().size(), 4u);
        EXPECT_EQ(lines.FindCO(kLine)->GetName(), "CO 2");

        Send(pbx.calls->RingCo(kLine, "0555123"));
        ASSERT_TRUE(PumpUntil([&] { return queue.GetList().size() == 1; }));
        ASSERT_TRUE(PumpUntil([&] { return lines.GetCOState(kLine) == 18; }));
        CQueueCall* call = queue.GetList().front().get();
        EXPECT_EQ(call->GetState(), 2);
        EXPECT_EQ(call->GetCallerNumber(), "0555123");
        EXPECT_EQ(call->GetCLI(), "0555123");
        EXPECT_EQ(call->GetPort(), kLine);
        EXPECT_TRUE(call->IsOutside());
        EXPECT_TRUE(call->HasRow());
        EXPECT_FALSE(queue.HasCurrentCall());

        // Answered: the console asks for the line; the request arrives at the test PBX.
        ASSERT_TRUE(queue.AnswerCo(kLine));
        ASSERT_TRUE(PumpUntil([&] { return !Received(0x4503).empty(); }));
        const Bytes access = Received(0x4503).front();
        const Bytes id = longId ? Bytes{0, 0, 0x2A, 0xAA} : Bytes{0x2A, 0xAA}; // "2000"
        ASSERT_EQ(access.size(), longId ? 13u : 10u);
        EXPECT_EQ(Bytes(access.begin() + 4, access.begin() + 4 + ptrdiff_t(id.size())), id);
        const size_t co = 4 + id.size() + 2; // after the sequence word
        EXPECT_EQ(access[co] << 8 | access[co + 1], kLine);

        // The PBX's answered report makes it the current call, out of the rows.
        ASSERT_TRUE(PumpUntil([&] { return queue.GetCurrentCall() == call; }));
        EXPECT_EQ(call->GetState(), 3);
        EXPECT_FALSE(call->HasRow());
        EXPECT_EQ(queue.GetList().size(), 1u);
        ASSERT_TRUE(PumpUntil([&] { return lines.GetCOState(kLine) == 16; }));

        // The caller hangs up: the call leaves the queue.
        Send(pbx.calls->EndCo(kLine));
        ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
        EXPECT_FALSE(queue.HasCurrentCall());
        ASSERT_TRUE(PumpUntil([&] { return lines.GetCOState(kLine) == 128; }));
    }
};

TEST_F(CallQueueSession, OutsideCallOverTheConsolesOwnLink) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    PlayOutsideCall(false);
}

TEST_F(CallQueueSession, OutsideCallWithTheLongIdentifierThroughTheProtocolLibrary) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Linquor));
    PlayOutsideCall(true);
}

// On these systems a ringing outside call is looked up once it is answered (or rings for this
// console's own station); the long-identifier systems look every caller up at once.
TEST_F(CallQueueSession, AnsweredCallerStoredInThePhoneBookShowsTheStoredName) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    // The program opens the database when its window is created.
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("stored-caller.mdb"));
    db::Database* database = directory.QvnDatabase();
    ASSERT_NE(database, nullptr);
    database->execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, COMPANY, MOBILEPHONE) "
                      "VALUES (?, ?, ?, ?)",
                      {QString("Ann"), QString("Smith"), QString("Acme"), QString("0555123")});

    CCallQueue& queue = session->CallQueue();
    Send(pbx.calls->RingCo(kLine, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().size() == 1; }));
    CQueueCall* call = queue.GetList().front().get();
    ASSERT_TRUE(queue.AnswerCo(kLine));
    ASSERT_TRUE(PumpUntil([&] { return queue.GetCurrentCall() == call; }));
    EXPECT_EQ(call->GetName(), "Ann Smith");
    EXPECT_EQ(call->GetCompany(), "Acme");
    Send(pbx.calls->EndCo(kLine));
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));

    // A caller the phone book does not hold stays unknown.
    Send(pbx.calls->RingCo(1, "0777"));
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().size() == 1; }));
    call = queue.GetList().front().get();
    ASSERT_TRUE(queue.AnswerCo(1));
    ASSERT_TRUE(PumpUntil([&] { return queue.GetCurrentCall() == call; }));
    EXPECT_EQ(call->GetName(), "Unknown");
}

// The call log: the whole call is one LogView row with the caller's number, the name the phone
// book holds for it, and its times; at log-off a log of 2000 rows goes to a workbook.
class CallLogSession : public CallQueueSession {
protected:
    void PlayLoggedCall(pbxsim::Transport transport) {
        const bool longId = transport == pbxsim::Transport::Linquor;
        ASSERT_NO_FATAL_FAILURE(LogOnOver(transport));
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook(longId ? "log-l.mdb" : "log.mdb"));
        db::Database& database = *directory.QvnDatabase();
        database.execute("DELETE FROM LogView");
        database.execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, MOBILEPHONE) "
                         "VALUES (?, ?, ?)",
                         {QString("Ann"), QString("Smith"), QString("0555123")});
        settings.logviewDisplay = 1;

        PlayOutsideCall(longId);
        ASSERT_TRUE(PumpUntil(
            [&] { return database.scalar("SELECT count(*) FROM LogView").toInt() == 1; }));
        EXPECT_TRUE(session->CallLogManager().OpenCalls().empty());
        CLogViewRecordSet set(database);
        set.OpenDefault();
        const LogViewRow row = set.Row();
        EXPECT_EQ(row.status, "CO-IN");
        EXPECT_EQ(row.caller, "0555123");
        EXPECT_EQ(row.callerName, "Ann Smith");
        // The long-identifier reports name the console's port; on the other systems the
        // console's number is no station of the test PBX.
        EXPECT_EQ(row.called, longId ? "QVN(2000)" : "2000");
        EXPECT_EQ(row.inOut, "I");
        EXPECT_EQ(row.extInt, "CO");
        EXPECT_EQ(row.ans, "Ans");
        EXPECT_EQ(row.date, QDate::currentDate().toString("yyyy-MM-dd"));
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(row.time).hasMatch());
        EXPECT_TRUE(QRegularExpression("^00:0\\d:\\d\\d$").match(row.duration).hasMatch());
        EXPECT_EQ(row.queueTime.size(), 5);

        // 2000 rows at log-off: exported to the savelog folder and emptied.
        {
            db::Transaction t(database);
            for (int i = 1; i < 2000; ++i)
                database.execute("INSERT INTO LogView (STATUS) VALUES ('ICM-IN')");
            t.commit();
        }
        QDir saveLog(paths::dataPath("savelog"));
        saveLog.removeRecursively(); // an earlier run's export may have the same name
        msg::sendMessage(session.get(), msg::WM_LOGOFF);
        ASSERT_TRUE(LoggedOff());
        EXPECT_EQ(database.scalar("SELECT count(*) FROM LogView").toInt(), 0);
        EXPECT_EQ(saveLog.entryList({"log*.xlsx"}, QDir::Files).size(), 1);
    }
};

TEST_F(CallLogSession, OutsideCallOverTheConsolesOwnLinkIsLogged) {
    PlayLoggedCall(pbxsim::Transport::Udp);
}

TEST_F(CallLogSession, OutsideCallWithTheLongIdentifierIsLogged) {
    PlayLoggedCall(pbxsim::Transport::Linquor);
}

TEST_F(CallQueueSession, LogOffEmptiesTheQueueAndTheLines) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    Send(pbx.calls->RingCo(1, "0777"));
    ASSERT_TRUE(PumpUntil([&] { return session->CallQueue().GetList().size() == 1; }));
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    EXPECT_TRUE(session->CallQueue().GetList().empty());
    EXPECT_TRUE(session->COManager().Lines().empty());
    EXPECT_EQ(session->COManager().GetCOCount(), 0);
}

} // namespace sessioncallstest
