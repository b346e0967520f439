// The flexible buttons: the type catalogue by PBX model, the station-program names file, the
// rows the PBX's reports fill, and the read and write requests the two dialogs send.

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/flexbutton.h"
#include "features/flexcatalogue.h"
#include "features/gui/flexbtnlistdlg.h"
#include "features/gui/flexbtntypedlg.h"
#include "features/gui/stationrangepicker.h"
#include "stations/stainfo.h"
#include "ui/listctrl.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace flexbuttontest {

using namespace flexcatalogue;
using reqtest::Bytes;

// Checks the flexible-button code from the catalogue up to the dialogs. A catalogue is a list of
// type slots built from family, model, a flag and a names file; its slot numbers are also the
// indexes of the type combo box, so the tables below address types by slot. Reports turn into row
// texts through the catalogue, and the type dialog finds its slot again from those texts. The
// dialog tests share a fixture whose fake context keeps the sent packets, and they compare those
// packets byte by byte.
constexpr uint16_t kFamily3Type = 16; // family 3: station programs from the names file
constexpr uint16_t kFamily1Type = 64;
constexpr uint8_t kIdle = 64;

// Expected texts go through the same language table as the code under test, so most comparisons do
// not depend on the wording of a label.
QString Tr(const char* key) {
    return TranslateKey(QString::fromLatin1(key));
}

// A names file in a scratch folder.
struct NamesFile {
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it. The folder goes away with this
    // object, which therefore has to outlive whatever reads the path.
    QString path = dir.filePath("nrvflexbtn.txt");
    // The local QFile closes at the end of the constructor, so the text is on disk before a test
    // loads it. EXPECT is used because the ASSERT macros return and cannot stand in a constructor.
    explicit NamesFile(const QByteArray& text) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// The same slot gets its limits from the model: slot 10 ends at 40 for model 98, and at 50 once
// the flag is set. A model without known limits still has kind Range but carries -1 for both ends,
// which the type dialog later treats as an unknown range.
TEST(FlexCatalogue, RangesFollowTheModel) {
    const struct {
        uint8_t model;
        bool e5;
        int slot;
        int32_t min;
        int32_t max;
    } cases[] = {
        {80, false, 1, 1, 8},                                 // CO line
        {84, false, 2, 1, 72},                                // CO group
        {65, false, 6, 0, 19},                                // station speed dial
        {97, false, 7, 20000, 39999},                         // system speed dial
        {105, false, 7, 20000, 31999}, {84, false, 8, 1, 99}, // park
        {32, false, 9, 1, 6},                                 // door opener
        {98, false, 10, 1, 40},                               // hunt group
        {98, true, 10, 1, 50},         {101, true, 10, 1, 70},
        {16, true, 10, 1, 48},  // the flag widens only five models
        {90, false, 1, -1, -1}, // a model the table does not name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " slot " << c.slot);
        const Catalogue cat = BuildTypeCatalogue(1, c.model, c.e5, QString());
        EXPECT_EQ(cat[size_t(c.slot)].kind, FlexDataKind::Range);
        EXPECT_EQ(cat[size_t(c.slot)].minimum, c.min);
        EXPECT_EQ(cat[size_t(c.slot)].maximum, c.max);
    }
}

// The zones form one run of codes: internal zones, all internal, external zones, all external
// where the model has it, and all zones last. Model 80 gives internal 1 to 10, all internal 11,
// external zone 12 and all zones 13.
TEST(FlexCatalogue, PageZonesByModel) {
    const struct {
        uint8_t model;
        // The number of choices is also the code of the last one, because the codes run from 1
        // without gaps.
        size_t count;
        int allInternal;
        int lastExternal; // code of the last external zone
        bool allExternal;
    } cases[] = {
        {64, 40, 36, 38, true}, {80, 13, 11, 12, false},   {65, 15, 11, 13, true},
        {16, 41, 36, 39, true}, {97, 105, 101, 103, true}, {32, 21, 16, 19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.model));
        const FlexBtnType zones = BuildTypeCatalogue(3, c.model, false, QString())[11];
        // Stops here on a wrong count, since the checks below index into the list and would read
        // past its end.
        ASSERT_EQ(zones.choices.size(), c.count);
        for (size_t i = 0; i < zones.choices.size(); ++i)
            EXPECT_EQ(zones.choices[i].code, int(i + 1));
        // Codes start at 1 and indexes at 0, so the entry for a code is found at code minus one.
        EXPECT_EQ(zones.choices[0].label, Tr("#:flexbtn_item_internalpage") + "1");
        EXPECT_EQ(zones.choices[size_t(c.allInternal - 1)].label, Tr("#:flexbtn_item_internalall"));
        // External zones are numbered from 1 again after the all-internal entry: for model 64,
        // code 38 minus 36 is external zone 2.
        EXPECT_EQ(zones.choices[size_t(c.lastExternal - 1)].label,
                  Tr("#:flexbtn_item_externalpage") +
                      QString::number(c.lastExternal - c.allInternal));
        EXPECT_EQ(zones.choices.back().label, Tr("#:flexbtn_item_allpage"));
        // The next to last entry is all external only where the model has it. For model 80 that
        // place, index 11, holds external zone 1, so the comparison has to come out false.
        EXPECT_EQ(zones.choices[c.count - 2].label == Tr("#:flexbtn_item_externalall"),
                  c.allExternal);
    }
    // An unknown model gets an empty zone list, not a default one.
    EXPECT_TRUE(BuildTypeCatalogue(3, 90, false, QString())[11].choices.empty());
}

