/*
 * Feeds hand-built PBX messages to the station document's parser and checks the station records,
 * the requests and window notices that follow, and the length Parse reports. That length drives
 * the walk through a packet, so a message that cannot be read is expected to give 0xFFFF instead.
 * Tests on existing stations begin with the Stations fixture, while the log-on replies go to an
 * empty document and create the records themselves. Notices and message boxes are posted, so they
 * are checked only after a dispatch.
 */
#include "stationfixture.h"

#include "common/shared.h"

using namespace stationtest;

namespace {

using Notices = std::vector<std::pair<uint16_t, int>>;
using PortList = std::vector<uint16_t>;

// One entry of the short layout takes nine bytes: port (2), status, forward type, destination
// kind, a zero byte, a zero word and the message flag. Entries follow each other without
// separators, so one byte too few would shift all later ones.
QByteArray ShortStatusEntry(uint16_t port, uint8_t status, uint8_t forwardType = 0,
                            uint8_t destKind = 0, uint8_t message = 0) {
    return Bytes().u16(port).u8(status).u8(forwardType).u8(destKind).u8(0).u16(0).u8(message).b;
}

// One entry of the long layout, 24 bytes when encoded. The defaults describe a station without
// link or forward, so a test names only what it changes. Designated initialisers must keep the
// order of declaration.
struct LongEntry {
    uint16_t port;
    uint8_t status;
    uint8_t linkState = 0;
    uint8_t mdnState = 64;
    uint16_t linkPort = 0;
    uint32_t linkPacked = 0;
    uint8_t forwardType = 0;
    uint8_t refresh = 0;
    uint8_t ascKind = 0;
    uint16_t ascValue = 0;
    uint8_t message = 0;
    QByteArray Encode() const {
        // The wire order is not the order of the fields above: the link state goes ahead of the
        // status. The run of six zero bytes and the single zero behind the link number only hold
        // places.
        return Bytes()
            .u16(port)
            .u8(linkState)
            .u8(status)
            .u8(mdnState)
            .raw(QByteArray(6, 0))
            .u16(linkPort)
            .u32(linkPacked)
            .u8(0)
            .u8(forwardType)
            .u8(refresh)
            .u8(ascKind)
            .u16(ascValue)
            .u8(message)
            .b;
    }
};

QByteArray OtherId(bool longId) {
    // Differs from the own number's 0x1AA, so these messages count as another console's until a
    // test makes 0x999 the assigned id.
    return longId ? Bytes().u32(0x999).b : Bytes().u16(0x999).b;
}

// A fixture with local stations 1 to 3 (numbers 201 to 203, idle, detail in) and the network
// station 50 (number 8001).
struct Stations : DocFixture {
    explicit Stations(bool longId = false) : DocFixture(longId) {
        for (uint16_t port = 1; port <= 3; ++port) {
            // Packed digits write a zero as A: 0x2A0 + 1 = 0x2A1 stands for "201".
            doc.AddStation(port, 0x2A0 + port, 0);
            doc.SetStationStatusEx(port, 64, 0, 0);
            doc.SetDetailReceived(port, true);
        }
        doc.AddNetStation(50);
        doc.SetNumberText(50, "8001");
        // The set-up raises notices of its own. They are dispatched first and then wiped; clearing
        // alone would leave the posted ones to arrive in the middle of a test.
        Notices();
        host.view.received.clear();
        host.view.batches = 0;
    }
    // The port must have a record, as the pointer is not checked. Tests that expect a missing
    // station call FindStation themselves.
    const CSTAInfo& At(uint16_t port) { return *doc.FindStation(port); }
};

} // namespace

TEST(StationStatusMessage, ShortEntriesUpdateAndAskForDetailWhenFlagsMove) {
    Stations f;
    // Five entries of nine bytes and four stray bytes make a body of 49, and with the three header
    // bytes Parse has to report 52. The incomplete tail is thus consumed with the rest, although
    // it yields no station.
    QByteArray body = ShortStatusEntry(1, 16) +          // status only
                      ShortStatusEntry(2, 64, 0, 0, 1) + // message flag 0 -> 1
                      ShortStatusEntry(3, 64, 3, 1) +    // forward type differs
                      ShortStatusEntry(50, 16, 3, 1) +   // network: never a detail request
                      ShortStatusEntry(7, 16) +          // no record: only the request
                      QByteArray(4, 0);                  // an incomplete last entry
    const QByteArray packet = ShortCodeMessage(0x93, body);
    EXPECT_EQ(f.Parse(packet), packet.size());
    EXPECT_EQ(f.At(1).GetStatus(), 16);
    EXPECT_EQ(f.At(2).GetMessageWaiting(), 1);
    EXPECT_EQ(f.At(3).GetForwardFlag(), 1);
    EXPECT_EQ(f.At(50).GetStatus(), 16);
    // Port 1 is missing because only its status moved. Port 7 is asked for without having a
    // record, and so has no notice in the next list, where the network station's notice alone asks
    // for a rebuild.
    EXPECT_EQ(f.requests.detail, (PortList{2, 3, 7}));
    EXPECT_EQ(f.Notices(), (Notices{{1, 0}, {2, 0}, {3, 0}, {50, 1}}));
    ASSERT_EQ(f.host.trace.lines.size(), 1u);
    EXPECT_EQ(f.host.trace.lines[0].first, 0x400);

    // Forward type 255 is "none" in this layout; an invalid station is never asked for.
    f.requests.detail.clear();
    // Port 2 turns invalid with status 1 while its message flag falls from 1 to 0. A moved flag on
    // a valid station brings a request, so port 1 alone in the list shows that the invalid status
    // wins.
    f.Parse(
        ShortCodeMessage(0x93, ShortStatusEntry(1, 16, 255, 0) + ShortStatusEntry(2, 1, 0, 0, 0)));
    EXPECT_EQ(f.At(1).GetForwardFlag(), 0);
    EXPECT_EQ(f.requests.detail, (PortList{1})); // the stored type 0 differs from 255
    f.requests.detail.clear();
    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(2, 1, 4, 4, 1)));
    EXPECT_TRUE(f.requests.detail.empty());
}

