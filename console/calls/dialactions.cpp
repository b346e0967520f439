/*
 * Turns a call command into a list of small steps and plays such lists out to the PBX in order.
 * The planning functions send nothing: from the target and the console's facts they build steps
 * through the Plan builder, and an empty list means nothing happens. CDialSequence appends each
 * list to one queue, which Continue empties, sending requests and calling the host at once but
 * stopping at a pause until onTimer resumes it. The facts are read when the plan is made, so a
 * status change during a pause does not alter steps already queued.
 */
#include "calls/dialactions.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <utility>

namespace dialactions_detail {

constexpr uint8_t kReleaseKeyCode = 107;
constexpr uint8_t kInvalidState = 1;
constexpr uint8_t kRingState = 18;
constexpr uint8_t kTransferRingState = 132;
// Pauses the PBX needs between two requests of one command.
constexpr int kFeatureWaitMs = 100;
constexpr int kCallbackWaitMs = 300;
// Stands between the digits of a direct transfer and the release key, which would otherwise follow
// the digits at once.
constexpr int kDirectTransferWaitMs = 2000;

// Builds a plan step by step.
class Plan {
public:
    // Keeps a reference, so the facts must outlive the builder. Take moves the steps out and is
    // therefore the last call on it.
    explicit Plan(const CallFacts& facts) : facts_(facts) {}

    Plan& Key(int code) { return Add({CallStep::Key, code, {}, 0}); }
    Plan& Keys(const QString& text) { return Add({CallStep::Keys, 0, text, 0}); }
    Plan& Wait(int ms) { return Add({CallStep::Wait, ms, {}, 0}); }
    Plan& Feature() { return Add({CallStep::Feature, 0, {}, 0}); }
    Plan& CoDyn(CoDynButton kind) { return Add({CallStep::CoDynButton, int(kind), {}, 0}); }
    Plan& Dss(uint16_t port) { return Add({CallStep::DssKey, 0, {}, port}); }
    Plan& MakeCall(uint16_t port, const QString& number) {
        return Add({CallStep::MakeCall, 0, number, port});
    }
    // The station's own request: the make-call request on types 103 and 104, else its DSS key.
    Plan& DialStation(uint16_t port, const QString& number) {
        return facts_.longId ? MakeCall(port, number) : Dss(port);
    }
    Plan& Invalid() { return Add({CallStep::InvalidBox, 0, {}, 0}); }
    Plan& Park(int command) { return Add({CallStep::ParkPickUp, command, {}, 0}); }
    Plan& ClearConfIfSet() {
        return facts_.confMode == 1 ? Add({CallStep::ClearConfMode, 0, {}, 0}) : *this;
    }
    Plan& DialText(const QString& text) { return Add({CallStep::SetDialText, 0, text, 0}); }

