// The message dialogs against the test PBX: a preselected message reaches the PBX byte for byte
// and the stations' detail replies bring it back for every station of the range; the custom
// texts the log-on brought fill the custom dialog, and its OK registers all ten.

#include "../../session/sessionpbx.h"
#include "boxrecorder.h"

#include "features/custommsg.h"
#include "features/gui/custommsgdlg.h"
#include "features/gui/preselectmsgdlg.h"
#include "features/gui/stationrangepicker.h"
#include "pbxlink/replies/replyhandler.h"
#include "stations/requestsequence.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace premsgpbxtest {

using namespace sessionpbx;

class MessagePbx : public SessionPbx {
protected:
    // The test PBX's stations 100 to 107 sit on ports 0 to 7; the console is port 1 to it.
    void LogOnUdp() {
        ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 44, pbxsim::LogonConfig{}, 16));
        LogOn();
        ASSERT_TRUE(LoggedOn());
    }
    std::vector<pbxsim::Bytes> Received(uint16_t code) const {
        std::vector<pbxsim::Bytes> out;
        for (const pbxsim::Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == code)
                out.push_back(p);
        return out;
    }
    premsg::Facts Facts() {
        premsg::Facts facts;
        facts.myId = session->ReplyHandler().GetMyId();
        for (int row = 0; row < premsg::kRowCount; ++row)
            facts.customTexts[size_t(row)] = session->GetCustomMessage(premsg::kFirstCustom + row);
        return facts;
    }
};

TEST_F(MessagePbx, AMessageReachesThePbxAndComesBackInTheDetails) {
    ASSERT_NO_FATAL_FAILURE(LogOnUdp());
    testenv::BoxRecorder boxes;
    CWndRegistry registry;
    windows.details.clear();
    {
        CPreselectMsgDlg dialog({*session, session->StationDoc(), registry, Facts(), false});
        // The console's own port ends no range.
        dialog.Picker()->SetRange("100", "101");
        dialog.SelectRow(0);
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:error_msg_qvn_cannot_set_preselmsg")});
        dialog.Picker()->SetRange("102", "104");
        dialog.SetTime(0, 13, 30);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(PumpUntil([&] { return windows.details.size() >= 3; }));
    // Console 2000, kind 0x10, code 2 (message 01), "1330", a closing 0, the word 2, 102, 104.
    ASSERT_EQ(Received(0x4110).size(), 1u);
    EXPECT_EQ(Received(0x4110)[0],
              pbxsim::Bytes({0x41, 0x10, 0x00, 0x10, 0x2A, 0xAA, 0x10, 0x02, 0x04, 0x31,
                             0x33, 0x33, 0x30, 0x00, 0x00, 0x02, 0x01, 0xA2, 0x01, 0xA4}));
    // Every station of the range, the last included, answered with its new message.
    EXPECT_EQ(windows.details, (QStringList{"102: MESSAGE 01 1330", "103: MESSAGE 01 1330",
                                            "104: MESSAGE 01 1330"}));
}

TEST_F(MessagePbx, CustomTextsFromTheLogOnAreRegisteredAgainOnOk) {
    ASSERT_NO_FATAL_FAILURE(LogOnUdp());
    QStringList texts;
    for (int n = custommsg::kFirst; n < custommsg::kFirst + custommsg::kCount; ++n)
        texts << session->GetCustomMessage(n);
    CRequestSequence sequence;
    {
        CCustomMsgDlg dialog(*session, texts);
        // What the PBX reported at log-on, in upper case like everything the edits hold.
        EXPECT_EQ(dialog.Edit(0)->text(), texts[0].toUpper());
        EXPECT_FALSE(texts[0].isEmpty());
        dialog.Edit(1)->setText("GONE FISHING");
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        custommsg::StoreAndRegister(
            dialog.Texts(),
            [this](int n, const QString& text) { session->SetCustomMessage(n, text); }, *session,
            sequence);
    }
    EXPECT_EQ(session->GetCustomMessage(12), "GONE FISHING");
    for (int i = 1; i < custommsg::kCount; ++i)
        Advance(custommsg::kPauseMs);
    ASSERT_TRUE(PumpUntil([&] { return Received(0x410F).size() == 10u; }));
    // Message 12 (code 13) with its new text.
    const pbxsim::Bytes second = Received(0x410F)[1];
    EXPECT_EQ(pbxsim::Bytes(second.begin() + 6, second.begin() + 9),
              pbxsim::Bytes({0x10, 0x0D, 12}));
}

} // namespace premsgpbxtest