TEST(StationStatusMessage, ChangesOfABurstReachTheWindowAsOneBatch) {
    Stations f;
    // Over the two packets port 1 goes from 64 to 16 to 1 and port 2 from 64 to 16, while port 3
    // is sent the 64 it already has.
    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(1, 16) + ShortStatusEntry(2, 16)));
    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(1, 1) + ShortStatusEntry(3, 64)));
    EXPECT_TRUE(f.host.view.received.empty()); // nothing while the packets are walked
    // Port 1 once, asking for the rebuild its second change needs; port 3 did not change.
    EXPECT_EQ(f.Notices(), (Notices{{1, 1}, {2, 0}}));
    EXPECT_EQ(f.host.view.batches, 1);

    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(2, 64)));
    // The order counts: the change is parsed while the window exists and dispatched after it is
    // gone. The list was not cleared, so getting the same two notices back means that nothing new
    // was delivered.
    f.host.viewRegistered = false; // the window went before the batch was handed on
    EXPECT_EQ(f.Notices(), (Notices{{1, 1}, {2, 0}}));
    EXPECT_EQ(f.host.view.batches, 1);
}

TEST(StationStatusMessage, NetworkStationStaysRingingAgainstIdle) {
    Stations f;
    // 18 is ringing, 64 idle. The second entry must leave the record alone, so code that waits for
    // a ringing network station to become idle cannot count on a plain idle entry.
    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(50, 18)));
    f.Parse(ShortCodeMessage(0x93, ShortStatusEntry(50, 64)));
    EXPECT_EQ(f.At(50).GetStatus(), 18);
}

TEST(StationStatusMessage, LongEntriesCarryLinkMdnAndAsc) {
    Stations f(true);
    // The row has to exist before the message is parsed: the entry for port 1 finds it by its
    // second port and moves its state from 64 to 16.
    f.doc.AddMdnRow(9, 1, "201", 64);
    LongEntry e{.port = 1,
                .status = 16,
                .linkState = 3,
                .mdnState = 16,
                .linkPort = 9,
                .linkPacked = 0x2A9,
                .ascKind = 1,
                .ascValue = 2};
    // 27 is the three-byte header plus one entry of 24 bytes.
    EXPECT_EQ(f.Parse(ShortCodeMessage(0x93, e.Encode())), 27);
    EXPECT_EQ(f.At(1).GetStatus(), 16);
    EXPECT_EQ(f.At(1).GetLinkPort(), 9);
    EXPECT_EQ(f.At(1).GetLinkNumber(), "209");
    EXPECT_EQ(f.At(1).GetAscValue(), 2);
    EXPECT_EQ(f.doc.GetMdnState(1), 16);
    EXPECT_EQ(f.requests.detail, (PortList{1})); // the link port moved

    f.requests.detail.clear();
    f.Parse(ShortCodeMessage(0x93, e.Encode())); // nothing moved
    EXPECT_TRUE(f.requests.detail.empty());
    // Three messages follow and three requests are expected: one for the refresh byte and two for
    // forward type 2. The last message equals the one before it, so its request comes from the
    // active forward and not from a difference.
    e.refresh = 1;
    f.Parse(ShortCodeMessage(0x93, e.Encode()));
    e.refresh = 0;
    e.forwardType = 2; // an active forward asks every time
    f.Parse(ShortCodeMessage(0x93, e.Encode()));
    f.Parse(ShortCodeMessage(0x93, e.Encode()));
    EXPECT_EQ(f.requests.detail, (PortList{1, 1, 1}));
    EXPECT_EQ(f.At(1).GetForwardFlag(), 1);
}

