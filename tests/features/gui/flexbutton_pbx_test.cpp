// The flexible button dialogs against the test PBX: a read fills the list from the PBX's
// reports, and a button set in the type dialog reaches the PBX byte for byte and shows in the
// list when it is read again.

#include "../../session/sessionpbx.h"
#include "boxrecorder.h"

#include "common/wndregistry.h"
#include "features/gui/flexbtnlistdlg.h"
#include "features/gui/flexbtntypedlg.h"
#include "features/gui/stationrangepicker.h"
#include "flexbuttons.h"
#include "ui/listctrl.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace flexbuttonpbxtest {

using namespace sessionpbx;

// Joins a logged-on session with a simulated PBX that keeps a table of flexible buttons. The tests
// fill that table, let the dialogs read and write it over the link, and then look at both ends.
class FlexButtonPbx : public SessionPbx {
protected:
    void StartUdp() {
        Start(pbxsim::Transport::Udp, 47, pbxsim::LogonConfig{}, 16);
        // The part answers from the member at the time a packet arrives, so buttons set before the
        // start are reported and written ones show in later reads.
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return buttons.Answer(p); });
    }
    static QString Tr(const char* key) { return TranslateKey(QString::fromLatin1(key)); }

    pbxsim::FlexButtonPbx buttons;
    CWndRegistry registry;
};

TEST_F(FlexButtonPbx, AReadFillsTheListAndAWriteReachesThePbx) {
    buttons.SetButton(1, {2, {0x00, 0x03}});                // CO line 3
    buttons.SetButton(2, {68, {0x00, 0x24}});               // page zone 36: all internal
    buttons.SetButton(5, {5, {0x01, 0xA3}});                // station 103
    buttons.SetButton(6, {6, {0x00, 0x0D}});                // station program 13
    buttons.SetButton(7, {10, {0x04, 'D', 'e', 's', 'k'}}); // network DSS "Desk"
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    ASSERT_EQ(session->GetModelLetter(), 16);

    QTemporaryDir dir;
    const QString names = dir.filePath("nrvflexbtn.txt");
    {
        QFile f(names);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One line per station program: the number, a tab and the name in quotes. Button 6 holds
        // program 13 and so must show as "Night mode". The block around it closes the file, which
        // flushes it before the dialog gets the path.
        f.write("12\t\"Day mode\"\n13\t\"Night mode\"\n");
    }
    CFlexBtnListDlg::PbxModel model{session->GetModelLetter(), false, names};
    CFlexBtnListDlg list(session->RequestContext(), session->StationDoc(), registry, model);
    windows.flexBtnList = [&](int b, int t, int v, const QString& text) {
        list.SetButtonData(b, t, v, text);
    };
    // Reports stop reaching the list before it goes, however the test ends.
    struct Unhook {
        RecordingWindows& w;
        // Declared after the list, this object is destroyed before it, also when a failed ASSERT
        // returns early; the hook holds a reference to the list.
        ~Unhook() { w.flexBtnList = nullptr; }
    } unhook{windows};

    list.Picker()->SetRange("101", "103");
    ASSERT_TRUE(list.ReadButtons());
    // Reports arrive over the network, so the list fills while events are pumped. Row 47 is button
    // 48, well past the rows checked below.
    ASSERT_TRUE(PumpUntil([&] { return list.List()->GetItemText(47, 1) != ""; }));
    // Buttons count from 1 and rows from 0. Column 1 holds the type, column 2 the value.
    auto row = [&](int button) {
        return QStringList{list.List()->GetItemText(button - 1, 1),
                           list.List()->GetItemText(button - 1, 2)};
    };
    EXPECT_EQ(row(1), (QStringList{Tr("#:flexbtn_item_cobtn"), "3"}));
    EXPECT_EQ(row(2),
              (QStringList{Tr("#:flexbtn_item_pagezone"), Tr("#:flexbtn_item_internalall")}));
    EXPECT_EQ(row(3), (QStringList{Tr("#:flexbtn_item_notassign"), ""}));
    // The station is stored as packed dial digits in which 0 is written as A, so 01 A3 reads as
    // 103.
    EXPECT_EQ(row(5), (QStringList{Tr("#:flexbtn_item_stnno"), "103"}));
    EXPECT_EQ(row(6), (QStringList{Tr("#:flexbtn_item_stnpgmbtn"), "Night mode"}));
    EXPECT_EQ(row(7), (QStringList{Tr("#:flexbtn_item_netdss"), "Desk"}));

    // Button 3 becomes a hunt-group button through Setting and the type dialog.
    list.List()->Row(2)->setSelected(true);
    {
        // Must be in place before OnSetting, which runs the type dialog modally. Other dialogs are
        // simply confirmed.
        modal::AnswerScope answer([&](QDialog& d) {
            auto* type = qobject_cast<CFlexBtnTypeDlg*>(&d);
            if (!type)
                return IDOK;
            // Index 10 is a position in the combo box, not the PBX's type code; the packet carries
            // 17 for the same choice.
            type->findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdType))
                ->setCurrentIndex(10);
            type->findChild<QLineEdit*>(QString::number(CFlexBtnTypeDlg::kIdData))->setText("12");
            type->accept();
            return type->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        list.OnSetting();
    }
    ASSERT_TRUE(PumpUntil([&] { return buttons.Writes().size() == 1 && buttons.Reads() >= 3; }));
    // Console 2000; button 3, write; stations 101 to 103; hunt group (17) 12.
    const auto writes = [&] {
        // Reads and writes share the code 0x490B; the byte at index 7 tells them apart, and the
        // size test keeps that access in range.
        std::vector<pbxsim::Bytes> found;
        for (const pbxsim::Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == 0x490B && p.size() > 7 && p[7] == 0x10)
                found.push_back(p);
        return found;
    }();
    ASSERT_EQ(writes.size(), 1u);
    // The length 00 0C counts the twelve bytes after it. Stations 101 and 103 are packed as 01 A1
    // and 01 A3, and the value 12 is 00 0C.
    EXPECT_EQ(writes[0], pbxsim::Bytes({0x49, 0x0B, 0x00, 0x0C, 0x2A, 0xAA, 0x03, 0x10, 0x01, 0xA1,
                                        0x01, 0xA3, 0x00, 0x11, 0x00, 0x0C}));
    EXPECT_EQ(buttons.Button(3), (pbxsim::FlexButton{17, {0x00, 0x0C}}));
    // The PBX already has the new button, but the list changes only once the report arrives, hence
    // another wait.
    ASSERT_TRUE(PumpUntil([&] { return row(3)[0] == Tr("#:flexbtn_item_hunt"); }));
    EXPECT_EQ(row(3)[1], "12");
    EXPECT_TRUE(PumpUntil([&] { return windows.boxes.contains(Tr("#:inform_flex_success")); }));
}

} // namespace flexbuttonpbxtest
