// The station name and flexible button dialogs against the test PBX: what the operator applies
// reaches the PBX byte for byte, and the console shows what the PBX reports back.

#include "../../session/sessionpbx.h"
#include "boxrecorder.h"

#include "common/wndregistry.h"
#include "features/gui/stationnamedlg.h"
#include "features/gui/stationrangepicker.h"
#include "features/gui/zqflexbtnlistdlg.h"
#include "features/gui/zqflexbtnsetdlg.h"
#include "programming.h"
#include "ui/listctrl.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace programmingpbxtest {

using namespace sessionpbx;

class ProgrammingPbx : public SessionPbx {
protected:
    // The test PBX's stations 100 to 107 sit on ports 0 to 7.
    void StartOn(pbxsim::Transport transport, int net, uint16_t systemType) {
        pbxsim::LogonConfig c;
        c.longId = IsLongIdSystem(systemType);
        if (c.longId)
            c.model = "WBQ 56M";
        programming = std::make_unique<pbxsim::ProgrammingPbx>(c.longId);
        Start(transport, net, c, systemType);
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return programming->Answer(p); });
    }
    std::unique_ptr<pbxsim::ProgrammingPbx> programming;
};

TEST_F(ProgrammingPbx, ARenameReachesThePbxAndShowsWhenThePbxReportsIt) {
    ASSERT_NO_FATAL_FAILURE(StartOn(pbxsim::Transport::Udp, 51, 16));
    LogOn();
    ASSERT_TRUE(LoggedOn());
    CSTADoc& doc = session->StationDoc();
    const QString before = doc.GetStationDisplayName(2);
    {
        CStationNameDlg dialog(session->RequestContext(), doc, session->GetModelLetter());
        dialog.StationList()->setCurrentText("102");
        dialog.NameEdit()->setText("front desk");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Sent, not yet confirmed: the station list still has the old name.
        EXPECT_EQ(doc.GetStationDisplayName(2), before);
    }
    ASSERT_TRUE(pbx.WaitForReceived(0x490C));
    // Console 2000, write, port 2, the name in upper case (generation 2) in a 12-byte field.
    EXPECT_EQ(pbx.ReceivedOf(0x490C).back(),
              pbxsim::Bytes({0x49, 0x0C, 0x00, 0x12, 0x2A, 0xAA, 0x00, 0x10, 0x00, 0x02, 'F',
                             'R',  'O',  'N',  'T',  ' ',  'D',  'E',  'S',  'K',  0x00, 0x00}));
    EXPECT_EQ(programming->Name(2), "FRONT DESK");
    EXPECT_TRUE(PumpUntil([&] { return doc.GetStationDisplayName(2) == "FRONT DESK"; }));
}

TEST_F(ProgrammingPbx, ZqButtonsAreReadAndWrittenForTheRange) {
    ASSERT_NO_FATAL_FAILURE(StartOn(pbxsim::Transport::Linquor, 55, 103));
    LogOn();
    ASSERT_TRUE(LoggedOn());
    programming->SetButton("100", 3, {1, 2, 1, "105"});
    programming->SetButton("100", 7, {5, 0xFF, 0, ""});
    CWndRegistry registry;
    CZqFlexBtnListDlg dialog(session->RequestContext(), registry);
    windows.zqFlexReply = [&](int number, int type, const QString& text, int ring, int access) {
        dialog.SetButtonRow(number, type, text, ring, access);
    };
    dialog.Picker()->SetRange("100", "101");
    ASSERT_TRUE(dialog.ReadButtons());
    ASSERT_TRUE(PumpUntil([&] { return dialog.Row(47).type == 0; }));
    EXPECT_EQ(dialog.List()->GetItemText(2, 2), "105");
    EXPECT_EQ(dialog.List()->GetItemText(2, 3), "Delay 2(6 sec)");
    EXPECT_EQ(dialog.List()->GetItemText(6, 1), TranslateKey("#:flexbtn_zq_type_conf"));
    // Button 3 becomes a dial number on both stations.
    dialog.List()->setCurrentItem(dialog.List()->Row(2));
    {
        testenv::BoxRecorder boxes;
        modal::AnswerScope answer([](QDialog& d) {
            auto& set = dynamic_cast<CZqFlexBtnSetDlg&>(d);
            set.TypeList()->setCurrentIndex(2);
            set.ValueEdit()->setText("0551234");
            set.accept();
            return set.result();
        });
        dialog.OnSetting();
    }
    ASSERT_TRUE(
        PumpUntil([&] { return windows.boxes.contains(TranslateKey("#:inform_flex_success")); }));
    EXPECT_EQ(programming->Button("101", 3).value, "0551234");
    EXPECT_EQ(programming->Button("101", 3).type, 2);
    // The read after Setting shows the new button.
    EXPECT_TRUE(PumpUntil([&] { return dialog.List()->GetItemText(2, 2) == "0551234"; }));
    EXPECT_EQ(dialog.List()->GetItemText(2, 3), "");
    windows.zqFlexReply = nullptr;
}

} // namespace programmingpbxtest
