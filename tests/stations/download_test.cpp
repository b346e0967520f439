// The station side of the log-on download against the test PBX's stations, in process: the
// document's requests are built by the request packet, answered by the test PBX's station part
// and parsed back, with the system-information manager's order of kinds played by a small
// stand-in.

#include "stationfixture.h"

#include "pbxlink/requests/msgpacket.h"
#include "stations.h"
#include "stations/stationrequests.h"

#include <deque>

using namespace stationtest;

namespace {

// Stores every outgoing request in a queue instead of answering it inside Send, so a reply is
// never parsed while the code that sent its request is still running. Being both context and link,
// it gives the request builder its settings and receives the finished bytes. Download::Run takes
// requests off the queue, has the test PBX answer them and feeds the replies to the document,
// whose progress calls reach StationRun, which queues the next request. That chain carries the
// download forward until no kind is pending.
class LoopContext : public IRequestContext, public IPacketLink {
public:
    explicit LoopContext(uint16_t type) : systemType(type) {}
    bool Send(const uint8_t* data, size_t length) override {
        queue.emplace_back(data, data + length);
        return true;
    }
    IPacketLink* Link() override { return this; }
    ITraceSink* TraceSink() override { return nullptr; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    uint16_t SystemType() const override { return systemType; }
    QString OwnNumber() const override { return QString(); } // the requests name it
    bool EightDigitMode() const override { return eightDigit; }
    uint16_t AssignedId() const override { return assignedId; }
    bool IsLoggedOn() const override { return false; }
    uint8_t LocalIpByte(int) const override { return 0; }
    uint32_t PbxVersion() const override { return version; }
    std::deque<pbxsim::Bytes> queue;
    uint16_t systemType = 16;
    bool eightDigit = false;
    uint16_t assignedId = 0;
    // The request builder reads this through PbxVersion; the test for older PBX software lowers it
    // to 258 to get the short reply.
    uint32_t version = 259;
};

// The manager's station kinds, in its order, one request at a time.
class StationRun : public IStationDownload {
public:
    StationRun(CSTADoc& doc, IRequestContext& context, QString own, bool longId)
        : doc_(doc), context_(context), own_(std::move(own)) {
        if (longId)
            pending_ &= ~(kSuites | kRooms); // the long layouts have no hotel data
    }
    // Sends at most one request per call. A kind with nothing left clears its bit and the loop
    // tries the next one at once. With 30 local stations and no network stations, the first call
    // drops kChecks and already asks for a station's detail.
    void RequestNext() override {
        for (;;) {
            if (pending_ & kChecks) {
                // The count is loaded before completeness is asked; a count of 0 ends the kind
                // without looking at IsNetCheckComplete.
                if (doc_.LoadNetCheckCount() > 0 && !doc_.IsNetCheckComplete())
                    return doc_.RequestNextNetCheck();
                pending_ &= ~kChecks;
            } else if (pending_ & kDetail) {
                if (doc_.GetStationCount() > 0)
                    return doc_.RequestNextStationDetail();
                pending_ &= ~kDetail;
            } else if (pending_ & kSuites) {
                if (!doc_.IsSuiteRoomDone()) {
                    // Unlike the other kinds, the suite request is built here and not by the
                    // document, which only supplies the index to continue from.
                    CMsgPacket(context_).ReqSuiteRoomInfo(own_, uint16_t(doc_.GetSuiteRoomIndex()));
                    return;
                }
                pending_ &= ~kSuites;
            } else if (pending_ & kRooms) {
                // Finished by count: pages are requested until there are as many room states as
                // stations.
                if (doc_.GetRoomStatusCount() < doc_.GetStationCount())
                    return doc_.RequestNextRoomStatus();
                pending_ &= ~kRooms;
            } else {
                // Reached only when no bit is left. Run returns this flag, so a download that
                // stops earlier counts as stalled.
                complete = true;
                return;
            }
        }
    }
    // The callbacks ignore the progress number and ask the document whether the kind is finished.
    // Only OnNetStationInfoDone relies on its argument, and it drives the suites.
    void OnStationNumberProgress(int) override { Progress(kChecks, doc_.IsNetCheckComplete()); }
    void OnStationInfoProgress(int) override { Progress(kDetail, doc_.IsDetailComplete()); }
    void OnStationStatusProgress(int) override {
        Progress(kRooms, doc_.GetRoomStatusCount() >= doc_.GetStationCount());
    }
    void OnNetStationInfoDone(int lastPage) override { Progress(kSuites, lastPage != 0); }
    // Clears bits without sending anything; the next RequestNext call simply passes over those
    // kinds.
    void ClearPending(uint32_t bits) override { pending_ &= ~bits; }
    void ResetRetryCount() override {}
    void SetSuiteRoomFound(int) override {}
    bool TakeReply(uint32_t, bool answers) override { return answers; }

