// The station name dialog: which stations it offers, the name field's size and cut, the
// request's bytes, and that the station list keeps the old name until the PBX reports the new.

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/codepage.h"
#include "common/langtable.h"
#include "features/gui/stationnamedlg.h"
#include "features/stationname.h"
#include "stations/stainfo.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace stationnametest {

using reqtest::ToHex;

constexpr uint8_t kIdle = 64;

// Stations 201 (port 1), 202 (port 2, a suite member), 203 (port 3, not active), 204 (port 4,
// a network station) and 205 (port 5, status 1).
struct Stations : stationtest::DocFixture {
    explicit Stations(bool longId = false) : DocFixture(longId) {
        for (uint16_t port = 1; port <= 5; ++port) {
            doc.AddStation(port, 0, port == 4 ? 1 : 0);
            doc.SetNumberText(port, QString::number(200 + port));
            doc.SetStationStatusEx(port, port == 5 ? 1 : kIdle, 0, 0);
            doc.FindStation(port)->SetActiveFlag(port == 3 ? 0 : 1);
            doc.SetStationName(port, QStringLiteral("Room %1").arg(200 + port));
        }
        doc.SetSuiteRoom("201", "202", SuiteRole::Member, 1, "Suite 201");
    }
};

TEST(StationName, OfferedStationsAndLimits) {
    Stations s;
    EXPECT_EQ(stationname::Numbers(s.doc, 16), (QStringList{"201"}));
    // The long-identifier systems offer suite members and status 1 as well.
    EXPECT_EQ(stationname::Numbers(s.doc, 103), (QStringList{"201", "202", "205"}));
    const struct {
        int code, limit;
    } limits[] = {{98, 20}, {101, 20}, {102, 20}, {105, 20},
                  {97, 12}, {103, 12}, {64, 12},  {16, 12}};
    for (const auto& l : limits) {
        EXPECT_EQ(stationname::EditLimit(uint16_t(l.code)), l.limit) << l.code;
        EXPECT_EQ(stationname::FieldSize(uint8_t(l.code)), l.limit) << l.code;
    }
}

TEST(StationName, FieldIsCutBetweenCharactersAndFilled) {
    const struct {
        QString name;
        int size;
        QByteArray field;
    } cases[] = {
        {"Front Desk 15ch", 20, QByteArray("Front Desk 15ch") + QByteArray(5, '\0')},
        {"Twelve chars", 12, "Twelve chars"},
        {"Fourteen chars", 12, "Fourteen cha"},
        {"", 12, QByteArray(12, '\0')},
        {QString::fromUtf8("Caf\u00e9 M\u00fcller"), 12,
         QByteArray("Caf\xe9 M\xfcller", 11) + '\0'},
        // A character outside the code page is one substitute byte, a surrogate pair too.
        {QString::fromUtf8("Room \U0001F600 1"), 12,
         "Room " + EncodeCodePage(QStringLiteral("\u263A")) + " 1" + QByteArray(4, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stationname::Field(c.name, c.size), c.field) << c.name.toStdString();
    EXPECT_EQ(EncodeCodePageFit(QString::fromUtf8("\U0001F600\U0001F600"), 1).size(), 1);
    EXPECT_EQ(stationname::Prepare("  front desk ", 16), "FRONT DESK"); // generation 2
    EXPECT_EQ(stationname::Prepare("  front desk ", 64), "front desk");
}

struct Dialog {
    explicit Dialog(bool longId, uint8_t model = 64) : s(longId) {
        context.systemType = longId ? reqtest::kLongIdType : reqtest::kFamily1Type;
        dialog = std::make_unique<CStationNameDlg>(context, s.doc, model);
    }
    Stations s;
    reqtest::FakeContext context;
    std::unique_ptr<CStationNameDlg> dialog;
};

TEST(StationNameDialog, ApplySendsTheFieldAndLeavesTheListToThePbx) {
    for (const bool longId : {false, true}) {
        Dialog d(longId);
        const QString before = d.s.doc.GetStationDisplayName(1);
        d.dialog->StationList()->setCurrentText("201");
        EXPECT_EQ(d.dialog->NameEdit()->text(), before);
        d.dialog->NameEdit()->setText(" Reception ");
        ASSERT_TRUE(d.dialog->ApplyName());
        ASSERT_EQ(d.context.link.sent.size(), 1u);
        // 0, 16, port 1, the 12-byte field (counted on the long-identifier systems).
        EXPECT_EQ(ToHex(d.context.link.sent[0]),
                  longId ? "49 0C 00 15 00 00 12 34 00 10 00 01 0C 52 65 63 65 70 74 69 6F 6E 00 "
                           "00 00"
                         : "49 0C 00 12 12 34 00 10 00 01 52 65 63 65 70 74 69 6F 6E 00 00 00");
        // Not renamed here: the PBX's report of the new name does that.
        EXPECT_EQ(d.s.doc.GetStationDisplayName(1), before);
        EXPECT_EQ(d.dialog->NameEdit()->text(), "Reception");
    }
}

TEST(StationNameDialog, TheModelSetsTheFieldAndTheTypeTheEdit) {
    // Type 103 lets 12 characters be typed; a model of 20-byte names takes them whole.
    Dialog d(true, 101);
    EXPECT_EQ(d.dialog->NameEdit()->maxLength(), 12);
    d.dialog->StationList()->setCurrentText("205");
    d.dialog->NameEdit()->setText("Lobby");
    ASSERT_TRUE(d.dialog->ApplyName());
    ASSERT_EQ(d.context.link.sent.size(), 1u);
    EXPECT_EQ(ToHex(d.context.link.sent[0]).substr(36, 6), "14 4C "); // length 20, 'L'
    EXPECT_EQ(d.context.link.sent[0].size(), 13u + 20u);
}

TEST(StationNameDialog, ApplyWithoutAStationWarnsAndEmptiesTheName) {
    testenv::BoxRecorder boxes;
    Dialog d(false);
    d.dialog->NameEdit()->setText("Lobby");
    EXPECT_FALSE(d.dialog->ApplyName());
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_select_stnno")});
    EXPECT_TRUE(d.dialog->NameEdit()->text().isEmpty());
    EXPECT_TRUE(d.context.link.sent.empty());
    // The suite member shows its main room's name.
    Dialog zq(true);
    zq.dialog->StationList()->setCurrentText("202");
    EXPECT_EQ(zq.dialog->NameEdit()->text().toUpper(), "SUITE 201");
}

} // namespace stationnametest