// Family 1 is given the names file as well, yet its slot 5 takes a station number and ignores the
// file. The not-assigned type sits in slot 18 there and in slot 19 for family 3, so code that
// needs it should look it up by code and not by a fixed slot.
TEST(FlexCatalogue, FamiliesOneAndTwoHaveNoStationProgramListAndAnEmptyLastSlot) {
    NamesFile file("1\tOne\n");
    const Catalogue quvex = BuildTypeCatalogue(1, 64, false, file.path);
    EXPECT_EQ(quvex[5].kind, FlexDataKind::Station);
    EXPECT_TRUE(quvex[5].choices.empty());
    EXPECT_EQ(quvex[18].code, kTypeNotAssigned);
    EXPECT_EQ(quvex[18].label, Tr("#:flexbtn_item_notassign"));
    EXPECT_TRUE(quvex[19].IsEmpty());
    EXPECT_TRUE(quvex[19].label.isEmpty());

    const Catalogue nrv = BuildTypeCatalogue(3, 16, false, file.path);
    EXPECT_EQ(nrv[5].kind, FlexDataKind::List);
    // The list has its full length even though the file names one program; the remaining places
    // are unfilled.
    ASSERT_EQ(nrv[5].choices.size(), size_t(kStationProgramChoices));
    EXPECT_EQ(nrv[5].choices[0], (FlexBtnChoice{1, "One"}));
    EXPECT_EQ(nrv[18].code, 11);
    EXPECT_EQ(nrv[19].code, kTypeNotAssigned);
    // Look-ups take the first match; a code no slot has matches nothing.
    EXPECT_EQ(FindByCode(nrv, 118), &nrv[8]);
    EXPECT_EQ(FindByCode(nrv, 9), nullptr);
    EXPECT_EQ(IndexOfLabel(nrv, Tr("#:flexbtn_item_hunt")), 10);
    // An empty label matches the empty last slot of family 1 but nothing in family 3. A row no
    // report has filled therefore opens the type dialog with no type selected in family 3.
    EXPECT_EQ(IndexOfLabel(quvex, QString()), 19);
    EXPECT_EQ(IndexOfLabel(nrv, QString()), -1);
}

TEST(FlexCatalogue, NamesFileLines) {
    const auto names = ParseStationProgramNames("  12\t\"Sales desk\"\t9\r\n"
                                                "13 Night mode\n"
                                                "14\t\t\"Two tabs\"\n"
                                                "15  two spaces\n"
                                                "\"-3\"\tQuoted code\n"
                                                "16\n"
                                                "\n"
                                                "17\tLast");
    // The parser returns an optional, which must hold a value before it is dereferenced below.
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), size_t(kStationProgramChoices));
    // Places follow the order of lines, not the codes. An empty line also uses up a place, with
    // code 0 and no label, which differs from the code -1 of a place no line reached.
    const std::vector<FlexBtnChoice> expected = {
        {12, "Sales desk"},  {13, "Night mode"}, {14, "Two tabs"}, {15, " two spaces"},
        {-3, "Quoted code"}, {16, ""},           {0, ""},          {17, "Last"},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((*names)[i], expected[i]) << i;
    // Places no line reached stay empty, and are no choice.
    EXPECT_EQ((*names)[8], (FlexBtnChoice{-1, ""}));
}

