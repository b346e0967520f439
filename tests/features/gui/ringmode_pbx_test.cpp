// The own-status window against the test PBX: a choice sends the ring mode at once, the read of
// the console's own station a second later, and the window closes a moment after that.

#include "../../session/sessionpbx.h"

#include "featurepbx.h"
#include "features/gui/mystatusdlg.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace ringmodepbxtest {

using namespace sessionpbx;
using pbxsim::Bytes;

class RingModePbx : public SessionPbx {
protected:
    // Console 101 is the test PBX's station on port 1: identifier 01 A1.
    pbxsim::FeaturePbx features{{0x01, 0xA1}};
};

TEST_F(RingModePbx, AChoiceSendsTheModeThenReadsTheOwnStationASecondLater) {
    number = QStringLiteral("101");
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 47, pbxsim::LogonConfig{}, 16));
    pbx.pbx.AddPart([this](const Bytes& p) { return features.Answer(p); });
    LogOn();
    ASSERT_TRUE(LoggedOn());
    const size_t detailsBefore = pbx.CountReceived(0x430B);

    CMyStatusDlg dialog(*session, 1, false, QString());
    ASSERT_TRUE(dialog.ModeButton(1051)->isChecked()); // the reported Night
    dialog.ModeButton(1199)->click();                  // Weekend: code 3 on family 3
    ASSERT_TRUE(pbx.WaitForReceived(0x4907));
    // Set, Weekend, forward off, no number.
    EXPECT_EQ(pbx.ReceivedOf(0x4907).back(),
              Bytes({0x49, 0x07, 0x00, 0x07, 0x01, 0xA1, 0x10, 0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(features.RingMode(), 3);

    Advance(CMyStatusDlg::kDetailDelayMs - 1);
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(pbx.CountReceived(0x430B), detailsBefore);
    Advance(1);
    ASSERT_TRUE(pbx.WaitForReceived(0x430B, detailsBefore + 1));
    EXPECT_EQ(pbx.ReceivedOf(0x430B).back(),
              Bytes({0x43, 0x0B, 0x00, 0x05, 0x01, 0xA1, 0x10, 0x00, 0x01}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    Advance(CMyStatusDlg::kCloseDelayMs);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace ringmodepbxtest