    bool complete = false;

private:
    // The values do not give the order: kDetail is the smallest bit but comes second. The order is
    // that of the branches in RequestNext.
    static constexpr uint32_t kChecks = 0x10000, kDetail = 0x4, kSuites = 0x20000, kRooms = 0x40000;
    // Called while a reply is being parsed. The next request goes out whether or not the kind is
    // done: an unfinished kind asks for its next part, a finished one gives way to the next kind.
    void Progress(uint32_t bit, bool done) {
        if ((pending_ & bit) && done)
            pending_ &= ~bit;
        RequestNext();
    }

    CSTADoc& doc_;
    IRequestContext& context_;
    QString own_;
    uint32_t pending_ = kChecks | kDetail | kSuites | kRooms;
};

struct Download {
    Download(bool longIdLayout, int local, int network)
        : longId(longIdLayout), sim(pbxsim::StationPart::Make(local, 200, network)) {
        // Run picks the parser by the host's type while requests are built with the context's
        // type, so the two must agree.
        host.systemType = context.systemType;
        sim.layout.longId = longId;
        // Both layouts carry the same identifier, 0x01AA, in four bytes or in two.
        sim.layout.consoleId = longId ? pbxsim::Bytes{0, 0, 1, 0xAA} : pbxsim::Bytes{1, 0xAA};
        for (const std::string& n : sim.NetworkNumbers())
            host.netCheck << QString::fromStdString(n);
        // Only local stations are counted here. Network stations are added by their checks, which
        // is how 190 and 10 become 200 records.
        doc.SetStationCount(uint32_t(local));
    }
    // Runs the download; false when it stalls (a request without an answer).
    bool Run(int limit = 10000) {
        // SetDownload must have been called before this, or the replies' progress would not reach
        // `run` and the queue would dry up after the first request.
        run.RequestNext();
        // The limit ends a download that keeps asking without finishing; an empty queue ends one
        // that is complete or stalled.
        while (!context.queue.empty() && limit-- > 0) {
            // Copied because pop_front destroys the element, while the request is still needed for
            // the answer.
            const pbxsim::Bytes request = context.queue.front();
            context.queue.pop_front();
            for (const pbxsim::Bytes& reply : sim.Answer(request)) {
                const QByteArray packet(reinterpret_cast<const char*>(reply.data()),
                                        qsizetype(reply.size()));
                // The uint8_t casts keep a byte such as 0x93 from being sign-extended where char
                // is signed. Bytes 0x43 0x04 give 0x4304.
                const uint16_t code = uint16_t(uint8_t(packet[0]) << 8 | uint8_t(packet[1]));
                const uint16_t used = IsLongIdSystem(host.systemType)
                                          ? doc.ParseStationMsg(code, packet, 0)
                                          : doc.ParseStationMsgOld(code, packet, 0);
                // The parser returns the bytes it consumed; anything but the full reply means its
                // layout differs from the test PBX's.
                EXPECT_EQ(used, reply.size());
            }
        }
        return run.complete;
    }
    // Members are initialised in the order declared here: `longId` comes first because `context`
    // and `run` use it, and `doc` needs `host` and `requests` before it can be built.
    const bool longId;
    LoopContext context{uint16_t(longId ? 103 : 16)};
    FakeHost host;
    CStationRequests requests{context};
    CSTADoc doc{host, &requests};
    StationRun run{doc, context, "100", longId};
    pbxsim::StationPart sim;
};

} // namespace

TEST(StationDownload, TwoHundredStationsWithNetworkStationsAndSuites) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        Download d(longId, 190, 10);
        d.doc.SetDownload(&d.run);
        d.sim.stations[7].status = 16;
        d.sim.stations[8].name = "RECEPTION";
        d.sim.stations[9].roomStatus = 5;
        // Suite 999 with room 998 matches no station, as the local numbers run from 200 to 389.
        d.sim.suites = {{"210", {"211", "212"}}, {"999", {"998"}}, {"220", {"221"}}};
        ASSERT_TRUE(d.Run());