TEST(FlexCatalogue, NamesFileCapAndMalformedFiles) {
    QByteArray many;
    for (int i = 1; i <= 45; ++i)
        many += QByteArray::number(i) + "\tName " + QByteArray::number(i) + "\n";
    const auto capped = ParseStationProgramNames(many);
    ASSERT_TRUE(capped);
    ASSERT_EQ(capped->size(), size_t(kStationProgramChoices));
    EXPECT_EQ(capped->back(), (FlexBtnChoice{39, "Name 39"}));

    // One bad line refuses the whole file; the valid first line is not kept.
    EXPECT_FALSE(ParseStationProgramNames("12\tOne\nabc\tTwo\n")); // a code that is no number
    // The explicit length is needed because a QByteArray built from a plain literal ends at the
    // first zero byte, and the zero inside the label is what has to be refused.
    EXPECT_FALSE(ParseStationProgramNames(QByteArray("12\tO\0ne\n", 9)));
    EXPECT_FALSE(ParseStationProgramNames(QByteArray(kMaxNamesFileBytes + 1, '1')));

    // The built-in names stand in for a missing or malformed file.
    const std::vector<FlexBtnChoice> builtIn = LoadStationProgramNames(QString());
    ASSERT_EQ(builtIn.size(), size_t(kStationProgramChoices));
    EXPECT_EQ(builtIn[0].code, 1);
    EXPECT_FALSE(builtIn[0].label.isEmpty());
    QTemporaryDir dir;
    EXPECT_EQ(LoadStationProgramNames(dir.filePath("missing.txt")), builtIn);
    // The fallback replaces the list as a whole, so the result equals the built-in names and is
    // not a mix of both.
    NamesFile bad("x\ty\n");
    EXPECT_EQ(LoadStationProgramNames(bad.path), builtIn);
    NamesFile good("7\tSeven\n");
    EXPECT_EQ(LoadStationProgramNames(good.path)[0], (FlexBtnChoice{7, "Seven"}));
}