TEST(StationStatusMessage, NetStationStatusByNumber) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        Stations f(longId);
        // The literal is split after \0 because "\001" would be read as one octal escape. The
        // count of 5 includes that zero, and the number still has to match "8001". The empty entry
        // counts as one of the three but has no status byte; reading one there would shift the two
        // entries behind it.
        const QByteArray entries = Bytes()
                                       .u8(0) // an empty entry: one byte
                                       .counted(QByteArray("80\0"
                                                           "01",
                                                           5)) // zeros skipped
                                       .u8(2)
                                       .counted("202")
                                       .u8(1)
                                       .b;
        const QByteArray id = OwnId(longId);
        const QByteArray packet = ShortCodeMessage(0x97, id + Bytes().u8(3).b + entries);
        EXPECT_EQ(f.Parse(packet), packet.size());
        // The status bytes of this message are codes of their own: 2 is stored as 65, and 1 as 16.
        EXPECT_EQ(f.At(50).GetStatus(), 65);
        EXPECT_EQ(f.At(2).GetStatus(), 16);

        // Another console's id: the full length is reported so that a walk can go on, but station
        // 1 keeps its 64.
        const QByteArray other =
            ShortCodeMessage(0x97, OtherId(longId) + Bytes().u8(1).counted("201").u8(4).b);
        EXPECT_EQ(f.Parse(other), other.size());
        EXPECT_EQ(f.At(1).GetStatus(), 64);
    }
}

// One document serves all steps of a round, so later checks build on earlier messages, and the
// notices compared near the end cover the whole run.
TEST(StationMessages, SmallRepliesInBothLayouts) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        Stations f(longId);

        // Prepares the value the reply has to fetch. The message names station 2 and gives port 3
        // as identifier, so station 2 must end up with port 3's 77 and not with the 3 itself.
        f.doc.SetAsc(3, 2, 77);
        QByteArray m = Message(0x4301, longId, Bytes().u8(0).u8(1).u16(2).u16(3).b);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(2).GetAscKind(), 1);
        EXPECT_EQ(f.At(2).GetAscValue(), 77); // the value stored for the identifier's port

        m = Message(0x4303, longId, Bytes().u8(0).u16(2).u16(0x2A2).b);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(2).GetNumber(), "202");

        // The name ends at the zero byte, so "junk" is dropped. The explicit length of 9 is
        // needed, as a plain literal would already stop at the zero while the message is built.
        m = Message(0x4304, longId, Bytes().u8(0).u16(2).raw(QByteArray("desk\0junk", 9)).b);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(2).GetName(), longId ? "desk" : "DESK"); // family 2 keeps the case

        m = Message(0x4308, longId, Bytes().u8(0).u16(2).u8(1).u8(6).u8(30).u8(4).b);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(2).GetWakeUpText(), "6:30");
        EXPECT_EQ(f.At(2).GetTempCos(), 4);

        // Wake-up data: the word before the port must be above 0.
        const auto wakeUp = [&](uint16_t selector, uint8_t hour) {
            // Both calls carry hour 9 and minute 5. With selector 0 the record keeps mode 0; with
            // selector 1 the time arrives and is shown without padding, as "9:5".
            return Message(0x4306, longId,
                           Bytes().u8(0).u8(0).u16(selector).u16(3).u16(0).u8(2).u8(hour).u8(5).b);
        };
        f.Parse(wakeUp(0, 9));
        EXPECT_EQ(f.At(3).GetWakeUpMode(), 0);
        m = wakeUp(1, 9);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(3).GetWakeUpText(), "9:5");

        m = Message(0x4307, longId, Bytes().u8(0).u16(3).u8(7).b);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(3).GetTempCos(), 7);
        // The first byte tells what the message brings: 0 is data, 0x10 a result to report in a
        // box. 0x20 is neither, so the 9 is not stored and 7 stays.
        f.Parse(Message(0x4307, longId, Bytes().u8(0x20).u16(3).u8(9).b));
        EXPECT_EQ(f.At(3).GetTempCos(), 7); // neither data nor result

        // Feature change: only code 0x101, only local stations.
        const auto feature = [&](uint16_t port, uint16_t code) {
            return Message(0x430E, longId, Bytes().u16(port).u16(code).u8(0).u8(8).b);
        };
        f.Parse(feature(1, 0x102));
        EXPECT_EQ(f.At(1).GetKind(), KindUnknown);
        // The last byte, 8, is the new kind and is stored as DECT. The same byte sent with code
        // 0x102 left the kind unknown.
        m = feature(1, 0x101);
        EXPECT_EQ(f.Parse(m), m.size());
        EXPECT_EQ(f.At(1).GetKind(), DECT);
        f.Parse(feature(50, 0x101));
        EXPECT_EQ(f.At(50).GetKind(), KindUnknown);
        // Port 2 comes first because it changed first, with its several changes merged. Port 3 is
        // absent although its wake-up time and temp COS were changed, so these alone raise no
        // notice.
        EXPECT_EQ(f.Notices(), (Notices{{2, 0}, {1, 0}})); // one notice per changed port

        // Room status changes outside the log-on are not counted.
        if (!longId) {
            // The fields are pairs of port (2 bytes) and status (1 byte). The status is stored
            // even though the count stays at 0.
            m = Message(0x4312, false, Bytes().u16(1).u8(5).u16(2).u8(6).b);
            EXPECT_EQ(f.Parse(m), m.size());
            EXPECT_EQ(f.At(2).GetRoomStatus(), 6);
            EXPECT_EQ(f.doc.GetRoomStatusCount(), 0);
        }
    }
}

