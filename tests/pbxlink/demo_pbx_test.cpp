// The test PBX of the demo (pbxsim as scripts/run starts it) answers the console's feature
// requests: each request as the console's builders make it gets an answer that the console's
// reply handler hands to the window that asked (own status, music, date and time,
// authorization codes, prepaid amounts, account codes); its standard input plays alarms.

#include "demopbx.h"
#include "reply_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace demopbxtest {

using namespace replytest;

struct DemoCase {
    const char* name;
    std::function<void(CMsgPacket&, const QString& console)> request;
    QStringList calls;
};

class DemoPbx : public ::testing::TestWithParam<bool> {
protected:
    bool LongId() const { return GetParam(); }
    pbxsim::LogonConfig Logon() const {
        pbxsim::LogonConfig logon;
        logon.longId = LongId();
        logon.consoleNumber = kOwnNumber.toStdString();
        return logon;
    }
    // Sends the request as the console builds it and hands every answer to the console's
    // reply handler; the calls it made, in order.
    QStringList Exchange(const DemoCase& c) {
        reqtest::FakeContext requests;
        requests.systemType = bench.ctx.systemType;
        requests.ownNumber = kOwnNumber;
        CMsgPacket packet(requests);
        c.request(packet, kOwnNumber);
        EXPECT_EQ(requests.link.sent.size(), 1u) << c.name;
        bench.ctx.log.calls.clear();
        for (const pbxsim::Bytes& sent : requests.link.sent)
            for (const pbxsim::Bytes& answer : demo.Answer(sent))
                bench.Parse(uint16_t(answer[0] << 8 | answer[1]), answer);
        return bench.ctx.log.calls;
    }

    pbxsim::DemoParts demo{Logon()};
    ReplyBench bench;
};

TEST_P(DemoPbx, AnswersTheFeatureRequestsOfTheConsole) {
    bench.ctx.systemType = LongId() ? kLongType : kShortType;
    const QString zeros = QString(16, QChar(0));
    // The NRV systems (generation 2) have no classes; the long-id reply names no code.
    const QString codeRead = LongId() ? R"(OnAuthCodeSetting(1, 0, "4321", 0, 0, 0))"
                                      : R"(OnAuthCodeSetting(1, 1, "4321", 0, 0, 0))";
    const QString written =
        LongId() ? "OnAuthCodeSetResult(1, 0, 1, 0)" : "OnAuthCodeSetResult(1, 2, 1, 0)";
    const QString refused =
        LongId() ? "OnAuthCodeSetResult(1, 0, 0, 1)" : "OnAuthCodeSetResult(1, 3, 0, 1)";
    const DemoCase cases[] = {
        {"own status",
         [](CMsgPacket& p, const QString& me) { p.ReqRingMode(me, 0, 0, QByteArray(16, 0)); },
         {"RunMyStatusDialog()"}},
        {"authorization code list",
         [](CMsgPacket& p, const QString& me) { p.ReqAuthCodeInfo(me, 0, 1); },
         {"OnAuthCodeInfo(1, 0, 0, 8, 10)"}},
        {"authorization code read",
         [](CMsgPacket& p, const QString& me) { p.ReqAuthCodeSetting(me, 0, 1, 1, "", {}); },
         {codeRead}},
        {"authorization code written",
         [](CMsgPacket& p, const QString& me) {
             p.ReqAuthCodeSetting(me, 0x10, 1, 2, "5555", QByteArray(3, 1));
         },
         {written}},
        {"authorization code with a password another code has",
         [](CMsgPacket& p, const QString& me) {
             p.ReqAuthCodeSetting(me, 0x10, 1, 3, "4321", QByteArray(3, 1));
         },
         {refused}},
        {"prepaid amount read",
         [](CMsgPacket& p, const QString& me) { p.ReqPrepaidCallInfo(me, 0, "100", "105", ""); },
         {R"(OnPrepaidCallInfo(0, "100", "105", "0"))"}},
        {"prepaid amount set",
         [](CMsgPacket& p, const QString& me) {
             p.ReqPrepaidCallInfo(me, 0x10, "100", "105", "250");
         },
         {R"(ShowMessage("#:inform_inputsuccess_prepaid_call", "#:title_inform"))"}},
        {"prepaid amount read again",
         [](CMsgPacket& p, const QString& me) { p.ReqPrepaidCallInfo(me, 0, "100", "105", ""); },
         {R"(OnPrepaidCallInfo(0, "100", "105", "250"))"}},
        {"account code",
         [](CMsgPacket& p, const QString& me) { p.ReqAccountCode(me, "4711"); },
         {R"(ShowMessage("#:inform_success_account_code", "#:title_inform"))"}},
    };
    for (const DemoCase& c : cases)
        EXPECT_EQ(Exchange(c), c.calls) << c.name;
    EXPECT_EQ(demo.codes.Code(pbxsim::CodesPbx::kSystemCodes, 2).password, "5555");
    EXPECT_EQ(demo.codes.AccountCodes(), std::vector<std::string>{"4711"});

    // Music and the clock answer a read the console asked for with their dialog.
    bench.handler.SetDialogRequested(true);
    const bool longId = LongId();
    EXPECT_EQ(Exchange({"music",
                        [longId](CMsgPacket& p, const QString& me) {
                            longId ? p.ReqBgmForZQ(me, 0, 0) : p.ReqBgm(me);
                        },
                        {}}),
              QStringList{"RunMusicDialog(0)"});
    // The channel chosen is kept: set by the programming keys, or by the long-id systems'
    // direct request, the next read reports it.
    EXPECT_EQ(Exchange({"music set",
                        [longId](CMsgPacket& p, const QString& me) {
                            longId ? p.ReqBgmForZQ(me, 0x10, 3) : p.ReqMultiPktuEvent(me, "T07503");
                        },
                        {}}),
              QStringList{});
    bench.handler.SetDialogRequested(true);
    EXPECT_EQ(Exchange({"music again",
                        [longId](CMsgPacket& p, const QString& me) {
                            longId ? p.ReqBgmForZQ(me, 0, 0) : p.ReqBgm(me);
                        },
                        {}}),
              QStringList{"RunMusicDialog(3)"});
    bench.handler.SetDialogRequested(true);
    const QStringList clock =
        Exchange({"date and time",
                  [](CMsgPacket& p, const QString& me) { p.ReqDayNightStateRead(me, 0); },
                  {}});
    ASSERT_EQ(clock.size(), 1);
    EXPECT_TRUE(clock[0].startsWith("RunDateTimeDialog(")) << clock[0].toStdString();
}

// A line of the standard input plays an alarm (code, text, slot), as the PBX reports one.
TEST_P(DemoPbx, TheAlarmCommandPlaysAnAlarm) {
    bench.ctx.systemType = LongId() ? kLongType : kShortType;
    pbxsim::CallPbx calls(pbxsim::CallConfigFor(Logon()));
    bool known = false;
    const auto messages = demo.Command(calls, "alarm 16 SMDR 3", &known);
    EXPECT_TRUE(known);
    ASSERT_EQ(messages.size(), 1u);
    bench.Parse(0x490D, messages[0]);
    EXPECT_EQ(bench.ctx.log.calls, QStringList{R"(ShowAlarm(16, "SMDR", 3))"});
    for (const char* wrong : {"alarm", "alarm x SMDR", "alarm 16 SMDR 300", "siren 1"}) {
        EXPECT_TRUE(demo.Command(calls, wrong, &known).empty()) << wrong;
        EXPECT_FALSE(known) << wrong;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DemoPbx, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LongId") : std::string("ShortId");
                         });

} // namespace demopbxtest