// Drives the rows with report values and checks the type number, label and data text they end up
// with. Model 80 is chosen so that page-zone code 12 is external zone 1, and the names file
// supplies code 12 for the station program.
TEST(FlexRows, ReportsFillRowsByType) {
    NamesFile file("12\tSales\n");
    const Catalogue cat = BuildTypeCatalogue(3, 80, false, file.path);
    flexbutton::CFlexBtnRows rows;
    const struct {
        const char* name;
        // List types look up their label by value: 12 finds the page zone. Types with a number or
        // free text take the text field instead, and their value here is 0.
        int button, type, value;
        const char* text;
        // Decides how the text of a station button is read. Without it the text is a packed number
        // in decimal: 673 is 0x2A1, and with the digit A standing for 0 that is station 201. With
        // it, "2001" is already the station number.
        bool assignedId;
        const char* label; // key, or "" for an unchanged label
        const char* data;
    } cases[] = {
        {"CO line", 1, 2, 0, "5", false, "#:flexbtn_item_cobtn", "5"},
        {"station, packed", 2, 5, 0, "673", false, "#:flexbtn_item_stnno", "201"},
        {"station, assigned id", 3, 5, 0, "2001", true, "#:flexbtn_item_stnno", "2001"},
        {"page zone", 4, 68, 12, "", false, "#:flexbtn_item_pagezone", "External zone 1"},
        {"station program", 5, 6, 12, "12", false, "#:flexbtn_item_stnpgmbtn", "Sales"},
        {"no data", 6, 74, 0, "0", false, "#:flexbtn_item_alarmreset", ""},
        {"text", 7, 10, 0, "Desk", false, "#:flexbtn_item_netdss", "Desk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons count from 1 and rows from 0, hence the minus one in the checks that follow.
        EXPECT_TRUE(rows.SetButtonData(cat, c.button, c.type, c.value, c.text, c.assignedId));
        EXPECT_EQ(rows.Row(c.button - 1).type, c.type);
        EXPECT_EQ(rows.Row(c.button - 1).typeLabel, Tr(c.label));
        EXPECT_EQ(rows.Row(c.button - 1).data, QString::fromLatin1(c.data));
    }
    // A page zone no choice has, and a type no slot has, keep the row's texts.
    rows.SetButtonData(cat, 4, 68, 99, "", false);
    EXPECT_EQ(rows.Row(3).data, "External zone 1");
    // The row takes the new type number 9 even though its label and data still belong to the CO
    // line, so type and label may disagree after such a report.
    rows.SetButtonData(cat, 1, 9, 0, "3", false);
    EXPECT_EQ(rows.Row(0).type, 9);
    EXPECT_EQ(rows.Row(0).typeLabel, Tr("#:flexbtn_item_cobtn"));
    EXPECT_EQ(rows.Row(0).data, "5");
    // Buttons 1 to 48 are the valid range; 0 and 49 are refused on either side of it.
    EXPECT_FALSE(rows.SetButtonData(cat, 0, 2, 0, "1", false));
    EXPECT_FALSE(rows.SetButtonData(cat, 49, 2, 0, "1", false));
}

TEST(FlexRequests, StationPackingIsRefusedWhenTheNumberDoesNotFit) {
    // Each decimal digit takes four bits and 0 is written as A, so 1000 becomes 0x1AAA and fills
    // the 16 bits of the short form.
    EXPECT_EQ(flexbutton::PackStation("1000", false), 0x1AAAu);
    // A fifth digit needs 20 bits. The short form refuses it rather than dropping a digit and
    // naming another station.
    EXPECT_FALSE(flexbutton::PackStation("10000", false));
    EXPECT_EQ(flexbutton::PackStation("10000", true), 0x1AAAAu);
    // Nine digits exceed the eight that fit into 32 bits.
    EXPECT_FALSE(flexbutton::PackStation("123456789", true));
    EXPECT_FALSE(flexbutton::PackStation("12*", true));
    EXPECT_FALSE(flexbutton::PackStation("", true));
}

// The stations 100 to 107 on ports 0 to 7, 2000 on port 8, shown in the range lists.
struct Stations : stationtest::DocFixture {
    Stations() {
        const char* numbers[] = {"100", "101", "102", "103", "104", "105", "106", "107", "2000"};
        for (uint16_t port = 0; port < 9; ++port) {
            // The station has to exist before its number, status and flag are set, because those
            // calls address it by port and FindStation is dereferenced directly.
            doc.AddStation(port, 0, 0);
            doc.SetNumberText(port, QString::fromLatin1(numbers[port]));
            doc.SetStationStatusEx(port, kIdle, 0, 0);
            doc.FindStation(port)->SetActiveFlag(1);
        }
    }
};

class FlexDialogs : public testing::Test {
protected:
    // Prepares a family 3 system with model 80. A test that needs another model or identifier mode
    // changes pbx or context before it creates the dialog that uses them.
    FlexDialogs() {
        context.ownNumber = reqtest::kConsole;
        context.systemType = kFamily3Type;
        pbx.model = 80;
        pbx.namesFile = names.path;
    }
    // The dialog works on the fixture's context, document and registry, so the returned pointer
    // must be released before the fixture ends; as a local of the test body it is.
    std::unique_ptr<CFlexBtnListDlg> List() {
        return std::make_unique<CFlexBtnListDlg>(context, stations.doc, registry, pbx);
    }
    // The parameters of the last request after its operation byte's place: the bytes after the
    // console identifier.
    Bytes LastParams() const {
        if (context.link.sent.empty())
            return {};
        const Bytes& p = context.link.sent.back();
        // The identifier is four bytes long on long-identifier systems and two on others. With the
        // fixture's system type the parameters therefore begin at byte 6.
        const size_t id = IsLongIdSystem(context.systemType) ? 4 : 2;
        return Bytes(p.begin() + long(4 + id), p.end());
    }

    NamesFile names{"12\tSales\n13\tNight\n"};
    reqtest::FakeContext context;
    Stations stations;
    CWndRegistry registry;
    CFlexBtnListDlg::PbxModel pbx;
};

TEST_F(FlexDialogs, ReadSendsTheRangeAndRefusesWhatIsNoRange) {
    testenv::BoxRecorder boxes;
    auto list = List();
    // A range is accepted when both ends are existing stations and the first number is not above
    // the last. An empty first field takes the last one's number, and the field shows that
    // afterwards: "" and 104 become 104 to 104.
    const struct {
        const char* from;
        const char* to;
        bool sent;
        const char* shownFrom;
        const char* shownTo;
        Bytes params;
    } cases[] = {
        {"101", "103", true, "101", "103", {0x00, 0x00, 0x01, 0xA1, 0x01, 0xA3}},
        {"", "104", true, "104", "104", {0x00, 0x00, 0x01, 0xA4, 0x01, 0xA4}},
        // Numbers, not texts: 107 to 2000 is a range.
        {"107", "2000", true, "107", "2000", {0x00, 0x00, 0x01, 0xA7, 0x2A, 0xAA}},
        {"", "", false, "", "", {}},
        {"2000", "107", false, "2000", "107", {}},
        {"100", "999", false, "100", "999", {}}, // no such station
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        // The dialog, link and recorder serve all cases, so what the previous case left must go
        // before this one is counted.
        context.link.sent.clear();
        boxes.boxes.clear();
        list->Picker()->SetRange(c.from, c.to);
        EXPECT_EQ(list->ReadButtons(), c.sent);
        EXPECT_EQ(list->Picker()->First(), c.shownFrom);
        EXPECT_EQ(list->Picker()->Last(), c.shownTo);
        if (c.sent) {
            ASSERT_EQ(context.link.sent.size(), 1u);
            EXPECT_EQ(context.link.sent[0][0], 0x49);
            EXPECT_EQ(context.link.sent[0][1], 0x0B);
            EXPECT_EQ(LastParams(), c.params);
            EXPECT_TRUE(boxes.boxes.isEmpty());
        } else {
            EXPECT_TRUE(context.link.sent.empty());
            // A refused range gives exactly one box, whatever the reason, and the fields keep what
            // was typed.
            EXPECT_EQ(boxes.boxes, QStringList{Tr("#:warning_select_valide_range")});
        }
    }
    // Eight-digit mode with an assigned identifier: four bytes per station.
    context.eightDigit = true;
    context.assignedId = 0x0101;
    // Changes the same dialog's context while it exists, so the packing mode is read at the time
    // of the request and not when the dialog is built.
    list->Picker()->SetRange("100", "101");
    ASSERT_TRUE(list->ReadButtons());
    const Bytes& p = context.link.sent.back();
    // The last ten bytes are two zero bytes and two stations of four bytes: 100 is 00 00 01 AA and
    // 101 is 00 00 01 A1.
    EXPECT_EQ(Bytes(p.end() - 10, p.end()),
              (Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0xAA, 0x00, 0x00, 0x01, 0xA1}));
}

