/*
 * Drives the MDN table through its public calls and checks the result as cell texts, counts and
 * look-ups by port or number. Each test fills a fresh table, so row indexes follow insertion order
 * until the table is sorted. Selecting a station's rows comes before popping them, because the
 * pops use up what the selection gathered.
 */
#include "stations/mdnlistctrl.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList Row(const CMDNListCtrl& t, int row) {
    QStringList out;
    for (int c = 0; c < 4; ++c)
        out << t.GetItemText(row, c);
    return out;
}

} // namespace

TEST(MdnTable, RowsAreIdentifiedByTheirFirstThreeTexts) {
    CMDNListCtrl t;
    t.AddRow(12, 40, "2001", 64);
    t.AddRow(12, 40, "2001", 64);
    t.AddRow(12, 40, "2001", 65); // the state is not part of the identity
    ASSERT_EQ(t.GetItemCount(), 1);
    EXPECT_EQ(Row(t, 0), (QStringList{"00012", "00040", "2001", "64"}));

    // One differing text is enough for a new row: here the port is 41 instead of 40, below the
    // station is 3 instead of 12.
    t.AddRow(12, 41, "2001", 64);
    t.AddRow(3, 40, "2001", 64);
    EXPECT_EQ(t.GetItemCount(), 3);

    t.DeleteRow(12, 40, " 2001 "); // texts are trimmed before they are compared
    EXPECT_EQ(t.GetItemCount(), 2);
    t.DeleteRow(12, 40, "2001"); // gone already: nothing
    t.DeleteRow(99, 40, "2001");
    EXPECT_EQ(t.GetItemCount(), 2);
}

TEST(MdnTable, StatesByPortAndNumber) {
    CMDNListCtrl t;
    t.AddRow(12, 40, "2001", 64);
    t.AddRow(13, 40, "2001", 64);
    t.AddRow(13, 41, "2002", 80);
    t.SetStateByMDNPort(40, 16); // every station that carries MDN port 40
    EXPECT_EQ(Row(t, 0)[3], "16");
    EXPECT_EQ(Row(t, 1)[3], "16");
    EXPECT_EQ(Row(t, 2)[3], "80");

    EXPECT_EQ(t.GetStateByMDNPort(41), 80);
    // State 1 and an empty number are the answers when no row matches.
    EXPECT_EQ(t.GetStateByMDNPort(42), 1);
    EXPECT_EQ(t.GetNumberByMDNPort(41), "2002");
    EXPECT_EQ(t.GetNumberByMDNPort(42), "");
    EXPECT_EQ(t.GetStateByNumber("2002"), 80);
    EXPECT_EQ(t.GetStateByNumber("9999"), 1);
}

TEST(MdnTable, StationRowsAfterSorting) {
    CMDNListCtrl t;
    t.AddRow(20, 52, "3002", 64);
    t.AddRow(7, 50, "1000", 64);
    t.AddRow(20, 50, "3000", 80);
    t.AddRow(20, 51, "3001", 65);
    t.AddRow(100, 50, "1000", 64);
    t.SortRows();
    EXPECT_EQ(Row(t, 0)[0], "00007");
    // Rows with equal station texts are ordered by port, so 20/50 comes right after 7/50.
    EXPECT_EQ(Row(t, 1)[1], "00050");
    EXPECT_EQ(Row(t, 4)[0], "00100"); // zero-padded texts sort as numbers

    EXPECT_EQ(t.CountIdleRows(20), 2); // 64 and 80 are idle, 65 is not
    EXPECT_EQ(t.CountIdleRows(21), 0);
    EXPECT_TRUE(t.HasNumber(20, "3001"));
    EXPECT_FALSE(t.HasNumber(7, "3001"));

    // The three rows were added as 52, 50, 51 but are popped in table order. The pop returns false
    // once none is left, which ends the loop.
    ASSERT_EQ(t.SelectStationRows(20), 3);
    uint16_t port = 0;
    QString number;
    int state = 0;
    std::vector<uint16_t> ports;
    while (t.PopSelectedRow(20, &port, &number, &state))
        ports.push_back(port);
    EXPECT_EQ(ports, (std::vector<uint16_t>{50, 51, 52}));
    EXPECT_EQ(t.SelectStationRows(21), 0);
    EXPECT_FALSE(t.PopSelectedRow(21, &port, &number, &state));

    t.DeleteAllRows();
    EXPECT_EQ(t.GetItemCount(), 0);
}