TEST(StationMessages, ResultBoxesWaitUntilTheDispatchReturns) {
    for (bool longId : {false, true}) {
        Stations f(longId);
        // Behind the leading 1 comes the result word: 0 leads to the success text, 3 to the
        // failure text. The boxes must come out in the order in which the messages were parsed.
        f.Parse(Message(0x4306, longId, Bytes().u8(1).u16(0).b));
        f.Parse(Message(0x4306, longId, Bytes().u8(1).u16(3).b));
        f.Parse(Message(0x4307, longId, Bytes().u8(0x10).u16(0).b));
        EXPECT_TRUE(f.host.boxes.empty()); // nothing modal inside the parser
        msg::dispatchPosted();
        using Boxes = std::vector<std::pair<QString, QString>>;
        EXPECT_EQ(f.host.boxes, (Boxes{{"#:title_inform", "#:inform_wakeup_success"},
                                       {"#:title_error", "#:error_msg_wakeup_fail"},
                                       {"#:title_inform", "#:inform_chg_cos_success"}}));
    }
}

TEST(StationLogOnReplies, Multi3CreatesFillsAndReportsShort) {
    for (bool eightDigit : {false, true}) {
        SCOPED_TRACE(eightDigit);
        DocFixture f;
        f.host.eightDigit = eightDigit;
        f.host.assignedId = 0x77;
        // Keyed by the unpacked number, so the contact is found only if the parser has turned
        // 0x2A42 into "2042". The last name "Ek" below is the proof.
        f.host.phoneBook["2042"] = {"Bo", "Ek", "Co", "Dept", "1", "2"};
        f.doc.SetStationCount(10);
        // Eight-digit mode changes two fields: the console id is the assigned 0x77 in place of the
        // own number, and the station number takes four bytes instead of two. Its value is the
        // same in both rounds.
        const QByteArray id = eightDigit ? Bytes().u16(0x77).b : OwnId(false);
        const QByteArray number = eightDigit ? Bytes().u32(0x2A42).b : Bytes().u16(0x2A42).b;
        const auto multi3 = [&](const QByteArray& name, uint8_t status) {
            return Message(0x4309, false,
                           Bytes()
                               .u8(0)
                               .u16(4)
                               .u8(0)
                               .raw(number)
                               .u8(64)
                               .u8(0)
                               .u8(1)
                               .u8(1)
                               .u8(status)
                               .raw(name)
                               .b,
                           id);
        };
        // Eight bytes that exercise three rules: the leading blank is trimmed, the text ends at
        // the zero, and the short layout stores capitals, which leaves "FRONT".
        const QByteArray m = multi3(QByteArray(" front\0x", 8), 16);
        EXPECT_EQ(f.Parse(m), m.size());
        const CSTAInfo* s = f.doc.FindStation(4);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetNumber(), "2042");
        EXPECT_EQ(s->GetName(), "FRONT");
        EXPECT_EQ(s->GetKind(), SLT);
        EXPECT_EQ(s->GetStatus(), 16);
        EXPECT_EQ(s->GetMessageWaiting(), 1);
        EXPECT_EQ(s->GetActiveFlag(), 1);
        EXPECT_TRUE(s->GetDetailReceived());
        EXPECT_EQ(s->GetLastName(), "Ek");
        EXPECT_EQ(f.download.taken, 1); // the answer to the download's request
        // Progress follows the port and not the number of records: port 4 is the fifth of 10, so
        // (4 + 1) * 100 / 10 = 50, although a single station exists so far.
        EXPECT_EQ(f.download.calls, QStringList{"info 50"});

        // Again for the same port: the record stays, only name and contact are applied, and
        // the download does not move.
        f.Parse(multi3("back", 64));
        EXPECT_EQ(f.download.calls, QStringList{"info 50"});
        EXPECT_EQ(f.download.ignored, std::vector<uint32_t>{IStationDownload::kStepStationDetail});
        EXPECT_EQ(f.doc.GetStationList().size(), 1u);
        // The second message carried status 64, so 16 shows that it was not applied. The pointer s
        // was fetched before that message and is read again here, so the record has to be updated
        // in place; replacing it would leave s dangling.
        EXPECT_EQ(s->GetStatus(), 16);
        EXPECT_EQ(s->GetName(), "BACK");
        EXPECT_EQ(f.doc.GetActiveCount(), 1);
    }
}