TEST_F(FlexDialogs, EnterInAStationFieldReads) {
    auto list = List();
    // The dialog has to be visible at first, or the check at the end that Return did not close it
    // would mean nothing.
    list->show();
    // Controls carry their numeric id as object name, which is how the tests here find them.
    auto* last =
        list->Picker()->findChild<QLineEdit*>(QString::number(CStationRangePicker::kIdLast));
    QTest::keyClicks(last, "105");
    QTest::keyClick(last, Qt::Key_Return);
    ASSERT_EQ(context.link.sent.size(), 1u);
    // Only the last field was typed, so the read covers station 105 alone, sent as both ends.
    EXPECT_EQ(LastParams(), (Bytes{0x00, 0x00, 0x01, 0xA5, 0x01, 0xA5}));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(FlexDialogs, ApplyWritesTheButtonOrSaysWhy) {
    auto list = List();
    const Catalogue& cat = list->Catalogue();
    // Data goes out as a two-byte type followed by a two-byte value, except free text, which has a
    // length byte and its characters. Choice types send the code of the chosen entry, not its
    // index: index 12 of the page zones is code 13, and index 1 of the programs is code 13 from
    // the names file.
    const struct {
        const char* name;
        int slot;
        const char* data;
        int choice;
        Bytes params;    // after button, op, from, to: type and data
        QString warning; // the box instead
    } cases[] = {
        {"CO line", 1, "8", -1, {0x00, 0x02, 0x00, 0x08}, {}},
        {"CO line out of range", 1, "9", -1, {}, Tr("#:warning_flexbtn_correctrange") + " [1]-[8]"},
        {"minus one", 1, "-1", -1, {}, Tr("#:warning_enter_valide_value")},
        {"not a number", 1, "4a", -1, {}, Tr("#:warning_enter_valide_value")},
        {"empty", 6, "", -1, {}, Tr("#:warning_set_data")},
        {"station", 4, "105", -1, {0x00, 0x05, 0x01, 0xA5}, {}},
        {"no such station", 4, "999", -1, {}, Tr("#:warning_enter_valide_stn")},
        {"text", 17, "Desk", -1, {0x00, 0x0A, 0x04, 'D', 'e', 's', 'k'}, {}},
        {"empty text", 18, "", -1, {}, Tr("#:warning_set_data")},
        {"page zone", 11, "", 12, {0x00, 0x44, 0x00, 0x0D}, {}},
        {"pick-up", 12, "", 1, {0x00, 0x33, 0x00, 0x01}, {}},
        {"no choice", 12, "", -1, {}, Tr("#:warning_set_data")},
        {"program", 5, "", 1, {0x00, 0x06, 0x00, 0x0D}, {}},
        {"unfilled program place", 5, "", 5, {}, Tr("#:warning_set_data")},
        {"no data", 13, "", -1, {0x00, 0x4A, 0x00, 0x00}, {}},
        {"not assigned", 19, "", -1, {0x00, 0x00, 0x00, 0x00}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::BoxRecorder boxes;
        context.link.sent.clear();
        // Type and data are left empty, so the outcome rests on the controls set below and not on
        // what the row held.
        CFlexBtnTypeDlg::Row row{7, {}, {}, "101", "103"};
        CFlexBtnTypeDlg dialog(cat, context, stations.doc, row);
        // The type comes first, because changing it resets the data field and decides which
        // choices there are. Setting data or choice earlier would lose them.
        dialog.findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdType))
            ->setCurrentIndex(c.slot);
        dialog.findChild<QLineEdit*>(QString::number(CFlexBtnTypeDlg::kIdData))->setText(c.data);
        dialog.findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdChoice))
            ->setCurrentIndex(c.choice);
        const bool sent = dialog.ApplyButton();
        EXPECT_EQ(sent, c.warning.isEmpty());
        if (!sent) {
            EXPECT_TRUE(context.link.sent.empty());
            EXPECT_EQ(boxes.boxes, QStringList{c.warning});
            continue;
        }
        // The common start of a write: button 7, operation 0x10, then stations 101 and 103 in
        // packed form.
        Bytes expected{0x07, 0x10, 0x01, 0xA1, 0x01, 0xA3};
        expected.insert(expected.end(), c.params.begin(), c.params.end());
        EXPECT_EQ(LastParams(), expected);
    }
}

