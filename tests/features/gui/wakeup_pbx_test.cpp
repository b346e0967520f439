// The wake-up call dialog against the test PBX: what the operator sets reaches the PBX byte
// for byte, and nothing leaves while the console is logged off.

#include "../../session/sessionpbx.h"
#include "boxrecorder.h"

#include "features/gui/wakeupdlg.h"
#include "messaging/gui/smswidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace wakeuppbxtest {

using namespace sessionpbx;

class WakeUpPbx : public SessionPbx {
protected:
    // The test PBX's stations 100 to 107 sit on ports 0 to 7.
    void StartUdp() { Start(pbxsim::Transport::Udp, 43, pbxsim::LogonConfig{}, 16); }

    static void Type(CWakeUpDlg& dialog, const QString& number) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::number(CWakeUpDlg::kIdSearch));
        edit->clear();
        QTest::keyClicks(edit, number);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    template <class T> static T* Control(CWakeUpDlg& dialog, int id) {
        return dialog.findChild<T*>(QString::number(id));
    }
    static void SetTime(CWakeUpDlg& dialog, int hour, int minute, int amPmId, int typeId) {
        Control<QSpinBox>(dialog, CWakeUpDlg::kIdHour)->setValue(hour);
        Control<QSpinBox>(dialog, CWakeUpDlg::kIdMinute)->setValue(minute);
        Control<QRadioButton>(dialog, amPmId)->setChecked(true);
        Control<QRadioButton>(dialog, typeId)->setChecked(true);
    }
    std::vector<pbxsim::Bytes> WakeUpWrites() const {
        std::vector<pbxsim::Bytes> writes;
        for (const pbxsim::Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == 0x4306 && p.size() > 6 && p[6] == 0x10)
                writes.push_back(p);
        return writes;
    }
};

TEST_F(WakeUpPbx, ASetWakeUpReachesThePbxByteForByte) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    testenv::BoxRecorder boxes;
    {
        CWakeUpDlg dialog(*session);
        Type(dialog, "105");
        Type(dialog, "102");
        Type(dialog, "105"); // listed once however often it is typed
        Type(dialog, "999"); // no station: a warning, nothing listed
        EXPECT_EQ(dialog.Members(), (QStringList{"102 /", "105 /"}));
        EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_match_item")});
        SetTime(dialog, 7, 30, CWakeUpDlg::kIdPm, CWakeUpDlg::kIdDaily);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(PumpUntil([&] { return !WakeUpWrites().empty(); }));
    // Console 2000, write, mode 2, two stations (ports 2 and 5), daily, 19:30.
    EXPECT_EQ(WakeUpWrites().back(),
              pbxsim::Bytes({0x43, 0x06, 0x00, 0x0D, 0x2A, 0xAA, 0x10, 0x02, 0x00, 0x02, 0x00, 0x02,
                             0x00, 0x05, 0x01, 0x13, 0x1E}));
}

TEST_F(WakeUpPbx, OkWhileLoggedOffSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    testenv::BoxRecorder boxes;
    CWakeUpDlg dialog(*session);
    Type(dialog, "101");
    SetTime(dialog, 12, 0, CWakeUpDlg::kIdAm, CWakeUpDlg::kIdOneTime);
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    boxes.boxes.clear();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_logon")});
    EXPECT_TRUE(WakeUpWrites().empty());
}

// The tree of the phone book's departments, the root's double click, the typed station, name
// and department: every route lists a station once, and the apply sends each port once. With
// TARVO_DOCS_DIR set the dialog's picture is saved there as wakeup.png (the README shows it).
TEST_F(WakeUpPbx, EveryRouteListsAStationOnce) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("wakeup.mdb"));
    for (const QStringList& row :
         {QStringList{"101", "Ann", "Lee", "Sales"}, QStringList{"102", "Bob", "Kim", "Sales"},
          QStringList{"103", "Cy", "Orr", "Front desk"},
          QStringList{"555", "Out", "Side", "Sales"}})
        directory.QvnDatabase()->execute(
            "INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME, DEPARTMENT) VALUES (?, ?, ?, ?)",
            {row[0], row[1], row[2], row[3]});
    LogOn();
    ASSERT_TRUE(LoggedOn());
    testenv::BoxRecorder boxes;
    CWakeUpDlg dialog(*session);
    CDepartmentTree* tree = dialog.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Company");
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 2); // 555 is no station of the PBX
    root->child(1)->setExpanded(true);
    tree->setCurrentItem(root->child(1));
    EXPECT_EQ(root->child(1)->childCount(), 2);

    Type(dialog, "Sales");
    EXPECT_EQ(dialog.Members(), (QStringList{"101 /Ann Lee", "102 /Bob Kim"}));
    dialog.AddNode("Company"); // the root: every grouped station, each once
    Type(dialog, "102");
    Type(dialog, "Ann");
    Type(dialog, "104"); // a station of the PBX the phone book does not hold
    dialog.AddNode("");  // nothing chosen in the tree
    EXPECT_EQ(dialog.Members(),
              (QStringList{"101 /Ann Lee", "102 /Bob Kim", "103 /Cy Orr", "104 /"}));
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_exist_select_matchitem")});

    // The hour and minute labels stand clear of their spin boxes.
    for (const auto& [labelId, spinId] :
         {std::pair{1146, CWakeUpDlg::kIdHour}, std::pair{1147, CWakeUpDlg::kIdMinute}}) {
        const QRect label = Control<QLabel>(dialog, labelId)->geometry();
        EXPECT_LT(label.right(), Control<QSpinBox>(dialog, spinId)->geometry().left() - 2);
        EXPECT_GE(label.width(), Control<QLabel>(dialog, labelId)
                                     ->fontMetrics()
                                     .horizontalAdvance(Control<QLabel>(dialog, labelId)->text()));
    }
    dialog.show();
    const QPixmap picture = dialog.grab();
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/wakeup.png"));
    }

    SetTime(dialog, 6, 15, CWakeUpDlg::kIdAm, CWakeUpDlg::kIdOneTime);
    dialog.accept();
    ASSERT_TRUE(PumpUntil([&] { return !WakeUpWrites().empty(); }));
    // Four stations, ports 1 to 4, one time, 06:15.
    EXPECT_EQ(WakeUpWrites().back(),
              pbxsim::Bytes({0x43, 0x06, 0x00, 0x11, 0x2A, 0xAA, 0x10, 0x02, 0x00, 0x04, 0x00,
                             0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x06, 0x0F}));
}

} // namespace wakeuppbxtest
