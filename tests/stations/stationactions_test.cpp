// The decision tables of an activated station (the console's own status by the station's), the
// key sequences of the station action codes with their pauses, and the hint texts.

#include "actionfixture.h"

#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace stationactionstest {

using namespace stationtest;

namespace detail {

constexpr uint16_t kPort = 5; // number "205"
constexpr uint16_t kOther = 7;
constexpr uint16_t kNetPort = 500; // network station "8001"

struct ActionWorld {
    explicit ActionWorld(bool longId = false) : doc(longId) {
        ctx.requests.systemType = doc.host.systemType;
        Add(kPort, "205");
        Add(kOther, "207");
        doc.doc.AddNetStation(kNetPort);
        doc.doc.SetNumberText(kNetPort, "8001");
        if (longId) // the make-call request carries the link number
            Station().SetLink(0, kPort, PackDialDigits("7205"));
    }
    void Add(uint16_t port, const char* number) {
        doc.doc.AddStation(port, PackDialDigits(number), 0);
        doc.doc.FindStation(port)->SetActiveFlag(1);
        doc.doc.FindStation(port)->SetStatus(64);
    }
    CSTAInfo& Station(uint16_t port = kPort) { return *doc.doc.FindStation(port); }
    // Activates the station and lets every pause run out.
    void Act(uint16_t port, uint8_t own, uint8_t status, std::optional<QRect> button = {}) {
        ctx.myStatus = own;
        Station(port).SetStatus(status);
        ctx.Clear();
        Station(port).DoAction(ctx, button);
        ctx.clock.advance(10000);
    }
    DocFixture doc;
    FakeActionContext ctx{doc.doc};
};

struct Row {
    uint8_t own;
    uint8_t status;
    QStringList sent;
    QStringList effects;
};

void RunTable(ActionWorld& w, const std::vector<Row>& rows, uint16_t port) {
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "own " << int(r.own) << " station " << int(r.status));
        w.Act(port, r.own, r.status);
        EXPECT_EQ(w.ctx.Sent(), r.sent);
        EXPECT_EQ(w.ctx.effects, r.effects);
    }
}

const QString kInvalidBox = "box #:title_error #:error_msg_invalid_inputnumber";

} // namespace detail

using namespace detail;

TEST(StationActions, LocalStationByOwnStatusAndStationStatus) {
    ActionWorld w;
    const std::vector<Row> rows = {
        // The console idle: call, the left menu, the feature call of a ringing station.
        {64, 64, {"dss 5"}, {"dial 205"}},
        {64, 67, {}, {"menu 111"}},
        {64, 68, {}, {"menu 111"}},
        {64, 16, {}, {"menu 110"}},
        {64, 17, {}, {"menu 110"}},
        {64, 65, {}, {"menu 110"}},
        {64, 69, {}, {"menu 110"}},
        {64, 18, {"feature", "dss 5"}, {}},
        {64, 1, {}, {kInvalidBox}},
        {64, 80, {}, {}}, // other idle codes are "any other status"
        {65, 64, {"dss 5"}, {"dial 205"}},
        // The console in a call: a transfer to an idle station, the menu for a busy one.
        {67, 64, {"keys T", "dss 5"}, {}},
        {68, 68, {}, {"menu 110"}},
        {67, 69, {}, {"menu 110"}},
        {68, 1, {}, {kInvalidBox}},
        {68, 17, {}, {}},
        // Ringing or programming: nothing.
        {18, 64, {}, {}},
        {69, 18, {}, {}},
        // The console busy: release, wait 5 ms, call (whatever the station's status).
        {16, 64, {"keys M", "dss 5"}, {"dial 205"}},
        {16, 1, {"keys M", "dss 5"}, {"dial 205"}},
        {16, 65, {}, {"menu 110"}},
    };
    RunTable(w, rows, kPort);
}