TEST_F(FlexDialogs, TextLengthAndUnknownRanges) {
    testenv::BoxRecorder boxes;
    // A model without known ranges: the number goes only after the operator confirms it.
    pbx.model = 90;
    auto list = List();
    CFlexBtnTypeDlg::Row row{2, {}, {}, "100", "100"};
    CFlexBtnTypeDlg dialog(list->Catalogue(), context, stations.doc, row);
    auto* type = dialog.findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdType));
    auto* data = dialog.findChild<QLineEdit*>(QString::number(CFlexBtnTypeDlg::kIdData));
    type->setCurrentIndex(1);
    data->setText("300");
    {
        // While this scope lives it answers in place of the recorder, so it adds the message to
        // the recorder's list itself. After it ends the recorder answers again, and the second
        // Apply counts as confirmed.
        modal::AnswerScope cancel([&](QDialog& d) {
            boxes.boxes << static_cast<CMsgBoxDlg&>(d).Message();
            return IDCANCEL;
        });
        EXPECT_FALSE(dialog.ApplyButton());
    }
    EXPECT_EQ(boxes.boxes, QStringList{Tr("#:confirm_flexbtn_unknown_range")});
    EXPECT_TRUE(context.link.sent.empty());
    EXPECT_TRUE(dialog.ApplyButton()); // confirmed
    const Bytes sent = LastParams();
    // 300 is 0x012C, sent in the two bytes of the value after type 2.
    EXPECT_EQ(Bytes(sent.end() - 4, sent.end()), (Bytes{0x00, 0x02, 0x01, 0x2C}));
    // Confirming an unknown range does not lift the limit of the field: two bytes hold at most
    // 65535.
    data->setText("70000"); // more than the field holds
    EXPECT_FALSE(dialog.ApplyButton());

    // The edit holds at most what one length byte counts; a longer text is refused, not cut.
    type->setCurrentIndex(17);
    data->setText(QString(300, 'x'));
    EXPECT_EQ(data->text().size(), 255);
    EXPECT_TRUE(dialog.ApplyButton());
    // Button and operation take two bytes, the two stations four and the type two, so index 8 is
    // the length byte.
    EXPECT_EQ(LastParams()[8], 255);
    // The edit cannot hold 256 characters, so the function behind the dialog is called directly to
    // reach its own length check.
    flexbutton::WriteInput input{2, "100", "100", 17, QString(256, 'x'), -1};
    const auto plan = flexbutton::PrepareWrite(context, stations.doc, list->Catalogue(), input);
    EXPECT_EQ(plan.refusalKey, "#:warning_enter_valide_value");
    EXPECT_TRUE(plan.params.isEmpty());
}