TEST(StationLogOnReplies, Multi3LongCarriesMdnAndLink) {
    DocFixture f(true);
    f.doc.SetStationCount(4);
    // Behind the link number stands a count of MDN ports, here 2, and then the ports 7 and 8. Each
    // becomes a row with the station's own number, 0x2AA2 or "2002".
    const QByteArray m = Message(0x4309, true,
                                 Bytes()
                                     .u8(0)
                                     .u16(2)
                                     .u8(0)
                                     .u32(0x2AA2)
                                     .u8(1)
                                     .u8(0)
                                     .u8(1)
                                     .u8(64)
                                     .u8(3)
                                     .u16(5)
                                     .u32(0x2A5)
                                     .u8(2)
                                     .u16(7)
                                     .u16(8)
                                     .counted(QByteArray(" Reception\0 ", 12))
                                     .b);
    EXPECT_EQ(f.Parse(m), m.size());
    const CSTAInfo* s = f.doc.FindStation(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), "Reception"); // zeros skipped, trimmed; family 2 keeps case
    EXPECT_EQ(s->GetLinkState(), 3);
    EXPECT_EQ(s->GetLinkNumber(), "205");
    EXPECT_EQ(s->GetKind(), DKTU);
    EXPECT_EQ(f.doc.GetMdnTable().GetItemCount(), 2);
    EXPECT_TRUE(f.doc.HasMdnNumber(7, "2002"));
    EXPECT_TRUE(f.doc.HasMdnNumber(8, "2002"));
    // Port 2 is the third of 4: 3 * 100 / 4 = 75.
    EXPECT_EQ(f.download.calls, QStringList{"info 75"});

    // A count of MDN ports that runs past the message ends the walk, nothing applied.
    DocFixture g(true);
    // Eleven zero bytes fill the fields up to the count, which claims nine ports where one
    // follows. The complete message m comes right behind, and its bytes would pass for the missing
    // ports if the parser checked only the end of the packet. The limit therefore has to be the
    // message's own length word.
    const QByteArray cut = Message(
        0x4309, true, Bytes().u8(0).u16(2).u8(0).u32(0x2AA2).raw(QByteArray(11, 0)).u8(9).u16(7).b);
    EXPECT_EQ(g.Parse(cut + m), 0xFFFF);
    EXPECT_TRUE(g.doc.GetStationList().empty());
}

TEST(StationLogOnReplies, Multi1OfOlderPbxCompletesTheDetailToo) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        DocFixture f(longId);
        f.doc.SetStationCount(2);
        // Only the width of the console id and of the number differs between the layouts. The name
        // has no count in front and runs to the end of the message.
        const QByteArray m =
            longId ? Message(0x4305, true, Bytes().u8(0).u16(0).u32(0x3A1).raw("OPS").b)
                   : Message(0x4305, false, Bytes().u8(0).u16(0).u16(0x3A1).raw("OPS").b);
        EXPECT_EQ(f.Parse(m), m.size());
        const CSTAInfo* s = f.doc.FindStation(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetNumber(), "301");
        EXPECT_EQ(s->GetName(), "OPS");
        EXPECT_TRUE(s->GetDetailReceived());
        EXPECT_TRUE(s->IsDisplayable());
        EXPECT_EQ(f.download.taken, 1);
        EXPECT_EQ(f.download.calls, QStringList{"info 50"});
        // Port 0 of two has answered, so the detail is still incomplete and the next request has
        // to go out for index 1.
        EXPECT_FALSE(f.doc.IsDetailComplete());
        f.doc.RequestNextStationDetail();
        EXPECT_EQ(f.requests.multi, (PortList{1}));
    }
}

TEST(StationDetailReply, LongLayout) {
    Stations f(true);
    // The counted texts have no fixed place, so the parser must step over "unused" and "x" by
    // their lengths to reach the forward type. A wrong step would show in all the values checked
    // below.
    const QByteArray m = Message(0x430B, true,
                                 Bytes()
                                     .u8(0)
                                     .u16(2)
                                     .u8(0)
                                     .counted("unused")
                                     .raw(QByteArray(9, 0))
                                     .counted("x")
                                     .u16(0)
                                     .u8(1)             // forward type
                                     .counted(" 3005 ") // destination
                                     .u8(0)
                                     .u8(1)
                                     .u8(6)
                                     .u8(45)
                                     .u8(3)
                                     .u8(2)
                                     .u16(12)
                                     .u8(1)
                                     .counted("call\r back")
                                     .counted("Link\r")
                                     .b);
    EXPECT_EQ(f.Parse(m), m.size());
    const CSTAInfo& s = f.At(2);
    // Blanks around the destination are trimmed, and carriage returns are dropped from the message
    // text and the link name. With the destination given as text, its kind is stored as 255.
    EXPECT_EQ(s.GetForwardDestText(), "3005");
    EXPECT_EQ(s.GetForwardDestKind(), 255);
    EXPECT_EQ(s.GetForwardFlag(), 1);
    EXPECT_EQ(s.GetWakeUpText(), "6:45");
    EXPECT_EQ(s.GetTempCos(), 3);
    EXPECT_EQ(s.GetAscKind(), 2);
    EXPECT_EQ(s.GetAscValue(), 12);
    EXPECT_EQ(s.GetMessageWaiting(), 1);
    EXPECT_EQ(s.GetMessageText(), "call back");
    EXPECT_EQ(s.GetLinkName(), "Link");
    EXPECT_EQ(f.host.details, (std::vector<QStringList>{{"202", "3005", "call back"}}));

    // A counted text longer than the message: dropped, the walk ends.
    const QByteArray cut = Message(0x430B, true, Bytes().u8(0).u16(2).u8(0).u8(200).raw("abc").b);
    EXPECT_EQ(f.Parse(cut), 0xFFFF);
}

