#pragma once
// The call commands of the call information window and the MDN pick list, as plans: for an
// action, its dial target and the console's own status, the requests and key strings that go to
// the PBX, the pauses between them and the boxes shown. CDialSequence carries a plan out: each
// request through CMsgPacket, each pause on a timer (never a wait on the GUI thread), the steps
// that are not requests through the window's host.

#include "directory/dialtarget.h"
#include "msg/msg.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

class IRequestContext;

// Actions of CInformView::DoCallAction (the command ids of the window).
enum CallAction : int {
    kActionTransfer = 13,
    kActionCall = 14,
    kActionCampOn = 18,
    kActionCallback = 19,
    kActionIntrude = 20,
    kActionDirectTransfer = 21,
};

// One step of a plan.
struct CallStep {
    enum Kind {
        Key,           // QVN_SINGLE_PKTUEVENT_REQ with `value` (107: the release key)
        Keys,          // QVN_MULTI_PKTUEVENT_REQ with `text`
        MakeCall,      // make-call request (types 103, 104) to `port` with the number `text`
        DssKey,        // the direct-station key of `port`
        Feature,       // SYS_FEATURE_EVENT_REQ 0, 0
        CoDynButton,   // CO_DYNBTN_GENERAL_EVENT of kind `value` (1 intrusion, 2 camp-on)
        Wait,          // `value` milliseconds before the next step
        InvalidBox,    // "#:error_msg_invalid_inputnumber"
        ParkPickUp,    // the park window picks up the entry of command id `value`
        ClearConfMode, // the lower tool bar's conference flag is cleared
        SetDialText,   // the dial entry shows `text` (and searches it)
    };
    Kind kind = Key;
    int value = 0;
    QString text;
    uint16_t port = 0;

    bool operator==(const CallStep&) const = default;
};
using CallPlan = std::vector<CallStep>;

// Readable steps in a test's failure message.
std::ostream& operator<<(std::ostream& os, const CallStep& step);

// What a plan depends on besides the target.
struct CallFacts {
    static constexpr uint8_t kIdle = 0x40;
    static constexpr uint8_t kBusy = 0x10;
    static constexpr uint8_t kDnd = 0x41;
    static constexpr uint8_t kIcmCall = 0x43;
    static constexpr uint8_t kCoCall = 0x44;

    uint8_t own = kIdle; // the console's own station status
    bool longId = false; // system types 103 and 104
    int confMode = 0;    // the lower tool bar's conference-pending flag
    QString dialText;    // trimmed
    QString accessCode;  // "Co Access Code"
};

// The steps of action 13, 14, 18, 19, 20 or 21 on the target; empty when nothing is sent. A
// complex target is the caller's warning; its plan is empty.
CallPlan PlanCallAction(int action, const DialTarget& target, const CallFacts& facts);
// Pick-up (command 22) of the station of the dial text: only while it rings (18, 132).
CallPlan PlanPickUp(uint16_t port, uint8_t state, const CallFacts& facts);
// Redial (command 15): "RH" while idle and logged on.
CallPlan PlanRedial(bool loggedOn, const CallFacts& facts);

// One MDN entry of the pick list chosen by a double click: its station port, number, state.
struct PickChoice {
    uint16_t port = 0;
    QString number;
    uint8_t type = 0;
};
// By the console's own status: idle (ringing entries are picked up), in a call (transfer to an
// idle entry), busy (call an idle entry); any other status sends nothing.
CallPlan PlanPickListChoice(const PickChoice& choice, const CallFacts& facts);

// What a plan's steps reach besides the PBX.
class ICallStepHost {
public:
    virtual ~ICallStepHost() = default;
    virtual void ShowInvalidTarget() = 0;
    virtual void PickUpParkEntry(int command) = 0;
    virtual void ClearConfMode() = 0;
    virtual void SetDialText(const QString& text) = 0;
};

// Runs plans in order: a plan handed in while an earlier one waits in a pause runs after it, so
// the keys of two commands never interleave.
class CDialSequence : public msg::MessageTarget {
public:
    static constexpr int kPauseTimer = 1;

    CDialSequence(IRequestContext& context, ICallStepHost& host);
    ~CDialSequence() override;

    void Run(const CallPlan& plan);
    bool IsWaiting() const { return waiting_; }
    size_t PendingSteps() const { return steps_.size(); }
    // Forgets the steps not run yet.
    void Clear();

    void onTimer(int id) override;

private:
    void Continue();
    void Execute(const CallStep& step);

    IRequestContext& context_;
    ICallStepHost& host_;
    std::deque<CallStep> steps_;
    bool waiting_ = false;
    bool running_ = false;
};