TEST_F(FlexDialogs, StationButtonTakesFourBytesWithAnAssignedIdentifier) {
    context.eightDigit = true;
    context.assignedId = 0x0101;
    auto list = List();
    flexbutton::WriteInput input{3, "100", "101", 4, "2000", -1};
    const auto plan = flexbutton::PrepareWrite(context, stations.doc, list->Catalogue(), input);
    ASSERT_TRUE(plan.refusalKey.isEmpty());
    // Button 3, stations 100 and 101, type 5 and station 2000. The type stays at two bytes while
    // station numbers grow to four, including the one in the data. The operation byte is not part
    // of the plan.
    EXPECT_EQ(plan.params, QByteArray::fromHex("03 000001aa 000001a1 0005 00002aaa"));
}

// The row hands over texts, not codes, so the dialog has to find both the type and the choice by
// their labels.
TEST_F(FlexDialogs, TypeDialogOpensOnTheRowsTypeAndData) {
    auto list = List();
    const Catalogue& cat = list->Catalogue();
    auto open = [&](const QString& type, const QString& data) {
        return std::make_unique<CFlexBtnTypeDlg>(cat, context, stations.doc,
                                                 CFlexBtnTypeDlg::Row{4, type, data, "100", "100"});
    };
    // Returns the type, data and choice controls in this order, which the structured bindings
    // below rely on.
    auto controls = [](CFlexBtnTypeDlg& d) {
        return std::tuple{d.findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdType)),
                          d.findChild<QLineEdit*>(QString::number(CFlexBtnTypeDlg::kIdData)),
                          d.findChild<QComboBox*>(QString::number(CFlexBtnTypeDlg::kIdChoice))};
    };
    auto zone = open(Tr("#:flexbtn_item_pagezone"), "External zone 1");
    auto [type, data, choice] = controls(*zone);
    EXPECT_EQ(type->currentIndex(), 11);
    // Just the input that suits the type is enabled: the choice for a list, the edit for a number,
    // and neither for slot 0.
    EXPECT_FALSE(data->isEnabled());
    EXPECT_TRUE(choice->isEnabled());
    EXPECT_EQ(choice->count(), 13);
    EXPECT_EQ(choice->currentText(), "External zone 1");
    EXPECT_EQ(zone->CaptionText(), Tr("#:flexbtn_pgm_flexbtnno") + " 4");

    auto co = open(Tr("#:flexbtn_item_cobtn"), "5");
    auto [coType, coData, coChoice] = controls(*co);
    EXPECT_EQ(coData->text(), "5");
    EXPECT_TRUE(coData->isEnabled());
    EXPECT_FALSE(coChoice->isEnabled());
    coType->setCurrentIndex(2); // another range type starts empty
    EXPECT_EQ(coData->text(), "");
    coType->setCurrentIndex(1); // back on the row's own type: its data again
    EXPECT_EQ(coData->text(), "5");
    coType->setCurrentIndex(0);
    EXPECT_FALSE(coData->isEnabled());
    EXPECT_FALSE(coChoice->isEnabled());

    // A row no report filled: no type on this family; Apply sends nothing.
    testenv::BoxRecorder boxes;
    auto empty = open({}, {});
    EXPECT_EQ(std::get<0>(controls(*empty))->currentIndex(), -1);
    EXPECT_FALSE(empty->ApplyButton());
    EXPECT_EQ(boxes.boxes, QStringList{Tr("#:warning_flexbtn_select_type")});
}

