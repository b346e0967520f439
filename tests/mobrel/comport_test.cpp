// The serial port and the exchange of one AT command, against a scripted modem on a
// pseudo-terminal.
#include "fakeserialdevice.h"
#include "gsmfakes.h"

#include "mobrel/gsmcomport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <climits>

namespace comporttest {

using mobrel::CGsmComPort;
using serialtest::FakeSerialDevice;

// The context holds plain pointers to pacer and prompt, so both are declared before it and outlive
// it.
class ComPort : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modem.IsReady());
        QCoreApplication::setOrganizationName("Tarvo Test");
        QCoreApplication::setApplicationName("mobrel-port");
        serialtest::RoutePort(2, modem.DevicePath());
        context.timing = mobreltest::FastTiming();
        context.pacer = &pacer;
        context.prompt = &prompt;
    }

    // The modem answers every command with reply.
    void Answer(const QByteArray& reply) {
        // The reply is captured by value because the script is called after this function has
        // returned.
        modem.SetScript([reply](const QByteArray&) { return reply; });
    }

    FakeSerialDevice modem{serialtest::GsmModem()};
    mobrel::CSendPacer pacer;
    mobreltest::RecordingPrompt prompt;
    mobrel::GsmContext context;
};

TEST_F(ComPort, PortNumberMapsToTheDeviceSettingOrTheUsbDefault) {
    // A device set for the port wins. Otherwise numbers counted from 1 become devices counted from
    // 0, so port 4 is ttyUSB3, and 0 has no device.
    EXPECT_EQ(mobrel::SerialDevicePath(2), modem.DevicePath());
    EXPECT_EQ(mobrel::SerialDevicePath(1), "/dev/ttyUSB0");
    EXPECT_EQ(mobrel::SerialDevicePath(4), "/dev/ttyUSB3");
    EXPECT_EQ(mobrel::SerialDevicePath(0), "");
}

TEST_F(ComPort, OpenKeepsTheSamePortAndRefusesAnother) {
    CGsmComPort port(context);
    EXPECT_EQ(port.SendCommand("AT\r", true), CGsmComPort::kNotOpen);
    serialtest::RoutePort(7, "/nonexistent/modem");
    // A failed open leaves the object usable: port 2 opens on the next line.
    EXPECT_FALSE(port.Open(7, 19200));
    ASSERT_TRUE(port.Open(2, 19200));
    EXPECT_TRUE(port.Open(2, 19200));
    // Asked for another port, the open one is closed and the call fails.
    EXPECT_FALSE(port.Open(3, 19200));
    EXPECT_FALSE(port.IsOpen());
    // After the refusal the same object opens again, here at another speed.
    EXPECT_TRUE(port.Open(2, 115200));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(port.SendCommand("AT\r", true), CGsmComPort::kNotOpen);
}

// An alert code of 0 is a real one, shown for a plain ERROR without a number, so "no alert" needs
// a negative value.
struct ReplyCase {
    const char* command;
    const char* reply;
    int result;
    int alertCode; // -1: no alert
};

TEST_F(ComPort, RepliesAreClassifiedInTheirOrder) {
    // The CMS codes part ways: 321 passes as success, 500 fails with an alert, and 33825 and 10001
    // fail without one. The cases share one port and one modem, so their order matters.
    const ReplyCase cases[] = {
        {"ATE0\r", "\r\nOK\r\n", CGsmComPort::kOk, -1},
        {"ATE0\r", "\r\nRING\r\n\r\nOK\r\n", CGsmComPort::kOk, -1}, // "OK" is looked at first
        {"ATE0\r", "\r\nRING\r\n", CGsmComPort::kRing, -1},
        {"ATE0\r", "\r\n+CME ERROR: 10\r\n", CGsmComPort::kCmeError, 10},
        {"AT+CMGS=16\r", "\r\n+CMS ERROR: 321\r\n", CGsmComPort::kOk, -1},
        {"AT+CMGS=16\r", "\r\n+CMS ERROR: 500\r\n", CGsmComPort::kCmsError, 500},
        {"AT+CMGS=16\r", "\r\n+CMS ERROR: 33825\r\n", CGsmComPort::kCmsError, -1},
        {"AT+CMGS=16\r", "\r\n+CMS ERROR: 10001\r\n", CGsmComPort::kCmsError, -1},
        {"ATE0\r", "\r\n+EXT ERROR: 3\r\n", CGsmComPort::kExtError, 3},
        {"ATE0\r", "\r\nERROR\r\n", CGsmComPort::kError, 0},
        {"AT\r", "\r\nERROR\r\n", CGsmComPort::kError, -1}, // the first "AT" shows nothing
        // Last: after the prompt the modem takes data up to Ctrl-Z.
        {"AT+CMGS=16\r", "\r\n> ", CGsmComPort::kPrompt, -1},
    };
    CGsmComPort port(context);
    ASSERT_TRUE(port.Open(2, 19200));
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " -> " + c.reply);
        // The prompt keeps what earlier cases recorded; without this the count below would include
        // their alerts.
        prompt.alerts.clear();
        Answer(c.reply);
        EXPECT_EQ(port.SendCommand(c.command, true), c.result);
        if (c.alertCode < 0) {
            EXPECT_TRUE(prompt.alerts.empty());
        } else {
            ASSERT_EQ(prompt.alerts.size(), 1u);
            EXPECT_EQ(prompt.alerts[0].first, c.command);
            EXPECT_EQ(prompt.alerts[0].second, c.alertCode);
        }
    }
}