TEST(StationActions, InCallRulesOfPendingStationConferenceAndCurrentCall) {
    ActionWorld w;
    // A conference waits for its next party: the idle station is called, the flag cleared.
    w.ctx.confMode = 1;
    w.Act(kPort, 67, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"dss 5"}));
    EXPECT_EQ(w.ctx.confMode, 0);

    // A pending network station: with an answered call the idle station takes the transfer,
    // without one the call is released and the station called; the pending station is cleared.
    w.ctx.SetPendingStation(1, kNetPort);
    w.ctx.answered = true;
    w.Act(kPort, 67, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys T", "dss 5"}));
    EXPECT_EQ(w.ctx.pendingPort, 0xFFFF);
    w.ctx.SetPendingStation(1, kNetPort);
    w.ctx.answered = false;
    w.Act(kPort, 67, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M", "dss 5"}));
    EXPECT_EQ(w.ctx.effects, (QStringList{"dial 205"}));

    // A busy station while a network station is pending: that one shows idle again (without a
    // notice of its own: the window is told to repaint it), then the menu opens.
    w.Station(kNetPort).SetStatus(16);
    w.ctx.SetPendingStation(1, kNetPort);
    w.Act(kPort, 68, 67);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    EXPECT_EQ(w.ctx.effects, (QStringList{"repaint 500", "menu 110"}));
    EXPECT_EQ(w.Station(kNetPort).GetStatus(), 64);
    EXPECT_EQ(w.ctx.pendingFlag, 0);

    // The station the console talks to over intercom: the release key.
    w.ctx.currentPort = kPort;
    w.Act(kPort, 67, 67);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    w.Act(kPort, 68, 67); // on an outside call: the menu
    EXPECT_EQ(w.ctx.effects, (QStringList{"menu 110"}));

    // A busy station whose associated device is this console: it is called.
    w.Station().SetAsc(1, w.ctx.myId);
    w.Act(kPort, 67, 16);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"dss 5"}));
    w.Station().SetAsc(1, 3);
    w.Act(kPort, 67, 16);
    EXPECT_TRUE(w.ctx.Sent().isEmpty());
}

TEST(StationActions, BusyConsoleRules) {
    ActionWorld w;
    w.ctx.SetPendingStation(1, kNetPort);
    w.Act(kPort, 16, 65);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M", "dss 5"}));
    w.ctx.confMode = 1;
    w.Act(kPort, 16, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"dss 5"}));
    EXPECT_EQ(w.ctx.confMode, 0);
    w.ctx.currentPort = kPort;
    w.Act(kPort, 16, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    w.ctx.currentPort = 0xFFFF;
    w.ctx.held = true;
    w.Act(kPort, 16, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"dss 5"}));

    // Release, 5 ms, call: the call waits on the timer, not on the thread.
    w.ctx.held = false;
    w.ctx.Clear();
    w.ctx.myStatus = 16;
    w.Station().DoAction(w.ctx, {});
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    w.ctx.clock.advance(4);
    EXPECT_EQ(w.ctx.Sent().size(), 1);
    w.ctx.clock.advance(1);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M", "dss 5"}));
}