TEST_F(FlexDialogs, SettingReadsOpensTheTypeDialogAndReadsAgain) {
    auto list = List();
    list->Picker()->SetRange("100", "102");
    std::vector<QString> opened;
    testenv::BoxRecorder boxes;
    // No row selected: the read went out before the warning.
    list->OnSetting();
    EXPECT_EQ(context.link.sent.size(), 1u);
    EXPECT_EQ(boxes.boxes, QStringList{Tr("#:warning_select_flex_btn")});

    // Button 3 is list row 2; column 1 shows the type and column 2 the data. The dialog need not
    // be shown for a report to reach it.
    list->SetButtonData(3, 2, 0, "4");
    EXPECT_EQ(list->List()->GetItemText(2, 1), Tr("#:flexbtn_item_cobtn"));
    EXPECT_EQ(list->List()->GetItemText(2, 2), "4");
    list->List()->Row(2)->setSelected(true);
    context.link.sent.clear();
    {
        // Plays the operator while the modal dialog runs: it notes the caption, changes the data
        // and confirms. Other boxes are answered with OK. The result is read back after accept()
        // because a refused write may leave the dialog open.
        modal::AnswerScope answer([&](QDialog& d) {
            auto* type = qobject_cast<CFlexBtnTypeDlg*>(&d);
            if (!type)
                return IDOK;
            opened.push_back(type->CaptionText());
            type->findChild<QLineEdit*>(QString::number(CFlexBtnTypeDlg::kIdData))->setText("6");
            type->accept();
            return type->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        list->OnSetting();
    }
    EXPECT_EQ(opened, std::vector<QString>{Tr("#:flexbtn_pgm_flexbtnno") + " 3"});
    ASSERT_EQ(context.link.sent.size(), 3u); // read, write, read
    // Skips the header and the two-byte identifier. Button 3 is written for stations 100 to 102 as
    // type 2, with the new value 6 in place of the reported 4.
    EXPECT_EQ(Bytes(context.link.sent[1].begin() + 6, context.link.sent[1].end()),
              (Bytes{0x03, 0x10, 0x01, 0xAA, 0x01, 0xA2, 0x00, 0x02, 0x00, 0x06}));
    // The closing read asks for the same range, so the list is filled from what the PBX reports
    // and not from what was typed.
    EXPECT_EQ(context.link.sent[2], context.link.sent[0]);
}

TEST_F(FlexDialogs, ReportsReachTheListOnlyWhileItIsOpen) {
    auto list = List();
    EXPECT_EQ(registry.GetPopup(wnd::kPopupFlexBtnList), list.get());
    // Closing the dialog is enough to stop reports: the row stays empty and a trace line names the
    // dropped message, though the object still exists.
    list->reject();
    list->SetButtonData(1, 2, 0, "3");
    EXPECT_EQ(list->List()->GetItemText(0, 1), "");
    ASSERT_FALSE(context.trace.lines.empty());
    EXPECT_TRUE(context.trace.lines.back().second.contains("QVN_FLEXBTN_ASSIGN_REP"));
    // Destruction must clear the registry entry, or a later look-up would return a dangling
    // pointer.
    list.reset();
    EXPECT_EQ(registry.GetPopup(wnd::kPopupFlexBtnList), nullptr);
}

// The two dialogs as an operator sees them, every control inside its window; with
// TARVO_DOCS_DIR set the pictures are saved there as flexbtnlist.png and flexbtntype.png (the
// README shows them).
TEST_F(FlexDialogs, Pictures) {
    auto list = List();
    list->Picker()->SetRange("100", "107");
    // One report for several kinds of type, so the picture shows numbers, a station, a zone, a
    // program and text. 673 appears as 201, and zone code 11 is all internal on model 80.
    list->SetButtonData(1, 2, 0, "3");
    list->SetButtonData(2, 5, 0, "673");
    list->SetButtonData(3, 68, 11, "");
    list->SetButtonData(4, 6, 13, "13");
    list->SetButtonData(5, 17, 0, "2");
    list->SetButtonData(6, 10, 0, "Reception");
    for (int b = 7; b <= flexbutton::kButtons; ++b)
        list->SetButtonData(b, 0, 0, "0");
    list->List()->Row(2)->setSelected(true);
    list->show();
    CFlexBtnTypeDlg type(
        list->Catalogue(), context, stations.doc,
        {3, list->List()->GetItemText(2, 1), list->List()->GetItemText(2, 2), "100", "107"});
    type.show();
    // Geometry is relative to the parent widget, so only direct children can be compared with the
    // dialog's own rectangle.
    for (QWidget* dialog : {static_cast<QWidget*>(list.get()), static_cast<QWidget*>(&type)})
        for (const QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isVisible() && w->parentWidget() == dialog) {
                EXPECT_TRUE(dialog->rect().contains(w->geometry()))
                    << w->objectName().toStdString();
            }
    const QPixmap listPicture = list->grab();
    const QPixmap typePicture = type.grab();
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(listPicture.save(QString::fromUtf8(dir) + "/flexbtnlist.png"));
        EXPECT_TRUE(typePicture.save(QString::fromUtf8(dir) + "/flexbtntype.png"));
    }
}

} // namespace flexbuttontest
