/*
 * Exercises the station document: its ordered list of local and network stations, look-ups by port
 * and number, names, the MDN table, and the paging that fills the records at log-on. Each test
 * works on a fresh fixture, whose document sends requests to a recorder and reports progress to
 * another. The paging tests play the other side as well: they let the document ask, feed a reply
 * through the parser, and ask again, since the replies counted so far decide what the next request
 * covers. Names and notices go through the fixture's fake host.
 */
#include "stationfixture.h"

using namespace stationtest;

namespace {

// Gives the ports in list order, so that a comparison checks the position of the records and not
// just their presence.
std::vector<uint16_t> Ports(const CSTADoc& doc) {
    std::vector<uint16_t> out;
    for (const auto& s : doc.GetStationList())
        out.push_back(s->GetPort());
    return out;
}

using PortList = std::vector<uint16_t>;

} // namespace

TEST(StationDocument, OrderedInsertAndLookUpByPort) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    EXPECT_EQ(doc.FindStation(5), nullptr); // empty list

    EXPECT_EQ(doc.AddStation(5, 0x5, 0), 1);
    EXPECT_EQ(doc.AddStation(3, 0x3, 0), 1);
    EXPECT_EQ(doc.AddStation(9, 0x9, 0), 1);
    EXPECT_EQ(Ports(doc), (PortList{3, 5, 9}));
    // The network station goes last here because 100 is above the local ports; the local 7 added
    // next still finds its place between 5 and 9.
    EXPECT_EQ(doc.AddNetStation(100), 1);
    EXPECT_EQ(doc.AddStation(7, 0x7, 0), 1);
    EXPECT_EQ(Ports(doc), (PortList{3, 5, 7, 9, 100}));
    EXPECT_EQ(doc.AddStation(200, 0x200, 0), 1); // locals stay ahead of network stations
    EXPECT_EQ(Ports(doc), (PortList{3, 5, 7, 9, 200, 100}));

    // A repeated local port is refused and the record keeps its old number, "5" and not "55". The
    // added count is 5 for 5, 3, 9, 7 and 200; network stations are not in it.
    EXPECT_EQ(doc.AddStation(5, 0x55, 0), 0);
    EXPECT_EQ(doc.GetAddedCount(), 5);
    EXPECT_EQ(doc.GetStationNumber(5), "5");
    EXPECT_EQ(doc.AddNetStation(100), 0);
    // A network station cannot take a port that a local one holds. The reverse is allowed, as port
    // 4 shows further down.
    EXPECT_EQ(doc.AddNetStation(9), 0);
    EXPECT_EQ(doc.GetNetworkCount(), 1);

    // Every port is found although the list is not in port order any more.
    for (uint16_t port : {3, 5, 7, 9, 200, 100})
        EXPECT_EQ(doc.FindStation(port)->GetPort(), port);
    EXPECT_EQ(doc.FindStation(201), nullptr);
    EXPECT_EQ(doc.FindStationLocked(100)->GetNetworkFlag(), 1);

    // A network station placed among the locals, then a local of the same port: the local
    // record is the one the port finds.
    EXPECT_EQ(doc.AddNetStation(4), 1);
    EXPECT_EQ(Ports(doc), (PortList{3, 4, 5, 7, 9, 200, 100}));
    // Port 6 stands ahead of 5 from now on, because the search for its place ends at network
    // record 4. Code that walks the list must not rely on ascending ports.
    EXPECT_EQ(doc.AddStation(6, 0x6, 0), 1); // inserted before the first network record
    EXPECT_EQ(Ports(doc), (PortList{3, 6, 4, 5, 7, 9, 200, 100}));
    EXPECT_EQ(doc.AddStation(4, 0x44, 0), 1);
    EXPECT_EQ(doc.FindStation(4)->GetNetworkFlag(), 0);
    EXPECT_EQ(doc.IsNetworkStation(4), 0);
}

TEST(StationDocument, DefaultsForUnknownPorts) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    EXPECT_EQ(doc.GetStationStatus(1), 0);
    EXPECT_FALSE(doc.IsStationValid(1));
    EXPECT_EQ(doc.GetStationNumber(1), "");
    // A miss is answered with a default per field: 0xFFFF for port-like values, 255 for the
    // forward type and kind, 0 or empty text for the rest. Callers get no other sign that the port
    // is unknown.
    EXPECT_EQ(doc.GetAscValue(1), 0xFFFF);
    EXPECT_EQ(doc.GetForwardType(1), 255);
    EXPECT_EQ(doc.GetForwardDestKind(1), 255);
    EXPECT_EQ(doc.GetLinkPort(1), 0xFFFF);
    EXPECT_EQ(doc.GetButtonBitmap(1), 0);
    EXPECT_EQ(doc.GetStationDisplayName(1), "");
    doc.SetStationStatusEx(1, 16, 0, 0); // changes nothing, posts nothing
    doc.SetKindByFeature(1, 8);
    EXPECT_EQ(f.Notices().size(), 0u);

    doc.AddStation(1, 0x1, 0);
    EXPECT_FALSE(doc.IsStationValid(1)); // status 1 until the PBX says otherwise
    doc.SetStationStatusEx(1, 64, 0, 0);
    EXPECT_TRUE(doc.IsStationValid(1));
}