TEST(StationActions, OwnStationOnlyAnswersWhileRinging) {
    ActionWorld w;
    w.ctx.myId = kPort;
    w.Act(kPort, 18, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    for (uint8_t own : {64, 16, 67, 69}) {
        w.Act(kPort, own, 64);
        EXPECT_TRUE(w.ctx.Sent().isEmpty()) << int(own);
        EXPECT_TRUE(w.ctx.effects.isEmpty()) << int(own);
    }
}

TEST(StationActions, NetworkStationTable) {
    ActionWorld w;
    const auto pending = [&w] {
        return std::pair(w.ctx.pendingFlag, w.ctx.pendingPort);
    };
    w.Act(kNetPort, 64, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys 8001"}));
    EXPECT_EQ(w.ctx.effects, (QStringList{"dial 8001"}));
    EXPECT_EQ(pending(), std::pair(1, kNetPort));

    // Activated again in a call while it is the pending station: released.
    w.Act(kNetPort, 67, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    EXPECT_EQ(pending(), std::pair(0, uint16_t(0xFFFF)));
    // Not pending, with an answered call: transferred by keys.
    w.ctx.answered = true;
    w.Act(kNetPort, 68, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys T", "keys 8001"}));
    EXPECT_EQ(pending(), std::pair(1, kNetPort));
    w.ctx.SetPendingStation(0, 0xFFFF);
    w.ctx.answered = false;
    w.Act(kNetPort, 67, 18);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M", "keys 8001"}));

    // Busy in a call, another station pending: released first, then the camp-on menu.
    w.ctx.SetPendingStation(1, kOther);
    w.Act(kNetPort, 67, 16);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    EXPECT_EQ(w.ctx.effects, (QStringList{"repaint 7", "menu 100"}));
    EXPECT_EQ(w.ctx.popup.network, 1);

    // The console busy on this very station: released; otherwise released and dialled.
    w.ctx.currentPort = kNetPort;
    w.Act(kNetPort, 16, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M"}));
    w.ctx.currentPort = kPort;
    w.Act(kNetPort, 16, 64);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"keys M", "keys 8001"}));
    w.Act(kNetPort, 16, 65);
    EXPECT_TRUE(w.ctx.Sent().isEmpty());

    w.Act(kNetPort, 69, 64);
    EXPECT_TRUE(w.ctx.Sent().isEmpty());
    for (uint8_t status : {16, 17, 67, 68, 69}) {
        w.Act(kNetPort, 18, status);
        EXPECT_EQ(w.ctx.effects, (QStringList{"menu 100"})) << int(status);
    }
    w.Act(kNetPort, 64, 65);
    EXPECT_TRUE(w.ctx.effects.isEmpty());
}

TEST(StationActions, ActionCodesOnBothSystemFamilies) {
    struct Code {
        int code;
        QStringList shortId;
        QStringList longId;
    };
    const std::vector<Code> codes = {
        {SA_CALL, {"dss 5"}, {"makecall 5 7205"}},
        {SA_FEATURE_CALL, {"feature", "dss 5"}, {"feature", "makecall 5 7205"}},
        {2, {}, {}},
        {SA_CALLBACK, {"dss 5", "keys K"}, {"makecall 5 7205", "keys K", "keys M"}},
        {4, {}, {}},
        {SA_CAMPON, {"dss 5", "keys *"}, {"makecall 5 7205", "dyn 2"}},
        {SA_INTRUSION, {"dss 5", "dyn 1"}, {"makecall 5 7205", "dyn 1"}},
        {SA_TRANSFER_KEY, {"keys T"}, {"keys T"}},
        {SA_TRANSFER, {"keys T", "dss 5"}, {"keys T", "makecall 5 7205"}},
        {SA_TRANSFER_CAMPON,
         {"keys T", "dss 5", "keys T", "dss 5", "keys *"},
         {"keys T", "dss 5", "keys T", "makecall 5 7205", "dyn 2"}},
        {SA_CALL_KEY_M, {"dss 5", "keys M"}, {"makecall 5 7205", "keys M"}},
        {SA_KEY_M, {"keys M"}, {"keys M"}},
    };
    for (bool longId : {false, true}) {
        ActionWorld w(longId);
        for (const Code& c : codes) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " long id " << longId);
            w.ctx.Clear();
            w.Station().SendStationAction(w.ctx, c.code);
            w.ctx.clock.advance(1000);
            EXPECT_EQ(w.ctx.Sent(), longId ? c.longId : c.shortId);
        }
    }
}

TEST(StationActions, PausesOfTheMakeCallSequences) {
    ActionWorld w(true);
    w.Station().SendStationAction(w.ctx, SA_CALLBACK);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205", "keys K"}));
    w.ctx.clock.advance(299);
    EXPECT_EQ(w.ctx.Sent().size(), 2);
    // A second action waits behind the first one's pause: the keys never interleave.
    w.Station().SendStationAction(w.ctx, SA_TRANSFER_KEY);
    EXPECT_EQ(w.ctx.Sent().size(), 2);
    w.ctx.clock.advance(1);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205", "keys K", "keys M", "keys T"}));

    w.ctx.Clear();
    w.Station().SendStationAction(w.ctx, SA_INTRUSION);
    w.ctx.clock.advance(99);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205"}));
    w.ctx.clock.advance(1);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205", "dyn 1"}));
}

TEST(StationActions, MdnPickListOnlyFromAButtonOutsideTheListMode) {
    ActionWorld w(true);
    w.doc.doc.AddMdnRow(kPort, 40, "2040", 64);
    w.doc.doc.AddMdnRow(kPort, 41, "2041", 80);
    w.doc.doc.SortMdnTable();
    const QRect button(10, 10, 87, 84);
    w.Act(kPort, 64, 64, button);
    EXPECT_EQ(w.ctx.effects, (QStringList{"picklist 5"}));
    EXPECT_TRUE(w.ctx.Sent().isEmpty());
    w.Act(kPort, 64, 64); // from a list
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205"}));
    w.ctx.displayMode = 30;
    w.Act(kPort, 64, 64, button);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205"}));
    // One idle row is no choice.
    w.ctx.displayMode = 31;
    w.doc.doc.SetMdnStateByPort(41, 16);
    w.Act(kPort, 64, 64, button);
    EXPECT_EQ(w.ctx.Sent(), (QStringList{"makecall 5 7205"}));
}