        ASSERT_EQ(d.doc.GetStationList().size(), 200u);
        EXPECT_EQ(d.doc.GetNetworkCount(), 10);
        EXPECT_TRUE(d.doc.IsDetailComplete());
        const CSTAInfo* s = d.doc.FindStation(8);
        EXPECT_EQ(s->GetNumber(), "208");
        EXPECT_EQ(s->GetName(), "RECEPTION");
        EXPECT_EQ(d.doc.GetStationStatus(7), 16);
        EXPECT_EQ(d.doc.GetStationStatus(100), 64);
        // Network stations have their own port range from 500, so port 509 is the tenth, number
        // 8009.
        EXPECT_EQ(d.doc.FindStation(509)->GetNumber(), "8009");
        EXPECT_EQ(d.sim.RequestCounts().queries, 190);
        EXPECT_EQ(d.sim.RequestCounts().checks, 10);
        if (!longId) {
            EXPECT_EQ(d.doc.FindStation(9)->GetRoomStatus(), 5);
            EXPECT_EQ(d.sim.RequestCounts().roomPages, 4);
            EXPECT_EQ(d.sim.RequestCounts().suitePages, 3); // the unmatched suite is passed
            EXPECT_EQ(d.doc.GetSuiteMainNumber("212"), "210");
            EXPECT_EQ(d.doc.GetSuiteMainNumber("221"), "220");
        }

        // Afterwards a status message changes the right record and tells the station window.
        msg::dispatchPosted();
        // Notices left from the download were delivered just before and are dropped here, so the
        // check below sees only the one for port 42.
        d.host.view.received.clear();
        pbxsim::StatusEntry ring;
        ring.port = 42;
        ring.status = 18;
        const pbxsim::Bytes status = d.sim.StnStatus({ring});
        const QByteArray packet(reinterpret_cast<const char*>(status.data()),
                                qsizetype(status.size()));
        // 0x93 is a one-byte code and is passed as it stands; joining two bytes, as Run does,
        // would give a different code.
        longId ? d.doc.ParseStationMsg(0x93, packet, 0) : d.doc.ParseStationMsgOld(0x93, packet, 0);
        msg::dispatchPosted();
        EXPECT_EQ(d.doc.GetStationStatus(42), 18);
        EXPECT_EQ(d.host.view.StatusNotices(), (std::vector<std::pair<uint16_t, int>>{{42, 0}}));
    }
}

TEST(StationDownload, OlderPbxSoftwareAnswersWithTheShortReplyAndStillCompletes) {
    Download d(false, 30, 0);
    d.context.version = 258;
    d.doc.SetDownload(&d.run);
    ASSERT_TRUE(d.Run());
    EXPECT_EQ(d.doc.GetStationList().size(), 30u);
    EXPECT_EQ(d.doc.FindStation(29)->GetName(), "STN 229");
}

TEST(StationDownload, EightDigitNumbers) {
    Download d(false, 12, 2);
    // Request builder, parser and test PBX each read their own flag. If one differed, numbers
    // would be written in one width and read in another.
    d.context.eightDigit = d.host.eightDigit = d.sim.layout.eightDigit = true;
    d.context.assignedId = d.host.assignedId = 0x0123;
    // Changed before the suites are set, since these name the stations by their longer numbers:
    // 203 becomes 5000203.
    for (auto& s : d.sim.stations)
        s.number = "5000" + s.number;
    d.sim.suites = {{"5000201", {"5000202"}}};
    d.doc.SetDownload(&d.run);
    ASSERT_TRUE(d.Run());
    EXPECT_EQ(d.doc.FindStation(3)->GetNumber(), "5000203");
    EXPECT_EQ(d.doc.GetSuiteMainNumber("5000202"), "5000201");
}