TEST(StationDocument, LookUpsByNumber) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    // In a packed number the nibble A is the digit 0, so 0x2A1 reads as "201".
    doc.AddStation(1, 0x2A1, 0);
    doc.AddStation(2, 0x2A2, 0);
    doc.AddStation(3, 0x2A3, 0);
    doc.AddNetStation(50);
    // A network station is added without a packed number, so its number is set as text.
    doc.SetNumberText(50, "8001");

    EXPECT_EQ(doc.GetPortByNumber("202"), 2);
    EXPECT_EQ(doc.GetPortByNumber("0202"), 0xFFFF); // exact compare
    EXPECT_TRUE(doc.IsNetworkNumber("8001"));
    EXPECT_FALSE(doc.IsNetworkNumber("201"));

    // Pairs of incoming code and resulting status. Codes 1 and 3 both give 16, and 7 and 0 both
    // give 64, so the code cannot be recovered from the status.
    const std::pair<int, uint8_t> codes[] = {{1, 16}, {3, 16}, {2, 65}, {4, 1}, {7, 64}, {0, 64}};
    for (auto [code, status] : codes) {
        doc.SetStatusByNumber("8001", code);
        EXPECT_EQ(doc.GetStationStatus(50), status) << code;
    }

    // Suites: 201 is the main room, 202 and 203 its members.
    EXPECT_TRUE(doc.SetSuiteRoom("201", "201", SuiteRole::Main, 1, "MAIN"));
    EXPECT_TRUE(doc.SetSuiteRoom("201", "202", SuiteRole::Member, 1, "MAIN"));
    // The member must be the number of a known station; 999 is none, so nothing is set.
    EXPECT_FALSE(doc.SetSuiteRoom("201", "999", SuiteRole::Member, 1, "MAIN"));
    EXPECT_EQ(doc.GetSuiteMainNumber("202"), "201");
    // A number that was not put into a suite is its own main number, whether a station has it
    // (203) or not (777). Callers can use the result without testing for empty text.
    EXPECT_EQ(doc.GetSuiteMainNumber("203"), "203");
    EXPECT_EQ(doc.GetSuiteMainNumber("777"), "777");
    EXPECT_EQ(doc.GetStationDisplayName(2), "MAIN");
    doc.SetStationName(1, "GRAND SUITE"); // the main room's name reaches its members
    EXPECT_EQ(doc.GetStationDisplayName(2), "GRAND SUITE");
    EXPECT_EQ(doc.FindStation(1)->GetSuiteMainName(), "GRAND SUITE");

    doc.SetFlagsByNumber("203", true);
    EXPECT_TRUE(doc.FindStation(3)->GetSelectedFlag());
    doc.ClearAllFlags();
    EXPECT_FALSE(doc.FindStation(3)->GetSelectedFlag());
}

TEST(StationDocument, DetailAppliesOnceButNameAlways) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    doc.AddStation(4, 0x2A4, 0);
    doc.ApplyStationDetail(4, 64, 64, 0x2A4, "FIRST", 1, 1);
    // This mark decides what a later detail may change. With it set, the second call below leaves
    // status, kind, number and message waiting as they were and replaces the name alone. The
    // active count stays at 1 too, so a repeated detail is not counted twice.
    doc.SetDetailReceived(4, true);
    EXPECT_EQ(doc.GetActiveCount(), 1);
    doc.ApplyStationDetail(4, 8, 16, 0x299, "SECOND", 0, 1);
    const CSTAInfo* s = doc.FindStation(4);
    EXPECT_EQ(s->GetStatus(), 64);
    EXPECT_EQ(s->GetKind(), SLT);
    EXPECT_EQ(s->GetNumber(), "204");
    EXPECT_EQ(s->GetMessageWaiting(), 1);
    EXPECT_EQ(s->GetName(), "SECOND");
    EXPECT_EQ(doc.GetActiveCount(), 1);
}