TEST(StationActions, MdnPickListEntries) {
    ActionWorld w(true);
    CSTADoc& doc = w.doc.doc;
    // Station 7 ("207") is linked to number 7205, owned by station 5.
    doc.AddMdnRow(kOther, 5, "7205", 64);
    doc.AddMdnRow(kOther, 9, "7209", 16);
    doc.AddMdnRow(kPort, 5, "7205", 64);
    doc.AddMdnRow(kPort, 40, "2040", 65);
    doc.SortMdnTable();
    doc.SetNumberText(kPort, "7205");
    w.Station(kOther).SetLink(3, 99, PackDialDigits("7205"));
    EXPECT_EQ(BuildMdnPickList(doc, kOther),
              (std::vector<MdnPickEntry>{
                  {kOther, "7205", 64}, {kPort, "7205", 64}, {kPort, "2040", 65}}));
    // Without the link: all of the station's rows when it has more than one.
    w.Station(kOther).SetLink(0, 98, 0);
    EXPECT_EQ(BuildMdnPickList(doc, kOther),
              (std::vector<MdnPickEntry>{{kOther, "7205", 64}, {kOther, "7209", 16}}));
    EXPECT_TRUE(BuildMdnPickList(doc, 123).empty());
}

TEST(StationHint, LinesInOrder) {
    ActionWorld w;
    CSTAInfo& s = w.Station();
    s.SetName("ROOM");
    s.SetFirstName("Ann");
    s.SetLastName("Lee");
    s.SetAsc(3, 4);
    s.SetWakeUp(2, 7, 5);
    s.SetTempCos(3);
    s.SetForward(5, 2, 0x1AB, QString());
    s.SetMessageText("call back");
    s.SetMessageWaiting(1);
    EXPECT_EQ(s.GetHintText(2), "<hint_txt_sta_no> 205\r\n"
                                "<hint_txt_sta_name> ROOM\r\n"
                                "<hint_txt_sta_fullname> Lee Ann\r\n"
                                "<hint_txt_stnstatus_title> <hint_txt_stnstatus_idle>\r\n"
                                "<hint_txt_asc_title> : <hint_txt_asc_dvu> 04\r\n"
                                "<hint_txt_sta_wkc> 7:5\r\n"
                                "<hint_txt_sta_cos>\r\n"
                                "<hint_txt_sta_fwd>:(<fwdtypeinfo_txt_type>"
                                "<fwdtypeinfo_txt_offuncondition >) <fwdtooltip_txt_hunt>10*\r\n"
                                "MSG : call back\r\n");
    EXPECT_EQ(s.GetFullName(), "Lee Ann"); // stored by the hint

    // A bare station: its number and status only.
    CSTAInfo& other = w.Station(kOther);
    EXPECT_EQ(other.GetHintText(1), "<hint_txt_sta_no> 207\r\n"
                                    "<hint_txt_stnstatus_title> <hint_txt_stnstatus_idle>\r\n");
}

TEST(StationHint, ForwardTexts) {
    ActionWorld w;
    CSTAInfo& s = w.Station();
    struct Case {
        uint8_t type, kind;
        uint16_t port;
        QString info;
    };
    const std::vector<Case> cases = {
        {1, 1, kOther,
         "(<fwdtypeinfo_txt_type><fwdtypeinfo_txt_unconditiion>) "
         "<fwdtooltip_txt_sta>207"},
        {2, 3, 0, "(<fwdtypeinfo_txt_type><fwdtypeinfo_txt_busy>) <fwdtooltip_txt_vmib>"},
        {3, 4, 42, "(<fwdtypeinfo_txt_type><fwdtypeinfo_txt_noans>) <fwdtooltip_txt_offnet>42"},
        {8, 6, 0, "(<fwdtypeinfo_txt_type><fwdtypeinfo_txt_followme>) <fwdtooltip_txt_icr>"},
        {9, 7, 0, "(<fwdtypeinfo_txt_type>) Unknown"},
        {0, 1, 3, ""},
        {255, 1, 3, ""},
    };
    for (const Case& c : cases) {
        s.SetForward(c.type, c.kind, c.port, "net");
        EXPECT_EQ(s.GetForwardInfoText(), c.info) << int(c.type);
    }
    // Make-call systems show the destination text as the PBX wrote it.
    ActionWorld z(true);
    z.Station().SetForward(4, 9, 1, "2001 (John)");
    EXPECT_EQ(z.Station().GetForwardInfoText(),
              "(<fwdtypeinfo_txt_type><fwdtypeinfo_txt_bn>) 2001 (John)");
}

} // namespace stationactionstest
