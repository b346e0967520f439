// The SMS windows in the program against the test PBX: a key-set message sent from the key-set
// dialog arrives at the test PBX byte for byte; a PSTN series runs to its result on the PBX's
// answers; messages a key set and an outside number send reach the SMS window's dialogs; a
// mobile message leaves through the SMS relay into its shared folder. The timers run on the
// manual clock; the network is real.

#include "boxrecorder.h"
#include "programfixture.h"

#include "common/wndregistry.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "messaging/gui/keysetsmsdlg.h"
#include "messaging/gui/smssenddlg.h"
#include "messaging/gui/smstopstndlg.h"
#include "messaging/gui/smsview.h"
#include "messaging/gui/smswidgets.h"
#include "session/session.h"
#include "sms.h"
#include "stations/gui/staview.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace smsprogramtest {

using namespace linktest;
using namespace std::chrono_literals;

class SmsProgram : public programtest::ProgramTest<> {
protected:
    SmsProgram() : ProgramTest("runtime-sms") {}
    // Chooses the item of a command in the Tool menu, as a click does.
    void Choose(CMainFrame& frame, uint32_t command) {
        auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
        ASSERT_NE(strip, nullptr);
        MenuItemData* item = strip->ButtonMenu(1)->FindItemByCommand(command);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->action->isEnabled());
        item->action->trigger();
        msg::dispatchPosted();
        msg::dispatchPosted();
        msg::dispatchPosted();
    }
    CSMSView* View(CMainFrame& frame) {
        return dynamic_cast<CSMSView*>(frame.GetView(wnd::kViewSMS));
    }
    std::vector<pbxsim::Bytes> Received(uint16_t code) const { return pbx.ReceivedOf(code); }

    testenv::BoxRecorder recorder;
    QStringList& boxes = recorder.boxes;
    // Console "2000" on the short layout: identifier 2A AA.
    pbxsim::SmsPbx sms{{0x2A, 0xAA}};
};