TEST(StationDocument, NamesFromThePhoneBook) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    // The key is the station's number as text, which 0x2A1 turns into; station 2 has number "202"
    // and therefore no entry.
    f.host.phoneBook["201"] = {"Ann", "Lee", "Acme", "Sales", "555-1", "555-2"};
    doc.AddStation(1, 0x2A1, 0);
    doc.AddStation(2, 0x2A2, 0);

    doc.LoadNamesFromPhoneBook(1);
    const CSTAInfo* s = doc.FindStation(1);
    EXPECT_EQ(s->GetFullName(), "Ann Lee");
    EXPECT_EQ(s->GetCompany(), "Acme");
    f.host.nameOrder = 2;
    // The document puts the name together in the order set now. The full name kept in the record
    // was built at loading time and stays "Ann Lee", as the check after the refresh shows.
    EXPECT_EQ(doc.GetFullName(1), "Lee Ann");
    EXPECT_EQ(doc.GetFullName(2), ""); // trimmed when both names are empty

    // A refresh that no longer finds the entry empties the five fields, keeps the full name
    // and the company.
    f.host.phoneBook.clear();
    doc.RefreshAllNames();
    EXPECT_EQ(s->GetFirstName(), "");
    EXPECT_EQ(s->GetDepartment(), "");
    EXPECT_EQ(s->GetFullName(), "Ann Lee");
    EXPECT_EQ(s->GetCompany(), "Acme");
}

TEST(StationDocument, ResetEmptiesEverythingButTheMdnTable) {
    DocFixture f(true);
    CSTADoc& doc = f.doc;
    doc.SetStationCount(0x10005); // only the low 16 bits
    EXPECT_EQ(doc.GetStationCount(), 5);
    doc.AddStation(1, 0x1, 0);
    doc.AddNetStation(60);
    doc.AddMdnRow(1, 40, "2001", 64);
    EXPECT_EQ(doc.Reset(), 1);
    EXPECT_TRUE(doc.GetStationList().empty());
    EXPECT_EQ(doc.FindStation(1), nullptr);
    EXPECT_EQ(doc.GetStationCount(), 0);
    EXPECT_EQ(doc.GetNetworkCount(), 0);
    // The row outlives the reset and needs its own clearing call; after that the look-up falls
    // back to 1.
    EXPECT_EQ(doc.GetMdnState(40), 64);
    doc.ClearMdnTable();
    EXPECT_EQ(doc.GetMdnState(40), 1);
}

TEST(StationDocument, MdnChangesKeepTheTableSorted) {
    DocFixture f(true);
    CSTADoc& doc = f.doc;
    // The third argument adds the row with 1 and removes it with 0. Station 7 is reported second
    // yet ends up in row 0, with no sort call from the test.
    doc.OnMdnChange(41, 0x3AA1, 1, 20);
    doc.OnMdnChange(40, 0x3AAA, 1, 7);
    doc.OnMdnChange(42, 0x3AA2, 1, 20);
    EXPECT_EQ(doc.GetMdnTable().GetItemText(0, 0), "00007");
    EXPECT_EQ(doc.CountIdleMdn(20), 2);
    EXPECT_TRUE(doc.HasMdnNumber(20, "3002"));
    doc.OnMdnChange(42, 0x3AA2, 0, 20);
    EXPECT_FALSE(doc.HasMdnNumber(20, "3002"));
    // Removing 3002 leaves 3001 as the only row of station 20, and rows added by a change count as
    // idle.
    EXPECT_EQ(doc.CountIdleMdn(20), 1);
}

TEST(StationDocument, StationMdnStateByItsOwnNumber) {
    DocFixture f(true);
    CSTADoc& doc = f.doc;
    doc.AddStation(20, 0x3AAA, 0);
    doc.FindStation(20)->SetStatus(16);
    doc.AddStation(21, 0x3AA1, 0);
    doc.FindStation(21)->SetStatus(64);
    // Station 20's number is carried by station 7 (its MDN port is 20); station 21's by none.
    doc.AddMdnRow(7, 20, "3000", 65);
    doc.SortMdnTable();
    // The row's state 65 wins over the station's own status 16.
    EXPECT_EQ(doc.GetStationMdnState(20), 65);
    EXPECT_EQ(doc.GetStationMdnState(21), 64); // no row: the station's own status
    EXPECT_EQ(doc.GetMdnState(21), 1);         // what a look-up of the MDN port alone gives
    EXPECT_EQ(doc.GetStationMdnState(99), 1);
}

// ---- log-on paging ----

