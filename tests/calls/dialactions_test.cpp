// The requests of the call information window's commands and of the MDN pick list, by action,
// dial target and the console's own status, and the sequence that sends them with their pauses
// on the manual clock.

#include "calls/dialactions.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

namespace dialactionstest {

using Step = CallStep;

// The step initialisers run in the order kind, number, text, port. A helper fills just the slots
// its kind uses and leaves the others at zero or empty, so an expected step equals a planned one
// whose unused slots are also zero or empty.
Step K(int code) {
    return {Step::Key, code, {}, 0};
}
Step Ks(const char* text) {
    return {Step::Keys, 0, text, 0};
}
// Make-call uses two slots: the port and the number as text. Which text is expected matters, since
// some plans pass the number as typed ("2-01") and others the cleaned one ("201").
Step MC(uint16_t port, const char* number) {
    return {Step::MakeCall, 0, number, port};
}
Step Dss(uint16_t port) {
    return {Step::DssKey, 0, {}, port};
}
// The pause length shares the slot that holds the key code in K, so W(107) and K(107) differ only
// in their kind.
Step W(int ms) {
    return {Step::Wait, ms, {}, 0};
}
// In the tables below kind 2 goes with camp-on and kind 1 with intrude.
Step Co(int kind) {
    return {Step::CoDynButton, kind, {}, 0};
}
const Step Feat{Step::Feature, 0, {}, 0};
const Step Inv{Step::InvalidBox, 0, {}, 0};
const Step Clr{Step::ClearConfMode, 0, {}, 0};
Step Dial(const char* text) {
    return {Step::SetDialText, 0, text, 0};
}

// Target and keys get the same text, so these cases can't tell which of the two a plan reads. Port
// 0xFFFF stands for a number that belongs to no known station, as in kNoStation.
DialTarget Internal(uint16_t port, uint8_t state, const char* keys) {
    DialTarget t;
    t.kind = DialTargetKind::Internal;
    t.port = port;
    t.state = state;
    t.target = t.keys = keys;
    return t;
}
DialTarget External(const char* keys) {
    DialTarget t;
    t.kind = DialTargetKind::External;
    t.target = t.keys = keys;
    return t;
}
// Only the code is filled in; target and keys keep their defaults. A plan that sends "45" for such
// a target must therefore have taken it from the code.
DialTarget Code(DialTargetKind kind, const char* code) {
    DialTarget t;
    t.kind = kind;
    t.code = code;
    return t;
}

// State 0x40 is idle, 0x10 busy and 1 invalid. The ports differ from one another, so a step sent
// to the wrong station shows up in the plan.
const DialTarget kIdleStation = Internal(0x21, 0x40, "201");
const DialTarget kBusyStation = Internal(0x22, 0x10, "202");
const DialTarget kInvalidStation = Internal(0x23, 1, "203");
const DialTarget kNoStation = Internal(0xFFFF, 0, "299");
const DialTarget kOutside = External("0123");
const DialTarget kNetCode = Code(DialTargetKind::NetCode, "45");
const DialTarget kHuntCode = Code(DialTargetKind::HuntCode, "4*");
// A network station is an External target with a flag on top, so the flag has to decide before the
// outside rules do: a call to it keys 107 and "901", while a plain outside number gets the access
// code in front.
const DialTarget kNetwork = [] {
    DialTarget t = External("901");
    t.network = true;
    return t;
}();
// The park command outranks the console's own status for call and transfer: with the console busy
// or in a CO call the plan is still the single pick-up step with command 3. Camp-on plans nothing
// for it.
const DialTarget kPark = [] {
    DialTarget t = External("701");
    t.parkCommand = 3;
    return t;
}();
// The keys hold the digits "555", yet call and transfer must plan nothing, because the flag says
// that the number was spelled with letters.
const DialTarget kComplex = [] {
    DialTarget t = External("555");
    t.complex = true;
    return t;
}();

// These are values of the console's own status, not of the station called, although idle and busy
// use the same numbers in both places.
constexpr uint8_t kIdle = 0x40, kDnd = 0x41, kBusy = 0x10, kCoCall = 0x44;

// confMode stands last with a default, so only the rows with a conference need to give it.
struct ActionCase {
    const char* name;
    int action;
    DialTarget target;
    uint8_t own;
    bool longId;
    CallPlan plan;
    int confMode = 0;
};

// Turns a row into the facts a plan depends on besides the target: own status, long-id mode,
// conference mode, the typed text and the access code.
CallFacts FactsOf(const ActionCase& c) {
    CallFacts f;
    f.own = c.own;
    f.longId = c.longId;
    f.confMode = c.confMode;
    // The dash makes the typed text differ from the keys "201". Calling a station by make-call is
    // expected to carry "2-01", whereas transferring to it carries "201", so swapping the two
    // sources fails a row.
    f.dialText = c.target.network ? "901" : "2-01"; // the text as typed
    // The access code goes before an outside number: "9" and "0123" give "90123" for a call and a
    // direct transfer. A plain transfer sends "0123" without it.
    f.accessCode = "9";
    return f;
}

// Neighbouring rows mostly differ in one input, so a failure points at the rule that broke. An
// empty plan means that the action is refused in that state, and Clr is expected last, after the
// request that uses the conference.
TEST(CallActions, RequestsByActionTargetAndOwnStatus) {
    const ActionCase cases[] = {
        // ---- 14 call ----
        {"call park", 14, kPark, kBusy, false, {{Step::ParkPickUp, 3, {}, 0}}},
        {"call network station", 14, kNetwork, kIdle, false, {K(107), Ks("901")}},
        {"call net code", 14, kNetCode, kIdle, false, {K(107), Ks("45")}},
        {"call hunt code", 14, kHuntCode, kCoCall, false, {K(107), Ks("4*")}},
        {"call outside idle", 14, kOutside, kIdle, false, {Ks("90123")}},
        {"call outside dnd", 14, kOutside, kDnd, false, {Ks("90123")}},
        {"call outside busy", 14, kOutside, kBusy, false, {Ks("90123")}},
        {"call outside busy, conference", 14, kOutside, kBusy, false, {Ks("90123"), Clr}, 1},
        {"call outside in a CO call", 14, kOutside, kCoCall, false, {}},
        {"call invalid station", 14, kInvalidStation, kIdle, false, {Inv}},
        {"call station", 14, kIdleStation, kIdle, false, {Dss(0x21)}},
        {"call station, make-call", 14, kIdleStation, kIdle, true, {MC(0x21, "2-01")}},
        {"call station busy, conference", 14, kBusyStation, kBusy, false, {Dss(0x22), Clr}, 1},
        {"call station in a CO call", 14, kIdleStation, kCoCall, false, {}},
        {"call unknown station", 14, kNoStation, kIdle, false, {}},
        // ---- 13 transfer ----
        {"transfer park", 13, kPark, kCoCall, false, {{Step::ParkPickUp, 3, {}, 0}}},
        {"transfer network station", 13, kNetwork, kCoCall, false, {Ks("T"), Ks("901")}},
        {"transfer net code", 13, kNetCode, kCoCall, false, {Ks("T"), Ks("45")}},
        {"transfer hunt code", 13, kHuntCode, kCoCall, false, {K(107), Ks("4*")}},
        {"transfer outside", 13, kOutside, kCoCall, false, {Ks("T"), Ks("0123")}},
        {"transfer invalid", 13, kInvalidStation, kCoCall, false, {Inv}},
        {"transfer station", 13, kIdleStation, kCoCall, false, {Ks("T"), Dss(0x21)}},
        {"transfer station long", 13, kIdleStation, kCoCall, true, {Ks("T"), MC(0x21, "201")}},
        {"transfer unknown station", 13, kNoStation, kCoCall, false, {}},
        // ---- 21 direct transfer ----
        {"direct network", 21, kNetwork, kCoCall, false, {Ks("T"), Ks("901"), W(2000), K(107)}},
        {"direct net code", 21, kNetCode, kCoCall, false, {Ks("T"), Ks("45"), W(2000), K(107)}},
        {"direct hunt code", 21, kHuntCode, kCoCall, false, {K(107), Ks("4*"), K(107)}},
        {"direct outside", 21, kOutside, kCoCall, false, {Ks("T"), Ks("90123"), W(2000), K(107)}},
        {"direct station", 21, kIdleStation, kCoCall, false, {Ks("T"), Dss(0x21), K(107)}},
        {"direct invalid", 21, kInvalidStation, kCoCall, false, {Inv}},
        // ---- 18 camp-on ----
        {"camp-on idle station", 18, kIdleStation, kIdle, true, {}},
        {"camp-on long, idle", 18, kBusyStation, kIdle, true, {MC(0x22, "202"), W(100), Co(2)}},
        {"camp-on long, busy", 18, kBusyStation, kBusy, true, {Co(2)}},
        {"camp-on short, idle", 18, kBusyStation, kIdle, false, {Dss(0x22), Ks("*")}},
        {"camp-on short, busy", 18, kBusyStation, kBusy, false, {Ks("*")}},
        {"camp-on net code long", 18, kNetCode, kIdle, true, {Ks("45"), W(100), Co(2)}},
        {"camp-on net code short", 18, kNetCode, kIdle, false, {Ks("45"), Ks("*")}},
        {"camp-on network", 18, kNetwork, kBusy, false, {Ks("901"), Ks("*")}},
        {"camp-on outside", 18, kOutside, kIdle, false, {}},
        {"camp-on park", 18, kPark, kIdle, false, {}},
        // ---- 19 callback ----
        {"callback idle station", 19, kIdleStation, kIdle, false, {}},
        {"callback long",
         19,
         kBusyStation,
         kIdle,
         true,
         {MC(0x22, "202"), Ks("K"), W(300), Ks("M")}},
        {"callback short", 19, kBusyStation, kIdle, false, {Dss(0x22), Ks("K")}},
        {"callback short, busy", 19, kBusyStation, kBusy, false, {Ks("K")}},
        {"callback net code long", 19, kNetCode, kBusy, true, {Ks("45"), Ks("K"), W(300), Ks("M")}},
        {"callback network", 19, kNetwork, kBusy, false, {Ks("901"), Ks("K")}},
        {"callback hunt code", 19, kHuntCode, kBusy, false, {}},
        // ---- 20 intrude ----
        {"intrude idle console", 20, kBusyStation, kIdle, false, {Dss(0x22), W(100), Co(1)}},
        {"intrude idle console long", 20, kBusyStation, kIdle, true, {Dss(0x22), W(100), Co(1)}},
        {"intrude busy console", 20, kBusyStation, kBusy, false, {Co(1)}},
        {"intrude idle station", 20, kIdleStation, kIdle, false, {}},
        {"intrude network", 20, kNetwork, kIdle, false, {}},
        {"intrude outside", 20, kOutside, kIdle, false, {}},
        // ---- a number spelled with letters, and actions that are no call ----
        {"complex call", 14, kComplex, kIdle, false, {}},
        {"complex transfer", 13, kComplex, kCoCall, false, {}},
        {"redial is no call action", 15, kIdleStation, kIdle, false, {}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole plan is compared, order and pauses included: a direct transfer that sent its
        // release key before the number would fail here.
        EXPECT_EQ(PlanCallAction(c.action, c.target, FactsOf(c)), c.plan);
    }
}

// Own status keeps its default up to the busy check near the end, and that default has to count as
// idle for the redial plan to be non-empty.
TEST(CallActions, PickUpOnlyARingingStationAndRedialOnlyWhileIdle) {
    CallFacts f;
    f.dialText = "201";
    // States 18 and 132 both count as ringing. The feature step must come before the station key.
    EXPECT_EQ(PlanPickUp(0x21, 18, f), (CallPlan{Feat, Dss(0x21)}));
    EXPECT_EQ(PlanPickUp(0x21, 132, f), (CallPlan{Feat, Dss(0x21)}));
    EXPECT_TRUE(PlanPickUp(0x21, 0x40, f).empty());
    // A ringing state isn't enough: without a port there is no station to pick up from.
    EXPECT_TRUE(PlanPickUp(0xFFFF, 18, f).empty());
    f.longId = true;
    // PlanPickUp receives no target, so the make-call number can only come from the dial text set
    // above.
    EXPECT_EQ(PlanPickUp(0x21, 18, f), (CallPlan{Feat, MC(0x21, "201")}));

    EXPECT_EQ(PlanRedial(true, f), (CallPlan{Ks("RH")}));
    EXPECT_TRUE(PlanRedial(false, f).empty());
    f.own = kBusy;
    EXPECT_TRUE(PlanRedial(true, f).empty());
}

// Both the console's status and the entry's type decide. A ringing entry gets the feature step and
// no dial text; in an intercom or outside call an idle entry is preceded by "T"; types 0x40 and
// 0x50 both serve as idle. Make-call is used although longId is never set.
TEST(CallActions, PickListChoiceByOwnStatus) {
    const struct {
        const char* name;
        uint8_t own;
        uint8_t type;
        int conf;
        CallPlan plan;
    } cases[] = {
        {"idle, ringing entry", kIdle, 18, 0, {Feat, MC(0x31, "5001")}},
        {"idle, idle entry", kIdle, 0x40, 0, {MC(0x31, "5001"), Dial("5001")}},
        {"idle, busy entry", kIdle, 0x10, 0, {MC(0x31, "5001"), Dial("5001")}},
        {"intercom call, idle entry", 0x43, 0x40, 0, {Ks("T"), MC(0x31, "5001"), Dial("5001")}},
        {"outside call, idle entry", kCoCall, 0x50, 0, {Ks("T"), MC(0x31, "5001"), Dial("5001")}},
        {"outside call, ringing entry", kCoCall, 18, 0, {}},
        {"busy, idle entry", kBusy, 0x40, 0, {MC(0x31, "5001"), Dial("5001")}},
        {"busy, conference", kBusy, 0x40, 1, {MC(0x31, "5001"), Dial("5001"), Clr}},
        {"busy, busy entry", kBusy, 0x10, 1, {}},
        {"do not disturb", kDnd, 0x40, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallFacts f;
        f.own = c.own;
        f.confMode = c.conf;
        // In the "busy, busy entry" row conference mode is on but the plan is empty: the mode is
        // cleared only along with a call.
        EXPECT_EQ(PlanPickListChoice({0x31, "5001", c.type}, f), c.plan);
    }
}

// Logs the steps that act on the console itself rather than the link. Since this log and the
// link's sent list are separate, the tests check the order within each, not between them.
class RecordingHost : public ICallStepHost {
public:
    void ShowInvalidTarget() override { log << "invalid"; }
    void PickUpParkEntry(int command) override { log << QString("park %1").arg(command); }
    void ClearConfMode() override { log << "conf off"; }
    void SetDialText(const QString& text) override { log << "dial " + text; }
    QStringList log;
};

TEST(DialSequence, SendsEachStepAndWaitsOnTheClock) {
    // Time moves only through advance(), so pauses can be checked to the millisecond. The sequence
    // is declared after the clock, context and host and is therefore destroyed before them.
    msg::ManualClockScope clock;
    reqtest::FakeContext context;
    RecordingHost host;
    CDialSequence sequence(context, host);
    using reqtest::Hex;

    // A direct transfer to an outside number: "T", the number, two seconds, the release key.
    sequence.Run({Ks("T"), Ks("90123"), W(2000), K(107)});
    // Everything before the first pause goes out inside Run itself; the release key is still held
    // back.
    ASSERT_EQ(context.link.sent.size(), 2u);
    EXPECT_EQ(context.link.sent[0], Hex("91 00 03 12 34 63"));
    // Length 7 is the two bytes 12 34 plus five key codes: '9' is 98, '0' is 99, and '1' to '3'
    // are 90 to 92.
    EXPECT_EQ(context.link.sent[1], Hex("91 00 07 12 34 98 99 90 91 92"));
    EXPECT_TRUE(sequence.IsWaiting());

    // A command given meanwhile waits behind the pause.
    sequence.Run({Dss(0x0102), Inv, {Step::ParkPickUp, 2, {}, 0}, Clr, Dial("77")});
    // One millisecond short of the pause, nothing may move, including the queued host steps that
    // need no link.
    clock.clock.advance(1999);
    EXPECT_EQ(context.link.sent.size(), 2u);
    EXPECT_TRUE(host.log.isEmpty());
    clock.clock.advance(1);
    // A single tick finishes the first run and then the whole second one, because no further pause
    // stands between them.
    ASSERT_EQ(context.link.sent.size(), 4u);
    // 6B is 107, the release key of the first run; it has to precede the station key queued later.
    EXPECT_EQ(context.link.sent[2], Hex("90 12 34 6B"));
    // The port 0x0102 ends the request high byte first.
    EXPECT_TRUE(reqtest::MatchesHex(context.link.sent[3], "45 02 00 06 12 34 ss ss 01 02"));
    EXPECT_EQ(host.log, QStringList({"invalid", "park 2", "conf off", "dial 77"}));
    EXPECT_FALSE(sequence.IsWaiting());

    // The other requests; a cleared sequence forgets what waits.
    sequence.Run({Feat, Co(2), W(100), Co(1)});
    // The feature step and Co(2) leave at once, while Co(1) stays behind its 100 ms pause.
    EXPECT_EQ(context.link.sent.size(), 6u);
    EXPECT_EQ(context.link.sent[4], Hex("92 12 34 00 00"));
    EXPECT_TRUE(reqtest::MatchesHex(context.link.sent[5], "45 05 00 05 12 34 ss ss 00 02"));
    sequence.Clear();
    // 500 ms is well past that pause, so Co(1) would have been sent if Clear had left it queued.
    clock.clock.advance(500);
    EXPECT_EQ(context.link.sent.size(), 6u);

    context.systemType = 103;
    sequence.Run({MC(1, "201")});
    // A cleared sequence accepts new runs. Length 0C counts the 12 bytes after it, ending in port
    // 1, the text length 3 and "201" in ASCII.
    EXPECT_EQ(context.link.sent.back(), Hex("49 28 00 0C 00 00 12 34 00 00 00 01 03 32 30 31"));
}

} // namespace dialactionstest
