// The button grid's arithmetic and order, the station filter of the groups, the group list and
// the dial composer.

#include "stationfixture.h"

#include "stations/dialcomposer.h"
#include "stations/stationgrid.h"
#include "stations/stationgroups.h"

#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace stationgridtest {

using namespace stationtest;
using namespace stationgrid;

TEST(StationGrid, ButtonSizeColumnsAndCells) {
    EXPECT_EQ(ButtonWidth(4), 87);
    EXPECT_EQ(ButtonWidth(5), 87);
    EXPECT_EQ(ButtonWidth(7), 103);
    // (600 - 20) / 89 = 6 columns; a narrow pane still has one.
    EXPECT_EQ(Columns(600, 87), 6);
    EXPECT_EQ(Columns(108, 87), 1);
    EXPECT_EQ(Columns(0, 87), 1);

    // Cells 90 pixels apart across; small rows 35 apart (32 high), large 87 apart (84 high).
    EXPECT_EQ(CellRect(0, 6, 87, true), QRect(3, 3, 87, 32));
    EXPECT_EQ(CellRect(1, 6, 87, true), QRect(93, 3, 87, 32));
    EXPECT_EQ(CellRect(7, 6, 87, true), QRect(93, 38, 87, 32));
    EXPECT_EQ(CellRect(7, 6, 87, false), QRect(93, 90, 87, 84));
    EXPECT_EQ(CellRect(2, 1, 103, false), QRect(3, 177, 103, 84));

    EXPECT_EQ(ScrollSize(600, 174), QSize(575, 174));
    EXPECT_EQ(ScrollSize(20, 174), QSize());
    EXPECT_EQ(ScrollSize(600, 0), QSize());
}

TEST(StationGrid, OrderByNumberAndByName) {
    EXPECT_LT(CompareNumbers("201", "1000"), 0);
    EXPECT_GT(CompareNumbers("1000", "201"), 0);
    EXPECT_LT(CompareNumbers("0201", "201"), 0); // equal values: a stable, total order
    EXPECT_LT(CompareNumbers("20*", "201"), 0);  // not digits only: as text
    EXPECT_EQ(CompareNumbers("300", "300"), 0);

    const std::vector<OrderKey> keys = {{"1000", "zed"}, {"201", ""},     {"202", "Anna"},
                                        {"30", ""},      {"203", "anna"}, {"99", "Bob"}};
    EXPECT_EQ(DisplayOrder(keys, false), (std::vector<int>{3, 5, 1, 2, 4, 0}));
    // Named stations by name (letter case ignored, equal names by number), then the unnamed
    // ones by number.
    EXPECT_EQ(DisplayOrder(keys, true), (std::vector<int>{2, 4, 5, 0, 3, 1}));
}

namespace detail {

struct GroupWorld {
    GroupWorld() {
        titles.all = {"All", "Alle"};
        titles.selected = {"Selected", "Gewaehlt"};
    }
    CSTAInfo& Add(uint16_t port, const QString& department, uint8_t status = 64, int net = 0) {
        if (net)
            doc.doc.AddNetStation(port);
        else
            doc.doc.AddStation(port, PackDialDigits(QString::number(200 + port)), 0);
        CSTAInfo& s = *doc.doc.FindStation(port);
        s.SetActiveFlag(1);
        s.SetStatus(status);
        s.SetDepartment(department);
        return s;
    }
    std::vector<uint16_t> Shown(int mode, const QString& title) {
        StationFilter filter(mode, title, titles);
        std::vector<uint16_t> out;
        for (const auto& s : doc.doc.GetStationList())
            if (filter.Shows(*s))
                out.push_back(s->GetPort());
        return out;
    }
    DocFixture doc;
    GroupTitles titles;
};

} // namespace detail

using namespace detail;

TEST(StationGroups, FilterByGroupAllAndSelected) {
    GroupWorld w;
    w.Add(1, "Sales");
    w.Add(2, "sales").SetSelectedFlag(true);
    w.Add(3, "Admin", 1).SetSelectedFlag(true); // invalid: never shown
    w.Add(4, "");
    w.Add(5, "Admin").SetSuiteMemberFlag(true); // not displayable
    w.Add(6, "").SetSelectedFlag(true);
    using P = std::vector<uint16_t>;
    EXPECT_EQ(w.Shown(100, "SALES"), (P{1, 2}));
    EXPECT_EQ(w.Shown(100, "all"), (P{1, 2, 4, 6}));
    EXPECT_EQ(w.Shown(100, "Alle"), (P{1, 2, 4, 6})); // the other language's title
    EXPECT_EQ(w.Shown(101, "Gewaehlt"), (P{2, 6}));
    EXPECT_EQ(w.Shown(101, "All"), (P{1, 2, 4, 6}));
    EXPECT_EQ(w.Shown(101, "Sales"), P{}); // a user group in the selection mode: nothing
}

TEST(StationGroups, GroupListLocalFirstThenNetworkMarked) {
    GroupWorld w;
    w.Add(1, "Sales");
    w.Add(2, "sales");
    w.Add(3, "Admin");
    w.Add(4, "");
    w.Add(500, "N_Branch", 64, 1);
    w.Add(501, "N_Annex", 64, 1);
    w.Add(6, "Zoo", 1);         // status does not matter
    w.Add(502, "Admin", 64, 1); // a network station in a local group: no second button
    EXPECT_EQ(BuildStationGroups(w.doc.doc.GetStationList()),
              (QStringList{"Admin", "Sales", "Zoo", "N_Annex", "N_Branch"}));
    DocFixture empty;
    EXPECT_TRUE(BuildStationGroups(empty.doc.GetStationList()).isEmpty());
}

namespace detail {

struct Codes : IDialCodes {
    bool IsNationEntry(const QString& t) const override { return t == "Korea"; }
    bool IsCountryCode(const QString& t) const override { return t == country; }
    bool IsAreaCode(const QString& t) const override { return t == area; }
    QString country = "82";
    QString area = "31";
};

} // namespace detail

using namespace detail;

TEST(DialComposer, OwnCodesDroppedForeignOnesDialled) {
    Codes codes;
    struct Case {
        QString country, area, text, digits;
    };
    const std::vector<Case> cases = {
        {"82", "31", "+82 (31) 12-34", "1234"},
        {"1", "31", "+82 (31) 12-34",
         "0018231"
         "1234"},
        {"1", "212", "+1 (212) 555", "555"},
        {"1", "213", "+1 (212) 555", "212555"},
        {"82", "31", "(31) 777", "777"},
        {"82", "31", "(32)\n777", "32777"},
        {"82", "31", "+49 777",
         "00149"
         "777"},                            // "+" makes the middle word a country
        {"1", "31", "Korea 777", "001777"}, // a country name counts as the country
        {"82", "31", "  555-1234 ", "5551234"},
        {"82", "31", "*72#", "*72#"},
        {"82", "31", "", ""},
    };
    for (const Case& c : cases) {
        codes.country = c.country;
        codes.area = c.area;
        const ComposedNumber n = ComposeDialNumber(c.text, codes, "001");
        EXPECT_EQ(n.digits, c.digits) << c.text.toStdString();
    }
    const ComposedNumber parts = ComposeDialNumber("+82 (31) 12-34", codes, "001");
    EXPECT_EQ(parts.country, "82");
    EXPECT_EQ(parts.area, "31");
    EXPECT_EQ(parts.local, "12-34");
    EXPECT_EQ(parts.raw, "+82 (31) 12-34");
}

} // namespace stationgridtest
