// Sending through the exported interface: the composer's checks, the modem session against a
// scripted modem, and the send queue with its worker.
#include "fakeserialdevice.h"
#include "gsmfakes.h"
#include "testdeadline.h"

#include "mobrel/gsm_sms_layer.h"
#include "mobrel/mobrelstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace layersendtest {

using mobrel::CMobrelState;
using serialtest::FakeSerialDevice;

constexpr int kPort = 3;

// The commands of a message's session up to its first "AT+CMGS".
QStringList SessionStart() {
    return {"AT", "AT", "AT", "AT", "ATE0", "AT+CMEE=1", "AT+CMGF=0"};
}

class LayerSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modem.IsReady());
        QCoreApplication::setOrganizationName("Tarvo Test");
        QCoreApplication::setApplicationName("mobrel-send");
        serialtest::RoutePort(kPort, modem.DevicePath());
        State().SetTiming(mobreltest::FastTiming());
        State().SetPrompt(&prompt);
        layer.SetParentApplication(QCoreApplication::instance());
        EXPECT_EQ(layer.SetComPort(kPort, 19200), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(State().WaitUntilIdle(testenv::DeadlineMs()));
        State().SetPrompt(nullptr);
    }
    static CMobrelState& State() { return CMobrelState::Instance(); }
    // The modem's log once it holds count commands: the session's last command awaits no
    // reply, so it may still be on its way when the send returns.
    QStringList LogOf(int count) const {
        EXPECT_TRUE(modem.WaitForLog(count));
        return modem.Log();
    }
    // The PDUs the modem received, without their "PDU:" mark.
    QStringList Pdus() const {
        QStringList pdus;
        for (const QString& line : modem.Log())
            if (line.startsWith("PDU:"))
                pdus << line.mid(4);
        return pdus;
    }

    FakeSerialDevice modem{serialtest::GsmModem()};
    mobreltest::RecordingPrompt prompt;
    CGSM_SMS_LAYER layer;
};

TEST_F(LayerSend, OneMessageFollowsTheFullCommandOrder) {
    EXPECT_EQ(layer.ProcessSendMessage("0123456789", "abc"), 0);
    EXPECT_EQ(LogOf(10), SessionStart() << "AT+CMGS=16"
                                        << "PDU:11000A81103254769800000B0361F118"
                                        << "AT+SEND");
    EXPECT_TRUE(prompt.alerts.empty());
    // The temporary files are gone; the folders stay.
    const QString newbox = State().Folders().newbox;
    EXPECT_TRUE(newbox.endsWith("/Newbox/"));
    EXPECT_TRUE(QDir(newbox).exists());
    EXPECT_TRUE(QDir(newbox).entryList(QDir::Files).isEmpty());
}

TEST_F(LayerSend, WithoutHostTheSendUsesTheCurrentFolderAndLeavesNothing) {
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    layer.SetParentApplication(nullptr);
    const int result = layer.ProcessSendMessage("0123456789", QString(200, u'a'));
    QDir::setCurrent(before);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Pdus().size(), 2);
    // Nothing is left behind, and no folder is made.
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(LayerSend, ComposerChecksComeBeforeTheModem) {
    struct Case {
        QString number;
        QString text;
        int result;
    };
    const Case cases[] = {
        {"", "a", 1},
        {"+" + QString(21, u'1'), "a", 2},
        {QString(21, u'1'), "a", 3},
        {"1", QString(153 * 21, u'a'), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer.ProcessSendMessage(c.number, c.text), c.result) << c.number.size();
    EXPECT_TRUE(modem.Log().isEmpty());
}

TEST_F(LayerSend, NumberLimitsCountEveryCharacterAndTheDestinationKeepsDigits) {
    EXPECT_EQ(layer.ProcessSendMessage("+" + QString(20, u'1'), "a"), 0);
    EXPECT_EQ(layer.ProcessSendMessage("123-456 789", "a"), 0);
    const QStringList pdus = Pdus();
    ASSERT_EQ(pdus.size(), 2);
    EXPECT_TRUE(pdus[0].startsWith("110014911111111111111111111100000B01"))
        << pdus[0].toStdString();
    EXPECT_TRUE(pdus[1].startsWith("1100098121436587F900000B01")) << pdus[1].toStdString();
}

TEST_F(LayerSend, SegmentsGoInOrderAndConsecutiveLongMessagesCarryTheirOwnReferences) {
    // A phone joins parts by sender, reference and total: two long messages in a row to one
    // phone must not share a reference. A short one between them takes none.
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(153 * 2 + 1, u'a')), 0);
    EXPECT_EQ(layer.ProcessSendMessage("1", "short"), 0);
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(153 * 2 + 1, u'b')), 0);
    QStringList pdus = Pdus();
    ASSERT_EQ(pdus.size(), 7);
    pdus.removeAt(3);
    // The header follows first octet, reference, address "1", protocol, coding, validity and
    // length: 05 00 03, the reference, the total and the sequence number.
    const auto reference = [&](int i) {
        return pdus[i].mid(24, 2).toInt(nullptr, 16);
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pdus[i].mid(18, 6), "050003") << i;
        EXPECT_EQ(pdus[i].mid(26, 4), QString("030%1").arg(i % 3 + 1)) << i;
        EXPECT_EQ(reference(i), reference(i / 3 * 3)) << i;
    }
    EXPECT_EQ(reference(3), (reference(0) + 1) % 256);
    EXPECT_EQ(modem.Log().filter("AT+CMGS=").size(), 7);
    EXPECT_EQ(modem.Log().filter("AT+CMGS=")[0], "AT+CMGS=149");
    EXPECT_EQ(modem.Log().filter("AT+CMGS=")[2], "AT+CMGS=16");
}