TEST(StationDetailReply, ShortLayoutsAndLogOnState) {
    Stations f;
    // Format with a destination port.
    QByteArray m = Message(0x430B, false,
                           Bytes()
                               .u8('1')
                               .u16(2)
                               .u8(2)  // forward type
                               .u8(1)  // destination: a station
                               .u16(3) // its port
                               .u8(0)
                               .u8(2)
                               .u8(7)
                               .u8(5)
                               .u8(0)
                               .u8(1)
                               .u16(3)
                               .u8(0)
                               .u8(0)
                               .raw(" wake\r ")
                               .b);
    // The message text has no count in this format: it is whatever remains behind the fixed
    // fields, trimmed and without its carriage return.
    EXPECT_EQ(f.Parse(m), m.size());
    EXPECT_EQ(f.At(2).GetForwardDestPort(), 3);
    EXPECT_EQ(f.At(2).GetWakeUpText(), "7:5");
    EXPECT_EQ(f.At(2).GetMessageText(), "wake");
    // The forward text is built from the port: 3 is looked up and shown as its number 203 behind
    // the translated word for a station.
    EXPECT_EQ(f.host.details.back(), (QStringList{"202", "<fwdtooltip_txt_sta>203", "wake"}));

    // Format "0" with a network destination text.
    m = Message(0x430B, false,
                Bytes()
                    .u8('0')
                    .u16(3)
                    .u8(1)
                    .u8(5)
                    .counted("8001")
                    .u8(0)
                    .u8(1)
                    .u8(8)
                    .u8(0)
                    .u8(0)
                    .u8(0)
                    .u16(0)
                    .u8(1)
                    .u8(0)
                    .raw("hi")
                    .b);
    EXPECT_EQ(f.Parse(m), m.size());
    EXPECT_EQ(f.At(3).GetForwardDestText(), "8001");
    // A destination sent as text leaves the port at 0xFFFF, even though "8001" is the number of
    // network station 50 in this fixture.
    EXPECT_EQ(f.At(3).GetForwardDestPort(), 0xFFFF);
    EXPECT_EQ(f.At(3).GetWakeUpText(), "8:0");
    EXPECT_EQ(f.At(3).GetMessageWaiting(), 1);
    EXPECT_EQ(f.At(3).GetMessageText(), "hi");

    // The same with an empty text: the fields sit at 13 to 20, the text from 21.
    m = Message(0x430B, false,
                Bytes()
                    .u8('0')
                    .u16(1)
                    .u8(1)
                    .u8(5)
                    .u8(0)
                    .u8(0)
                    .u8(2)
                    .u8(9)
                    .u8(1)
                    .u8(0)
                    .u8(0)
                    .u16(0)
                    .u8(0)
                    .raw("yo")
                    .b);
    // Behind an empty destination nine bytes lead up to the message text, against ten behind
    // "8001". Reading this message with the other spacing would lose the "y" of "yo".
    EXPECT_EQ(f.Parse(m), m.size());
    EXPECT_EQ(f.At(1).GetWakeUpText(), "9:1");
    EXPECT_EQ(f.At(1).GetMessageText(), "yo");

    // Logged off: consumed, nothing applied.
    f.host.loggedOn = false;
    const size_t before = f.host.details.size();
    m = Message(0x430B, false, Bytes().u8('1').u16(1).u8(4).u8(1).u16(2).raw(QByteArray(10, 0)).b);
    EXPECT_EQ(f.Parse(m), m.size());
    // Type 1 is left from the message before; the one sent while logged off carried 4.
    EXPECT_EQ(f.At(1).GetForwardType(), 1);
    EXPECT_EQ(f.host.details.size(), before);
}