// Every station message the test PBX can send on demand is read back whole, in both layouts.
TEST(StationDownload, TestPbxMessagesParseInBothLayouts) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        Download d(longId, 5, 1);
        d.sim.layout.consoleId = longId ? pbxsim::Bytes{0, 0, 1, 0xAA} : pbxsim::Bytes{1, 0xAA};
        // A copy, so the forwarding, message and MDN data go only into the replies built from `s`;
        // the test PBX's own station 2 keeps its values.
        pbxsim::SimStation s = d.sim.stations[2];
        s.forwardType = 1;
        s.forwardDestKind = 5;
        s.forwardDestText = "8000";
        s.messageText = "see desk";
        s.mdnStations = {4};
        pbxsim::StatusEntry busy;
        busy.port = 2;
        busy.status = 16;
        busy.forwardType = 1;

        // All messages go into one document in this order, so later ones win: WakeUpData's 7 and
        // 15 replace the 6 and 30 given to Multi2Rep, and the wake-up text ends as 7:15.
        std::vector<pbxsim::Bytes> messages = {
            d.sim.Multi3Rep(s),
            d.sim.Multi1Rep(d.sim.stations[3]),
            d.sim.CheckNetNumRep("8000"),
            d.sim.StnStatus({busy}),
            d.sim.NetStnStatus({{"", 0}, {"8000", 2}}),
            d.sim.AscRep(1, 2, 3),
            d.sim.NumberRep(2, 0x2A2),
            d.sim.NameRep(2, "DESK"),
            d.sim.DetailRep(s), // before the wake-up messages: it carries none
            d.sim.Multi2Rep(2, 1, 6, 30, 4),
            d.sim.WakeUpData(2, 2, 7, 15),
            d.sim.WakeUpResult(0),
            d.sim.TempCosData(2, 9),
            d.sim.TempCosResult(1),
            d.sim.FeatureChange(2, 0x101, 8),
        };
        if (longId) {
            messages.push_back(d.sim.MdnChange(7, "3001", true, 2));
        } else {
            d.sim.suites = {{"202", {"203"}}};
            messages.push_back(d.sim.SuitePage(0));
            messages.push_back(d.sim.SuiteEnd());
            // The page gives room state 5 first; the single change after it sets station 3 to 6,
            // the value checked at the end.
            messages.push_back(d.sim.RoomStatusRep(0, 5));
            messages.push_back(d.sim.RoomStatus({{3, 6}}));
        }
        d.host.netCheck = {"8000"};
        // No StationRun is attached in this test, so the count that RequestNext would load is
        // loaded by hand before the reply for 8000 is parsed.
        d.doc.LoadNetCheckCount();
        for (const pbxsim::Bytes& m : messages) {
            const QByteArray packet(reinterpret_cast<const char*>(m.data()), qsizetype(m.size()));
            // 0x93 and 0x97 are whole codes in one byte; the rest take two, high byte first.
            const uint16_t code =
                (m[0] == 0x93 || m[0] == 0x97) ? m[0] : uint16_t(m[0] << 8 | m[1]);
            const uint16_t used = longId ? d.doc.ParseStationMsg(code, packet, 0)
                                         : d.doc.ParseStationMsgOld(code, packet, 0);
            EXPECT_EQ(used, m.size()) << std::hex << code;
        }
        msg::dispatchPosted();
        EXPECT_EQ(d.doc.GetStationStatus(2), 16);
        EXPECT_EQ(d.doc.FindStation(2)->GetName(), "DESK");
        EXPECT_EQ(d.doc.FindStation(2)->GetWakeUpText(), "7:15");
        EXPECT_EQ(d.doc.FindStation(2)->GetMessageText(), "see desk");
        EXPECT_EQ(d.doc.FindStation(2)->GetForwardDestText(), "8000");
        EXPECT_EQ(d.doc.FindStation(2)->GetKind(), DECT);
        EXPECT_EQ(d.doc.FindStation(500)->GetStatus(), 65);
        EXPECT_EQ(d.doc.FindStation(3)->GetNumber(), "203");
        EXPECT_EQ(d.host.boxes.size(), 2u);
        if (longId) {
            // Follows from `s`: station 2, number 202, lists station 4 in mdnStations. The 3001
            // below comes from MdnChange.
            EXPECT_TRUE(d.doc.HasMdnNumber(4, "202"));
            EXPECT_TRUE(d.doc.HasMdnNumber(2, "3001"));
        } else {
            EXPECT_EQ(d.doc.FindStation(3)->GetRoomStatus(), 6);
            EXPECT_EQ(d.doc.GetSuiteMainNumber("203"), "202");
        }
    }
}

// The change of a range's class of service gets the PBX's verdict, which the operator is shown.
TEST(StationDownload, TheTestPbxGivesAVerdictForAClassOfServiceChange) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId);
        Download d(longId, 5, 0);
        // Stations 1 and 2, day class 3, night class 4, as the change dialog sends them.
        const uint16_t list[] = {1, 2, 3, 4};
        ASSERT_TRUE(CMsgPacket(d.context).ReqStnChangeCos("100", 0x10, 2, 2, list));
        // Stops the test here if nothing was queued, because front() on an empty queue is
        // undefined.
        ASSERT_EQ(d.context.queue.size(), 1u);
        const std::vector<pbxsim::Bytes> replies = d.sim.Answer(d.context.queue.front());
        ASSERT_EQ(replies.size(), 1u);
        // Refers into `replies`, which therefore has to outlive the parsing below.
        const pbxsim::Bytes& m = replies.front();
        const QByteArray packet(reinterpret_cast<const char*>(m.data()), qsizetype(m.size()));
        const uint16_t code = uint16_t(m[0] << 8 | m[1]);
        EXPECT_EQ(longId ? d.doc.ParseStationMsg(code, packet, 0)
                         : d.doc.ParseStationMsgOld(code, packet, 0),
                  m.size());
        msg::dispatchPosted(); // the box follows the packet's dispatch
        ASSERT_EQ(d.host.boxes.size(), 1u);
        EXPECT_EQ(d.host.boxes.front().second, "#:inform_chg_cos_success");
    }
}