TEST_F(LayerSend, ElevenToTwentySegmentsFailAfterTheSessionHasBegun) {
    for (const int segments : {11, 20}) {
        const int before = modem.Log().size();
        EXPECT_EQ(layer.ProcessSendMessage("1", QString(153 * segments, u'a')), 6);
        EXPECT_EQ(LogOf(before + 8).mid(before), SessionStart() << "AT+SEND");
    }
}

TEST_F(LayerSend, ModemAnsweringOnlyInTheThirdRoundIsUsed) {
    // Rounds: three bare "AT"s, then the one that counts; it gets "ERROR" until round n.
    auto firstOkRound = [this](int round) {
        auto ats = std::make_shared<int>(0);
        auto good = serialtest::GsmModem();
        modem.SetScript([=](const QByteArray& command) -> QByteArray {
            if (command != "AT")
                return good(command);
            const int n = ++*ats;
            if (n % 4)
                return "";
            return n / 4 >= round ? "\r\nOK\r\n" : "\r\nERROR\r\n";
        });
    };
    firstOkRound(3);
    EXPECT_EQ(layer.ProcessSendMessage("1", "a"), 0);
    EXPECT_EQ(modem.Log().filter(QRegularExpression("^AT$")).size(), 12);

    const int before = LogOf(18).size();
    firstOkRound(4);
    EXPECT_EQ(layer.ProcessSendMessage("1", "a"), 6);
    const QStringList session = LogOf(before + 18).mid(before);
    EXPECT_EQ(session.filter(QRegularExpression("^AT$")).size(), 16);
    EXPECT_EQ(session.mid(16), QStringList({"AT+SEND", "AT+SEND"}));
    // The answers to the bare "AT" show no alert.
    EXPECT_TRUE(prompt.alerts.empty());
}

TEST_F(LayerSend, SilentModemIsGivenUpAfterTheFirstRound) {
    mobrel::GsmTiming timing = mobreltest::FastTiming();
    timing.silenceMs = 200;
    State().SetTiming(timing);
    modem.SetScript([](const QByteArray&) { return QByteArray(); });
    EXPECT_EQ(layer.ProcessSendMessage("1", "a"), 6);
    EXPECT_EQ(LogOf(6), QStringList({"AT", "AT", "AT", "AT", "AT+SEND", "AT+SEND"}));
    State().SetTiming(mobreltest::FastTiming());
}

TEST_F(LayerSend, ModeThatCannotBeSetFailsTheMessage) {
    auto good = serialtest::GsmModem();
    modem.SetScript([good](const QByteArray& command) -> QByteArray {
        return command == "AT+CMGF=0" ? "\r\nERROR\r\n" : good(command);
    });
    EXPECT_EQ(layer.ProcessSendMessage("1", "a"), 6);
    EXPECT_EQ(LogOf(8), SessionStart() << "AT+SEND");
    ASSERT_EQ(prompt.alerts.size(), 1u);
    EXPECT_EQ(prompt.alerts[0].first, "AT+CMGF=0\r");
}

TEST_F(LayerSend, PortThatCannotOpenFailsWithoutACommand) {
    serialtest::RoutePort(9, "/nonexistent/modem");
    layer.SetComPort(9, 19200);
    EXPECT_EQ(layer.ProcessSendMessage("1", "a"), 6);
    EXPECT_EQ(Send_GSM_SMS_To_Tech("1", "a"), 0);
    EXPECT_TRUE(modem.Log().isEmpty());
}

// The first segment's "AT+CMGS" fails the given number of times.
class SegmentRetry : public LayerSend {
protected:
    void FailFirstSegment(int failures) {
        auto left = std::make_shared<int>(failures);
        auto good = serialtest::GsmModem();
        modem.SetScript([=](const QByteArray& command) -> QByteArray {
            if (command.startsWith("AT+CMGS=") && *left > 0) {
                --*left;
                return "\r\n+CMS ERROR: 500\r\n";
            }
            return good(command);
        });
    }
};