TEST(StationPaging, DetailRequestsFollowMissingRecordsThenIndexes) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    doc.RequestNextStationDetail();
    EXPECT_TRUE(f.requests.multi.empty()); // no stations announced: nothing
    EXPECT_TRUE(doc.IsDetailComplete());

    doc.SetStationCount(5);
    doc.AddStation(3, 0x3, 0);
    doc.AddStation(5, 0x5, 0);
    doc.AddStation(9, 0x9, 0);
    doc.AddNetStation(100); // network stations never miss their detail
    doc.SetDetailReceived(3, true);
    doc.SetDetailReceived(9, true);
    doc.RequestNextStationDetail();
    // Ports 3 and 9 have their detail, so the request goes to the first local record still without
    // one. The missing detail of network station 100 does not count.
    EXPECT_EQ(f.requests.multi, (std::vector<uint16_t>{5}));
    EXPECT_EQ(f.requests.lastOwn, "100");
    EXPECT_FALSE(doc.IsDetailComplete());

    doc.SetDetailReceived(5, true);
    EXPECT_FALSE(doc.IsDetailComplete()); // 3 added, 5 announced
    doc.RequestNextStationDetail();
    // With no record left to complete, the request moves on to index 3, which equals the number of
    // local stations added so far.
    EXPECT_EQ(f.requests.multi.back(), 3);

    doc.AddStation(11, 0x11, 0);
    doc.AddStation(12, 0x12, 0);
    doc.SetDetailReceived(11, true);
    doc.SetDetailReceived(12, true);
    // Complete means both that the added locals reach the announced 5 and that each of them has
    // its detail.
    EXPECT_TRUE(doc.IsDetailComplete());
    f.requests.multi.clear();
    doc.RequestNextStationDetail();
    EXPECT_TRUE(f.requests.multi.empty());
}

TEST(StationPaging, RoomStatusInPagesOfFifty) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    doc.SetStationCount(120);
    for (uint16_t port = 0; port < 120; ++port)
        doc.AddStation(port, 0x100 + port, 0);
    for (int page = 0; page < 3; ++page) {
        doc.RequestNextRoomStatus();
        Bytes entries;
        const int start = doc.GetRoomStatusCount();
        // The last page holds 20 entries only: start is 100 and the bound is min(150, 120). The
        // request still asks for 50, as the list of requests below shows.
        for (int i = start; i < std::min(start + 50, 120); ++i)
            entries.u16(unsigned(i)).u8(3);
        f.Parse(Message(0x4311, false, entries.b));
    }
    doc.RequestNextRoomStatus(); // all there: no fourth page
    EXPECT_EQ(f.requests.roomStatus,
              (std::vector<std::pair<uint16_t, uint8_t>>{{0, 50}, {50, 50}, {100, 50}}));
    EXPECT_EQ(doc.GetRoomStatusCount(), 120);
    // Progress is a whole percentage, rounded down: 50 of 120 gives 41, 100 of 120 gives 83, 120
    // of 120 gives 100.
    EXPECT_EQ(f.download.calls, (QStringList{"status 41", "status 83", "status 100"}));
    EXPECT_EQ(doc.FindStation(119)->GetRoomStatus(), 3);
}

TEST(StationPaging, NetworkChecksStayInsideTheList) {
    DocFixture f;
    CSTADoc& doc = f.doc;
    f.host.netCheck = {"8001", "8002"};
    // The count loaded here is the total for the progress and the limit for the requests, so it
    // comes before the first request.
    EXPECT_EQ(doc.LoadNetCheckCount(), 2);
    auto reply = [&](const QByteArray& number, uint8_t found, uint16_t port) {
        return f.Parse(Message(0x430D, false, Bytes().counted(number).u8(found).u16(port).b));
    };
    doc.RequestNextNetCheck();
    // The parser returns 14 for a found number, a missing one and a duplicate alike; only the
    // counters and the station list tell them apart.
    EXPECT_EQ(reply("8001", 1, 70), 14);
    doc.RequestNextNetCheck();
    EXPECT_EQ(reply("8002", 0, 0), 14); // not found: counted only
    EXPECT_TRUE(doc.IsNetCheckComplete());
    EXPECT_EQ(reply("8002", 0, 0), 14); // a duplicate answer: not the number in flight
    EXPECT_EQ(doc.GetNetCheckReplies(), 2);
    doc.RequestNextNetCheck(); // past the list: nothing
    EXPECT_EQ(f.requests.netCheck, (std::vector<QByteArray>{"8001", "8002"}));
    // One of two is 50 and two of two is 100. The duplicate adds no third entry, so progress
    // cannot pass 100.
    EXPECT_EQ(f.download.calls, (QStringList{"number 50", "number 100"}));
    EXPECT_EQ(f.download.ignored, std::vector<uint32_t>{IStationDownload::kStepNetCheck});

    const CSTAInfo* net = doc.FindStation(70);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->GetNetworkFlag(), 1);
    EXPECT_EQ(net->GetNumber(), "8001");
    // A network station found by the check already counts as having its detail, so the detail
    // paging has nothing to ask for it.
    EXPECT_TRUE(net->GetDetailReceived());
    EXPECT_EQ(doc.GetNetworkCount(), 1);

    // Without a check list no progress is computed (no division by 0).
    DocFixture empty;
    empty.doc.LoadNetCheckCount();
    // The reply arrives while the total is 0, the case in which a percentage would divide by zero.
    empty.Parse(Message(0x430D, false, Bytes().counted("1").u8(0).u16(0).b));
    EXPECT_TRUE(empty.download.calls.isEmpty());
}