    CallPlan Take() { return std::move(steps_); }

private:
    Plan& Add(CallStep step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    const CallFacts& facts_;
    CallPlan steps_;
};

bool isCode(const DialTarget& t, DialTargetKind kind) {
    return t.kind == kind;
}

// The first matching branch wins, so the order matters: a park entry goes before every other kind,
// and a network target before its code is looked at. These and the code branch ignore the
// console's own status; an outside number needs idle, kDnd or busy, a station idle or busy, and
// otherwise the plan stays empty. For example, an outside target with keys 5551234 and access code
// 9, dialled while busy with confMode 1, gives Keys 95551234 and then ClearConfMode.
CallPlan planCall(const DialTarget& t, const CallFacts& f) {
    Plan p(f);
    const uint8_t own = f.own;
    if (t.IsPark())
        p.Park(t.parkCommand);
    else if (t.network)
        p.Key(kReleaseKeyCode).Keys(f.dialText);
    else if (isCode(t, DialTargetKind::NetCode) || isCode(t, DialTargetKind::HuntCode))
        p.Key(kReleaseKeyCode).Keys(t.code);
    else if (isCode(t, DialTargetKind::External) &&
             (own == CallFacts::kIdle || own == CallFacts::kDnd))
        p.Keys(f.accessCode + t.keys);
    else if (isCode(t, DialTargetKind::External) && own == CallFacts::kBusy)
        p.Keys(f.accessCode + t.keys).ClearConfIfSet();
    else if (t.HasPort() && (own == CallFacts::kIdle || own == CallFacts::kBusy)) {
        if (t.state == kInvalidState)
            p.Invalid();
        else
            p.DialStation(t.port, f.dialText).ClearConfIfSet();
    }
    return p.Take();
}

// Transfer (13) and direct transfer (21).
CallPlan planTransfer(const DialTarget& t, const CallFacts& f, bool direct) {
    Plan p(f);
    if (t.IsPark()) {
        p.Park(t.parkCommand);
    } else if (t.network || isCode(t, DialTargetKind::NetCode)) {
        p.Keys("T").Keys(t.network ? f.dialText : t.code);
        if (direct)
            p.Wait(kDirectTransferWaitMs).Key(kReleaseKeyCode);
    } else if (isCode(t, DialTargetKind::HuntCode)) {
        p.Key(kReleaseKeyCode).Keys(t.code);
        if (direct)
            p.Key(kReleaseKeyCode);
    } else if (isCode(t, DialTargetKind::External)) {
        if (direct)
            p.Keys("T").Keys(f.accessCode + t.keys).Wait(kDirectTransferWaitMs).Key(kReleaseKeyCode);
        else
            p.Keys("T").Keys(t.keys);
    } else if (t.HasPort()) {
        if (t.state == kInvalidState) {
            p.Invalid();
        } else {
            // With longId this is T and a make-call request carrying t.keys, otherwise T and the
            // station's DSS key; the release key of a direct transfer follows without a pause.
            p.Keys("T").DialStation(t.port, t.keys);
            if (direct)
                p.Key(kReleaseKeyCode);
        }
    }
    return p.Take();
}

// Camp-on (18) and callback (19): a station of this PBX first, then the net code, then a
// network station.
CallPlan planFeature(int action, const DialTarget& t, const CallFacts& f) {
    Plan p(f);
    const bool campOn = action == kActionCampOn;
    // The feature's own keys once the party is dialled (or rung already); camp-on on types
    // 103 and 104 lets the dialled call settle first.
    const auto feature = [&](bool settle) {
        // From an idle console on type 103, camp-on gives MakeCall, Wait 100, CoDynButton 2, and
        // callback gives MakeCall, K, Wait 300, M. On other types they are DssKey, * and DssKey,
        // K.
        if (campOn && f.longId) {
            if (settle)
                p.Wait(kFeatureWaitMs);
            p.CoDyn(CoDynButton::CampOn);
        } else if (campOn) {
            p.Keys("*");
        } else {
            p.Keys("K");
            if (f.longId)
                p.Wait(kCallbackWaitMs).Keys("M");
        }
    };
    if (t.HasPort()) {
        if (t.state == CallFacts::kIdle)
            return {};
        // Only an idle console has to dial first; in any other status the keys act on the call it
        // already has, without the settling pause.
        const bool dial = f.own == CallFacts::kIdle;
        if (dial)
            p.DialStation(t.port, t.keys);
        feature(dial);
    } else if (isCode(t, DialTargetKind::NetCode)) {
        p.Keys(t.code);
        feature(true);
    } else if (t.network) {
        p.Keys(f.dialText);
        feature(true);
    }
    return p.Take();
}

CallPlan planIntrude(const DialTarget& t, const CallFacts& f) {
    Plan p(f);
    // Only on a station of this PBX: a network station or an outside number has no intrusion.
    if (!t.HasPort() || t.network || t.state == CallFacts::kIdle)
        return {};
    // An idle console first rings the station by its DSS key, whatever longId says, and pauses
    // before the button; otherwise the button acts on the call in hand.
    if (f.own == CallFacts::kIdle)
        p.Dss(t.port).Wait(kFeatureWaitMs);
    p.CoDyn(CoDynButton::Intrusion);
    return p.Take();
}

const char* kindName(CallStep::Kind kind) {
    // Indexed by the enum value, so the names must follow the order of CallStep::Kind; a new kind
    // put in the middle needs its name at the same place.
    static constexpr const char* kNames[] = {
        "Key",  "Keys",       "MakeCall",   "DssKey",        "Feature",    "CoDynButton",
        "Wait", "InvalidBox", "ParkPickUp", "ClearConfMode", "SetDialText"};
    return kNames[kind];
}

} // namespace dialactions_detail

using namespace dialactions_detail;

std::ostream& operator<<(std::ostream& os, const CallStep& step) {
    os << kindName(step.kind) << "(" << step.value;
    if (!step.text.isEmpty())
        os << ", \"" << step.text.toStdString() << "\"";
    if (step.kind == CallStep::MakeCall || step.kind == CallStep::DssKey)
        os << ", port " << step.port;
    return os << ")";
}

CallPlan PlanCallAction(int action, const DialTarget& target, const CallFacts& facts) {
    if (target.complex)
        return {};
    switch (action) {
    case kActionCall:
        return planCall(target, facts);
    case kActionTransfer:
        return planTransfer(target, facts, false);
    case kActionDirectTransfer:
        return planTransfer(target, facts, true);
    case kActionCampOn:
    case kActionCallback:
        return planFeature(action, target, facts);
    case kActionIntrude:
        return planIntrude(target, facts);
    default:
        return {};
    }
}

// The feature request goes ahead of the station's own request, which makes that one a pick-up
// rather than a plain call.
CallPlan PlanPickUp(uint16_t port, uint8_t state, const CallFacts& facts) {
    if (port == DialTarget::kNoPort || (state != kRingState && state != kTransferRingState))
        return {};
    return Plan(facts).Feature().DialStation(port, facts.dialText).Take();
}

CallPlan PlanRedial(bool loggedOn, const CallFacts& facts) {
    if (!loggedOn || facts.own != CallFacts::kIdle)
        return {};
    return Plan(facts).Keys("RH").Take();
}

CallPlan PlanPickListChoice(const PickChoice& c, const CallFacts& facts) {
    Plan p(facts);
    // The mask drops bits 0x10, 0x20 and 0x80 before the test: 0x40 and 0x50 both count as idle,
    // 0x41 does not.
    const bool entryIdle = (c.type & 0x4F) == CallFacts::kIdle;
    switch (facts.own) {
    case CallFacts::kIdle:
        // An idle console does not look at entryIdle: it picks up an entry in this state and calls
        // an entry in any other.
        if (c.type == kRingState)
            p.Feature().MakeCall(c.port, c.number);
        else
            p.MakeCall(c.port, c.number).DialText(c.number);
        break;
    case CallFacts::kIcmCall:
    case CallFacts::kCoCall:
        if (entryIdle)
            p.Keys("T").MakeCall(c.port, c.number).DialText(c.number);
        break;
    case CallFacts::kBusy:
        if (entryIdle)
            p.MakeCall(c.port, c.number).DialText(c.number).ClearConfIfSet();
        break;
    default:
        break;
    }
    return p.Take();
}

// ---- CDialSequence ----

CDialSequence::CDialSequence(IRequestContext& context, ICallStepHost& host)
    : context_(context), host_(host) {}

CDialSequence::~CDialSequence() {
    killTimer(kPauseTimer);
}

// Queues behind whatever is left. During a pause, or from inside a running step, the Continue call
// runs nothing and the new steps wait their turn.
void CDialSequence::Run(const CallPlan& plan) {
    steps_.insert(steps_.end(), plan.begin(), plan.end());
    Continue();
}

// May be called from a step's host call: running_ stays set, and the loop in Continue then finds
// the queue empty and ends.
void CDialSequence::Clear() {
    steps_.clear();
    waiting_ = false;
    killTimer(kPauseTimer);
}

void CDialSequence::onTimer(int id) {
    if (id != kPauseTimer)
        return;
    // The timer repeats until it is killed, so it is stopped before the steps go on, which may set
    // it again for the next pause.
    killTimer(kPauseTimer);
    waiting_ = false;
    Continue();
}

void CDialSequence::Continue() {
    // A step whose host call hands in another plan lets this loop run it.
    if (running_)
        return;
    running_ = true;
    while (!waiting_ && !steps_.empty()) {
        // The step leaves the queue before it runs, because its host call may append to the queue
        // or clear it.
        const CallStep step = std::move(steps_.front());
        steps_.pop_front();
        if (step.kind == CallStep::Wait) {
            // A pause of zero or less is skipped; a longer one ends the loop and leaves the rest
            // to onTimer.
            if (step.value > 0) {
                waiting_ = true;
                setTimer(kPauseTimer, step.value);
            }
        } else {
            Execute(step);
        }
    }
    running_ = false;
}

void CDialSequence::Execute(const CallStep& step) {
    const QString own = context_.OwnNumber();
    CMsgPacket packet(context_);
    switch (step.kind) {
    case CallStep::Key:
        packet.ReqSinglePktuEvent(own, uint8_t(step.value));
        break;
    case CallStep::Keys:
        packet.ReqMultiPktuEvent(own, step.text);
        break;
    case CallStep::MakeCall:
        packet.ReqMakeCall(own, false, QString(), step.port, step.text);
        break;
    case CallStep::DssKey:
        packet.ReqDssBtnEvent(own, step.port);
        break;
    case CallStep::Feature:
        packet.ReqSysFeatureEvent(own, 0, 0);
        break;
    case CallStep::CoDynButton:
        packet.ReqCoDynBtnGeneralEvent(own, static_cast<CoDynButton>(step.value));
        break;
    case CallStep::InvalidBox:
        host_.ShowInvalidTarget();
        break;
    case CallStep::ParkPickUp:
        host_.PickUpParkEntry(step.value);
        break;
    case CallStep::ClearConfMode:
        host_.ClearConfMode();
        break;
    case CallStep::SetDialText:
        host_.SetDialText(step.text);
        break;
    case CallStep::Wait:
        break;
    }
}