TEST_F(SegmentRetry, SecondTryNeedsNoQuestion) {
    FailFirstSegment(1);
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(200, u'a')), 0);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_EQ(Pdus().size(), 2);
}

TEST_F(SegmentRetry, NoAfterTwoFailuresLeavesTheLaterSegmentsUnsent) {
    FailFirstSegment(2);
    prompt.answers = {false};
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(200, u'a')), 6);
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_TRUE(Pdus().isEmpty());
    EXPECT_EQ(modem.Log().filter("AT+CMGS=").size(), 2);
    EXPECT_EQ(LogOf(10).back(), "AT+SEND");
    EXPECT_EQ(prompt.alerts.size(), 2u);
}

TEST_F(SegmentRetry, YesSendsTheSegmentAThirdTime) {
    FailFirstSegment(2);
    prompt.answers = {true};
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(200, u'a')), 0);
    EXPECT_EQ(Pdus().size(), 2);
    FailFirstSegment(3);
    prompt.answers = {true, true};
    EXPECT_EQ(layer.ProcessSendMessage("1", QString(200, u'a')), 6);
    EXPECT_EQ(prompt.asked, 2);
}

TEST_F(LayerSend, QueuedNumbersAreSentInOrderByOneWorker) {
    const int workers = State().WorkersStarted();
    {
        // While a send holds the library, queueing returns at once and nothing goes out.
        std::lock_guard busy(State().SendLock());
        EXPECT_EQ(layer.SendSMSMessage(QStringList{"111", "222", "333"}, "hi"), 0);
        EXPECT_TRUE(modem.Log().isEmpty());
    }
    ASSERT_TRUE(State().WaitUntilIdle(testenv::DeadlineMs()));
    EXPECT_EQ(State().WorkersStarted(), workers + 1);
    const QStringList pdus = Pdus();
    ASSERT_EQ(pdus.size(), 3);
    EXPECT_TRUE(pdus[0].startsWith("1100038111F1"));
    EXPECT_TRUE(pdus[1].startsWith("1100038122F2"));
    EXPECT_TRUE(pdus[2].startsWith("1100038133F3"));

    // The queue is empty and the worker gone: the next message starts a new one.
    EXPECT_EQ(layer.SendSMSMessage(QString("444"), QString("again")), 0);
    ASSERT_TRUE(State().WaitUntilIdle(testenv::DeadlineMs()));
    EXPECT_EQ(State().WorkersStarted(), workers + 2);
    ASSERT_EQ(Pdus().size(), 4);
    EXPECT_TRUE(Pdus()[3].startsWith("1100038144F4"));
}

TEST_F(LayerSend, LayersShareOneStateAndTheEntryPointsAnswerAsDocumented) {
    CGSM_SMS_LAYER other;
    EXPECT_EQ(other.SetComPort(4, 9600), 1);
    EXPECT_EQ(State().Port(), 4);
    EXPECT_EQ(State().Baud(), 9600u);
    EXPECT_EQ(Start_SMS_dll(), 0);
    EXPECT_EQ(Send_GSM_SMS_To_Tech(nullptr, nullptr), 0); // empty number: nothing sent
    other.SetComPort(kPort, 19200);
    EXPECT_EQ(Send_GSM_SMS_To_Tech("0123456789", "abc"), 0);
    EXPECT_EQ(Pdus(), QStringList{"11000A81103254769800000B0361F118"});
}

} // namespace layersendtest

namespace layersendtest {

TEST(LibraryStop, UnloadEndsASendInProgressAtOnce) {
    FakeSerialDevice modem{serialtest::GsmModem()};
    ASSERT_TRUE(modem.IsReady());
    QCoreApplication::setOrganizationName("Tarvo Test");
    QCoreApplication::setApplicationName("mobrel-stop");
    serialtest::RoutePort(kPort, modem.DevicePath());
    modem.SetScript([](const QByteArray&) { return QByteArray(); });
    QElapsedTimer elapsed;
    constexpr int kNeverMs = 60000; // no reply and no session end in the test's time
    {
        CMobrelState state;
        mobrel::GsmTiming timing = mobreltest::FastTiming();
        timing.silenceMs = kNeverMs;
        timing.endSessionMs = kNeverMs;
        state.SetTiming(timing);
        state.SetComPort(kPort, 19200);
        state.Enqueue({"1", "2"}, "a");
        // The worker now waits for the reply to the fourth "AT", which never comes.
        ASSERT_TRUE(modem.WaitForLog(4));
        elapsed.start();
    }
    EXPECT_LT(elapsed.elapsed(), kNeverMs / 2); // the stop does not wait for the reply
}

} // namespace layersendtest