TEST(SuiteRooms, PagesMarkRoomsAndAlwaysMoveOn) {
    DocFixture f;
    f.doc.AddStation(1, 0x3A1, 0);
    f.doc.AddStation(2, 0x3A2, 0);
    f.doc.AddStation(3, 0x3A3, 0);
    f.doc.SetStationName(1, "KING");
    // A page holds a zero byte, the flag for more pages and the packed room numbers. The first
    // room is the suite's main one and the others are its members, so 301 leads 302 and 303 below.
    const auto page = [](uint8_t more, std::initializer_list<uint16_t> rooms) {
        Bytes b;
        b.u8(0).u8(more);
        for (uint16_t r : rooms)
            b.u16(r);
        return Message(0x4310, false, b.b);
    };
    QByteArray m = page(1, {0x3A1, 0x3A2, 0x3A3});
    EXPECT_EQ(f.Parse(m), m.size());
    EXPECT_EQ(f.download.taken, 1);
    EXPECT_TRUE(f.doc.FindStation(1)->GetSuiteMainFlag());
    EXPECT_TRUE(f.doc.FindStation(3)->GetSuiteMemberFlag());
    EXPECT_EQ(f.doc.FindStation(3)->GetSuiteMainPort(), 1);
    // Station 3 has no name of its own and is shown under the name of its main room.
    EXPECT_EQ(f.doc.GetStationDisplayName(3), "KING");
    ASSERT_EQ(f.doc.GetSuites().size(), 1u);
    // The main room is not counted: three rooms on the page give two members.
    EXPECT_EQ(f.doc.GetSuites()[0]->GetMemberCount(), 2);
    EXPECT_EQ(f.doc.GetSuitesFound(), 1);
    EXPECT_EQ(f.doc.GetSuiteRoomIndex(), 1);
    EXPECT_TRUE(f.doc.IsSuiteMember("302"));
    EXPECT_FALSE(f.doc.IsSuiteMember("301"));
    EXPECT_EQ(f.doc.GetSuiteMainNumber("303"), "301");

    f.Parse(m); // the same page once more: kept once, the paging does not move
    EXPECT_EQ(f.doc.GetSuites().size(), 1u);
    EXPECT_EQ(f.doc.GetSuiteRoomIndex(), 1);
    EXPECT_EQ(f.download.ignored, std::vector<uint32_t>{IStationDownload::kStepSuiteRooms});

    // A page whose rooms match no station still moves the paging on.
    f.Parse(page(0, {0x901, 0x902}));
    // Index and found count different things: the pages taken so far, 2, and the suites
    // recognised, still 1. The cleared flag for more pages is what sets the rooms to done.
    EXPECT_EQ(f.doc.GetSuiteRoomIndex(), 2);
    EXPECT_EQ(f.doc.GetSuitesFound(), 1);
    EXPECT_EQ(f.doc.IsSuiteRoomDone(), 1);

    // A page whose first room word is 0xFFFF. Four header bytes, two of the id and five of fields
    // make 11, and all of them have to be consumed.
    m = Message(0x4310, false, Bytes().u8(0).u8(0xFF).u8(0xFF).u8(0).u8(0).b);
    EXPECT_EQ(m.size(), 11);
    EXPECT_EQ(f.Parse(m), 11);
    // The list was not cleared since the first page, so it fixes the order of the calls over the
    // whole test and not just for the last message.
    EXPECT_EQ(f.download.calls,
              (QStringList{"found 1", "found 1", "suite 0", "suite 1", "clear 20000", "next"}));
}