TEST_F(ComPort, EchoedCommandIsCutFromTheLastReply) {
    CGsmComPort port(context);
    ASSERT_TRUE(port.Open(2, 19200));
    Answer("AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    EXPECT_EQ(port.SendCommand("AT+CSQ\r", true), CGsmComPort::kOk);
    // The echo up to its carriage return is gone, and so is the line end after OK.
    EXPECT_EQ(port.LastReply(), "\r\n+CSQ: 20,99\r\n\r\nOK");
    // The next command starts with an empty last reply.
    Answer("");
    // With false the call does not wait for an answer, so a silent modem still gives kOk; with
    // true it would end in kSilence.
    EXPECT_EQ(port.SendCommand("AT+SEND\r", false), CGsmComPort::kOk);
    EXPECT_TRUE(port.LastReply().isEmpty());
    // Nothing waited for the modem, so it may not have read the second command yet; reading the
    // log at once would be a race.
    ASSERT_TRUE(modem.WaitForLog(2));
    EXPECT_EQ(modem.Log(), QStringList({"AT+CSQ", "AT+SEND"}));
}

TEST_F(ComPort, ReplyThatNeverEndsFailsAfterTheSilenceTime) {
    CGsmComPort port(context);
    ASSERT_TRUE(port.Open(2, 19200));
    // Data first, then nothing: the silence counts from the last bytes.
    Answer("\r\n+CSQ: 20,99\r\n");
    // The fast timings still allow 5000 ms of silence; 200 keeps the wait short.
    context.timing.silenceMs = 200;
    EXPECT_EQ(port.SendCommand("AT+CSQ\r", true), CGsmComPort::kSilence);
}

TEST_F(ComPort, SilentModemGivesUpAfterTheSilenceTime) {
    CGsmComPort port(context);
    ASSERT_TRUE(port.Open(2, 19200));
    Answer("");
    context.timing.silenceMs = 200;
    // Not a single byte arrives, and the result is the same as for a reply that breaks off.
    EXPECT_EQ(port.SendCommand("AT\r", true), CGsmComPort::kSilence);
}

TEST_F(ComPort, StopEndsAWaitingCommand) {
    CGsmComPort port(context);
    ASSERT_TRUE(port.Open(2, 19200));
    Answer("");
    // The stop is requested before the command is sent and the modem stays silent, so no reply can
    // end the call first. The result is kWriteFailed, not kSilence.
    pacer.RequestStop();
    EXPECT_EQ(port.SendCommand("AT\r", true), CGsmComPort::kWriteFailed);
}

// Spaces around the number are skipped and a second colon ends it. No colon or no digits gives 0,
// and a number too large for an int becomes INT_MAX instead of wrapping.
TEST(ComPortErrorCode, CodeIsTheNumberAfterTheFirstColon) {
    const std::pair<const char*, int> cases[] = {
        {"\r\n+CMS ERROR: 500\r\n", 500},
        {"  +CME ERROR:  10  \r\n", 10},
        {"+CMS ERROR: 321: extra", 321},
        {"\r\nERROR\r\n", 0},
        {"+CMS ERROR: none", 0},
        {"+CMS ERROR: 99999999999999999999", INT_MAX},
        {"", 0},
    };
    for (const auto& [reply, code] : cases)
        EXPECT_EQ(mobrel::CGsmComPort::ParseErrorCode(reply), code) << reply;
}

} // namespace comporttest