TEST_F(SmsProgram, KeysetAndPstnMessagesBothWays) {
    ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 88, pbxsim::LogonConfig{}));
    pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return sms.Answer(p); });
    ASSERT_NO_FATAL_FAILURE(WriteProfile("Country%20Code=44\n"));
    CMainFrame& frame = StartProgram();
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted();
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
    CSMSView* view = View(frame);
    ASSERT_NE(view, nullptr);

    // Tool / Key set SMS: a station, a text, Send.
    ASSERT_NO_FATAL_FAILURE(Choose(frame, cmd::kKeysetSms));
    CKeysetSMSDlg* keyset = view->KeysetDialog();
    ASSERT_NE(keyset, nullptr);
    keyset->SearchBox()->setText("101");
    keyset->Search();
    keyset->SetMessageText("hello");
    keyset->Send();
    ASSERT_TRUE(pbx.WaitForReceived(0x4B04));
    const pbxsim::Bytes sent = Received(0x4B04).at(0);
    // Code, length, console, kind 2, one station, port 1, "2000:hello".
    const pbxsim::Bytes expected{0x4B, 0x04, 0x00, 0x12, 0x2A, 0xAA, 0x02, 0x00, 0x01, 0x00, 0x01,
                                 0x0A, '2',  '0',  '0',  '0',  ':',  'h',  'e',  'l',  'l',  'o'};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(boxes.contains("[ 101 ] The message was handed to the PBX."))
        << boxes.join("|").toStdString();

    // The stations chosen in the station window become recipients.
    auto* stations = dynamic_cast<CSTAView*>(frame.GetView(wnd::kViewStation));
    ASSERT_NE(stations, nullptr);
    stations->AddSelection("103", "", "");
    msg::postMessage(view, msg::WM_SMS_KEYSET_FILL, 0, 0);
    msg::dispatchPosted();
    EXPECT_TRUE(keyset->Recipients().contains("103 /"))
        << keyset->Recipients().join("|").toStdString();
    EXPECT_TRUE(stations->Selection().empty());

    // A key set writes to the console: the key-set dialog shows it on its received page.
    pbx.sim->SendPayload(sms.SmsFromKeyset(2, "ring me"));
    ASSERT_TRUE(PumpUntil([&] { return keyset->ReceivedPage()->Body() == "ring me"; }));
    EXPECT_EQ(keyset->Page(), 1);
    EXPECT_TRUE(keyset->ReceivedPage()->Header().contains("102"));

    // Tool / PSTN SMS: two numbers, one answered and accepted after the other.
    ASSERT_NO_FATAL_FAILURE(Choose(frame, cmd::kPstnSms));
    CSMSToPSTNDlg* pstn = view->PstnDialog();
    ASSERT_NE(pstn, nullptr);
    for (const char* n : {"0401", "0402"}) {
        pstn->NumberEdit()->setText(n);
        pstn->AddNumber();
    }
    pstn->TextEdit()->setPlainText("see you");
    boxes.clear();
    pstn->Send();
    ASSERT_TRUE(PumpUntil([&] { return !pstn->Series().Running(); }));
    EXPECT_EQ(Received(0x4917).size(), 2u);
    EXPECT_EQ(pstn->PhoneList()->topLevelItem(1)->text(2), "O");
    EXPECT_EQ(boxes, QStringList{"The PBX accepted every message."});
    // A refusal stops the series at its row.
    sms.SetPstnAnswer(pbxsim::SmsPbx::PstnAnswer::Refuse, 3);
    pstn->Send();
    ASSERT_TRUE(PumpUntil([&] { return !pstn->Series().Running(); }));
    EXPECT_EQ(pstn->PhoneList()->topLevelItem(0)->text(2), "X");
    EXPECT_EQ(pstn->PhoneList()->topLevelItem(1)->text(2), "--");

    // An outside number writes: stored, listed on the received page, acknowledged.
    pbx.sim->SendPayload(sms.PstnSmsEvent(1, "call back", "0407777", "12312359"));
    ASSERT_TRUE(PumpUntil([&] { return pstn->ReceivedList()->topLevelItemCount() == 1; }));
    EXPECT_EQ(pstn->Page(), 1);
    EXPECT_EQ(pstn->ReceivedList()->topLevelItem(0)->text(3), "call back");
    EXPECT_TRUE(pstn->ReceivedList()->topLevelItem(0)->text(2).startsWith("12/31 23:59:"));
    EXPECT_TRUE(pbx.WaitForReceived(0x4920));
}

TEST_F(SmsProgram, MobileMessageLeavesThroughTheRelaysFolder) {
    QTemporaryDir out;
    QTemporaryDir in;
    ASSERT_TRUE(out.isValid() && in.isValid());
    ASSERT_NO_FATAL_FAILURE(WriteProfile(QString("SMS%20Master=1\nSMS%20Send%20Type=1\n"
                                                 "SMS%20Master%20IP%201=127.0.0.1\n"
                                                 "SMS%20Server%20Out%20Path=%1\n"
                                                 "SMS%20Server%20In%20Path=%2\n"
                                                 "SMS%20Given%20ID=ABC\nCountry%20Code=44\n")
                                             .arg(out.path(), in.path())));
    CMainFrame& frame = StartProgram();
    frame.SmsRelay().SetPort(0);
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted();
    ASSERT_EQ(frame.SmsRelay().IsRunning(), 1) << boxes.join("|").toStdString();

    // Tool / Mobile SMS, needing no log-on: a typed number and a text.
    ASSERT_NO_FATAL_FAILURE(Choose(frame, cmd::kMobileSms));
    CSMSSendDlg* mobile = View(frame)->MobileDialog();
    ASSERT_NE(mobile, nullptr);
    mobile->SearchBox()->setText("0105550123");
    mobile->Search();
    mobile->SetMessageText("hello mobile");
    mobile->Send();
    auto outFolder = [&] {
        QByteArray all;
        const QDir dir(out.path());
        for (const QString& name : dir.entryList({"*.ABC"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    };
    ASSERT_TRUE(PumpUntil([&] { return outFolder().contains("hello mobile"); }));
    EXPECT_TRUE(outFolder().contains("/+44105550123/\x02hello mobile\x03\r\n"))
        << outFolder().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace smsprogramtest