TEST(StationMessages, FramingFaultsAndForeignConsoles) {
    Stations f;
    // Code outside the layout, unknown code: the rest of the packet is dropped.
    EXPECT_EQ(f.Parse(Message(0x430F, false, QByteArray(9, 0))), 0xFFFF);
    EXPECT_EQ(f.Parse(Message(0x4399, false, QByteArray(3, 0))), 0xFFFF);
    Stations g(true);
    // The short layouts know both of these codes. The long one must refuse them like an unknown
    // code, not skip them by their length.
    EXPECT_EQ(g.Parse(Message(0x4310, true, QByteArray(4, 0))), 0xFFFF);
    EXPECT_EQ(g.Parse(Message(0x4302, true, QByteArray(4, 0))), 0xFFFF);

    // 0x4302 of the short layouts: consumed, untraced.
    f.host.trace.lines.clear();
    EXPECT_EQ(f.Parse(Message(0x4302, false, QByteArray(3, 0))), 9);
    EXPECT_TRUE(f.host.trace.lines.empty());

    // A length word that runs past the packet, and a message too short for its fields.
    QByteArray cut = Message(0x4304, false, Bytes().u16(2).raw("NAME").b);
    // The length word still names the full size, two bytes more than the packet now holds.
    cut.chop(2);
    EXPECT_EQ(f.Parse(cut), 0xFFFF);
    // Framed correctly, but the fields stop after the port and the number is missing.
    EXPECT_EQ(f.Parse(Message(0x4303, false, Bytes().u8(0).u16(2).b)), 0xFFFF);
    // Three bytes are not even a full header: the length word would need the fourth.
    EXPECT_EQ(f.Parse(QByteArray("\x43\x04\x00", 3)), 0xFFFF);
    EXPECT_EQ(f.At(2).GetName(), "");

    // Another console's messages are consumed without effect, log-on replies included.
    // The download's reply timers keep running: the answer for this console is still due.
    for (int timer : {9, 20, 21})
        f.host.sessionTarget.setTimer(timer, 5000);
    f.doc.SetStationCount(10);
    const QByteArray other = OtherId(false);
    // Applied by mistake, these would show up as a name, the stations 8 and 60, a suite and a room
    // status, which are checked one by one below. Each must still report its full size, or the
    // messages behind it in a packet would be lost.
    const QByteArray messages[] = {
        Message(0x4304, false, Bytes().u8(0).u16(2).raw("X").b, other),
        Message(0x4309, false,
                Bytes().u8(0).u16(8).u8(0).u16(0x2A8).u8(1).u8(0).u8(0).u8(1).u8(64).b, other),
        Message(0x430D, false, Bytes().counted("8009").u8(1).u16(60).b, other),
        Message(0x4310, false, Bytes().u8(0).u8(0).u16(0x2A1).u16(0x2A2).b, other),
        Message(0x4311, false, Bytes().u16(1).u8(4).b, other),
    };
    for (const QByteArray& m : messages)
        EXPECT_EQ(f.Parse(m), m.size());
    EXPECT_EQ(f.At(2).GetName(), "");
    EXPECT_EQ(f.doc.FindStation(8), nullptr);
    EXPECT_EQ(f.doc.FindStation(60), nullptr);
    // 2 is what the record held before; the message carried 4.
    EXPECT_EQ(f.At(1).GetRoomStatus(), 2);
    EXPECT_TRUE(f.doc.GetSuites().empty());
    EXPECT_EQ(f.doc.IsSuiteRoomDone(), 0);
    for (int timer : {9, 20, 21})
        EXPECT_TRUE(f.host.sessionTarget.isTimerSet(timer)) << timer;
    EXPECT_EQ(f.download.retryResets, 0);
    EXPECT_TRUE(f.download.calls.isEmpty());

    // In eight-digit mode the short id is the identifier the PBX assigned.
    f.host.eightDigit = true;
    // The bytes of the id stay the same, but now the host claims 0x999 as its own, so the message
    // that was passed over above is applied.
    f.host.assignedId = 0x999;
    f.Parse(Message(0x4304, false, Bytes().u8(0).u16(2).raw("Y").b, other));
    EXPECT_EQ(f.At(2).GetName(), "Y");
}

TEST(StationMessages, WalkOfAPacketAndItsTrace) {
    Stations f;
    // A system reply with the administrator password, then two station messages.
    const QByteArray secret = Message(0x4105, false, Bytes().u16(0x1AA).raw("s3cret").b);
    const QByteArray name = Message(0x4304, false, Bytes().u8(0).u16(1).raw("ONE").b);
    const QByteArray status = ShortCodeMessage(0x93, ShortStatusEntry(1, 16));
    const QByteArray packet = secret + name + status;
    // An offset into the whole packet, starting behind the first message, which is not parsed
    // here. Each result is a length to add; a refused message would add 0xFFFF and miss the
    // positions checked below.
    uint32_t at = uint32_t(secret.size());
    at += f.Parse(packet, at);
    EXPECT_EQ(at, uint32_t(secret.size() + name.size()));
    at += f.Parse(packet, at);
    EXPECT_EQ(at, uint32_t(packet.size()));
    EXPECT_EQ(f.At(1).GetName(), "ONE");
    EXPECT_EQ(f.At(1).GetStatus(), 16);

    ASSERT_EQ(f.host.trace.lines.size(), 2u);
    // Spelled in the trace's own format, lower-case hex with two blanks between the bytes; in
    // another spelling the check below could not fail. It holds the trace to the bytes of the
    // message being parsed, without those that precede it in the packet.
    const QString hexSecret = "73  33  63  72  65  74"; // "s3cret"
    for (const auto& [category, line] : f.host.trace.lines)
        EXPECT_FALSE(line.contains(hexSecret)) << qPrintable(line);
    EXPECT_EQ(f.host.trace.lines[0].first, 0x80);
    // The length 00 08 covers the id 01 aa and six bytes of fields: a zero, port 00 01 and "ONE"
    // as 4f 4e 45.
    EXPECT_TRUE(f.host.trace.lines[0].second.contains(
        "[R:RXQVN3]->STN_NAME_REP<<  43  04  00  08  01  aa  00  00  01  4f  4e  45"));
    EXPECT_TRUE(f.host.trace.lines[0].second.startsWith('('));
    EXPECT_FALSE(f.host.trace.lines[0].second.endsWith(' '));
    EXPECT_EQ(f.host.trace.lines[1].first, 0x400);
}
