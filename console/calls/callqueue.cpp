/*
 * Turns the PBX's ring reports into call items, keeps them in a list that owns them, and tracks
 * which one is the console's current call. A report handler builds an item; ApplyCall then uses it
 * to update the queued entry of the same call (ApplyToQueued) or treats it as a call the queue
 * does not hold yet (ApplyUnmatched). Both set the item's state first and then call OnUpdate,
 * whose hint moves the call between row and panel or removes it. Members such as current_ and
 * answered_ are bare pointers into the list, so RemoveItem clears them before it deletes an item.
 * Changes for the window go through Notify, which gathers them until a posted message flushes the
 * batch.
 */
#include "calls/callqueue.h"

#include "calls/calllogevents.h"
#include "calls/coclassmanager.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/pbxcatalog.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"

#include <algorithm>

namespace callqueue_detail {

// The reported sub-type of an outside call as the queue numbers it.
uint8_t QueueSubType(int callKind, uint8_t reported) {
    // The kind decides before the reported number does: a reported 3 becomes Intercom for kind 0
    // and Recall for kind 1, and stays 3 for any other kind. A kind 1 number outside 1 to 6 also
    // passes through unchanged.
    if (callKind == 0)
        return CallSubType::Intercom;
    if (callKind != 1)
        return reported;
    switch (reported) {
    case 1:
        return CallSubType::NormalCo;
    case 2:
        return CallSubType::Transfer;
    case 3:
        return CallSubType::Recall;
    case 4:
        return CallSubType::QvnRecall;
    case 5:
        return CallSubType::Park;
    case 6:
        return CallSubType::Hold;
    default:
        return reported;
    }
}

// An outside call without a CO line cannot be shown or answered.
bool LacksLine(const CQueueCall& item) {
    // Both kNoPort and 0 count as no line. Intercom calls are exempt and may be queued without a
    // port.
    return item.IsOutside() && (item.GetPort() == kNoPort || item.GetPort() == 0);
}

const QString kPaging = QStringLiteral("PAGING");
constexpr uint16_t kTraceQueue = tracecat::kRecvLog; // category 0x20

} // namespace callqueue_detail

namespace cq = callqueue_detail;

CCallQueue::CCallQueue(IQueueHost& host) : host_(host) {}

CCallQueue::~CCallQueue() = default;

// Separates the long-id systems from the rest. It selects the merge rules for an answered call,
// how a row's number is found, and whether answering changes the queue at once or waits for the
// PBX's report.
bool CCallQueue::IsZQ() const {
    return IsLongIdSystem(host_.SystemType());
}

std::unique_ptr<CQueueCall> CCallQueue::Build(const QueueCallValues& values) {
    return std::make_unique<CQueueCall>(values, host_);
}

// ---- ring reports ----

void CCallQueue::OnRingInfo(const RingInfo& ring) {
    const uint8_t queueSubType = cq::QueueSubType(ring.kind, ring.subType);
    // An incoming intercom report without both parties names no call.
    if (ring.kind == kRingIntercom && ring.direction == kRingIncoming &&
        (ring.callerNumber.isEmpty() || ring.calledNumber.isEmpty()))
        return;

    // Ports decide whether the report concerns this console. An intercom call also counts when the
    // party at the other end of its direction is a number that the station document lists as an
    // MDN number of this console.
    const uint16_t me = host_.MyId();
    CSTADoc* stations = host_.Stations();
    const auto isMdn = [&](const QString& number) {
        return stations && stations->HasMdnNumber(me, number);
    };
    bool concerns = false;
    if (ring.direction == kRingIncoming) {
        if (ring.kind == kRingOutside)
            concerns = ring.calledPort == me;
        else if (ring.kind == kRingIntercom)
            concerns = ring.calledPort == me || isMdn(ring.callerNumber) || ring.callerPort == me;
    } else {
        if (ring.kind == kRingOutside)
            concerns = ring.callerPort == me || ring.calledPort == me;
        else if (ring.kind == kRingIntercom)
            concerns = ring.callerPort == me || isMdn(ring.calledNumber) || ring.calledPort == me;
    }

    // RingValues leaves the ports out because the old reports share it, so they are added here. An
    // outgoing report asks for port tracking, which ApplyReport then limits to intercom calls.
    QueueCallValues v = RingValues(ring, queueSubType);
    v.callerPort = ring.callerPort;
    v.calledPort = ring.calledPort;
    v.thirdPort = ring.thirdPort;
    HandleRing(v, concerns, ring.direction != kRingIncoming, true);
}

void CCallQueue::OnRingInfoOld(const RingInfo& ring) {
    const uint8_t queueSubType = cq::QueueSubType(ring.kind, ring.subType);
    // These reports carry no ports, so the console recognises its calls by its own number on
    // either side. The current port follows an outgoing call only when the console is the caller,
    // not when it is the called party.
    const QString own = host_.OwnNumber();
    const bool concerns = ring.calledNumber == own || ring.callerNumber == own;

    HandleRing(RingValues(ring, queueSubType), concerns,
               ring.direction != kRingIncoming && ring.callerNumber == own, false);
}

QueueCallValues CCallQueue::RingValues(const RingInfo& ring, uint8_t queueSubType) {
    return QueueCallValues{.state = ring.state,
                           .subType = queueSubType,
                           .callKind = ring.kind,
                           .direction = ring.direction,
                           .callerNumber = ring.callerNumber,
                           .calledNumber = ring.calledNumber,
                           .thirdNumber = ring.thirdNumber,
                           .fromName = ring.fromName,
                           .groupText = {},
                           .did = ring.did,
                           .didName = ring.didName,
                           .cli = ring.cli,
                           .coNumber = ring.coNumber};
}

void CCallQueue::HandleRing(const QueueCallValues& v, bool concerns, bool trackPort,
                            bool withPorts) {
    // The item is built even when the report does not concern the console, because the call log
    // needs the name and raw caller-id found for it. Both are copied out before ApplyReport takes
    // the item, which may be deleted there.
    std::unique_ptr<CQueueCall> item = Build(v);
    const QString name = item->GetName();
    const QString rawCli = item->GetRawCLI();
    if (concerns)
        ApplyReport(std::move(item), trackPort);
    // Every report but a connected one goes to the call log, whether it concerns the console
    // or not.
    ICallLogEvents* log = host_.CallLog();
    if (v.state == CallState::Connected || !log)
        return;
    // Rebuilt from the queue's values, so the log receives the mapped sub-type, not the number the
    // PBX reported.
    const RingInfo ring{.kind = RingKind(v.callKind),
                        .state = v.state,
                        .direction = RingDirection(v.direction),
                        .subType = v.subType,
                        .callerPort = v.callerPort,
                        .callerNumber = v.callerNumber,
                        .calledPort = v.calledPort,
                        .calledNumber = v.calledNumber,
                        .thirdPort = v.thirdPort,
                        .thirdNumber = v.thirdNumber,
                        .fromName = v.fromName,
                        .did = v.did,
                        .didName = v.didName,
                        .cli = v.cli,
                        .coNumber = v.coNumber};
    if (withPorts)
        log->AddEvent(ring, rawCli, name);
    else
        log->AddEventOld(ring, rawCli, name);
}

// Kind and port are read before ownership passes to ApplyCall. The port is stored after the call,
// so for a tracked intercom call it overrides whatever current port the decision tables set.
void CCallQueue::ApplyReport(std::unique_ptr<CQueueCall> item, bool trackPort) {
    const bool intercom = item->GetCallKind() == 0;
    const uint16_t port = item->GetPort();
    applying_ = item.get();
    ApplyCall(item.release());
    // The item may be gone by now; only the values read before are used.
    if (intercom && trackPort)
        currentPort_ = port;
}

void CCallQueue::OnHuntRingInfo(const QString& group, uint16_t coNumber, uint8_t ringFlag,
                                const QString& fromName, int queueFlag, const QString& did,
                                const QString& didName, const QString& cli) {
    // A ring flag of 1 means ringing; 0, 2 or any other value is handled as the end of the call.
    const bool ringing = ringFlag == 1;
    QueueCallValues v;
    v.state = ringing ? CallState::Ringing : CallState::Ended;
    v.subType = CallSubType::NormalCo;
    v.callKind = 1;
    v.direction = 1;
    v.huntFlag = 1;
    v.huntReportFlag = queueFlag == 1 ? 1 : 0;
    v.callerNumber = cli;
    v.calledNumber = host_.OwnNumber();
    v.fromName = fromName;
    v.groupText = group;
    v.did = did;
    v.didName = didName;
    v.cli = cli;
    v.coNumber = coNumber;
    // Built whether or not the call enters the queue, since the hunt group tree shows the name the
    // item resolves. If the condition at the end fails, the item is discarded on return.
    std::unique_ptr<CQueueCall> item = Build(v);

    const QString coText = QString::number(coNumber);
    if (IHuntGroupTree* tree = host_.HuntGroupTree()) {
        if (ringing)
            tree->UpdateGroupCallTree(group, coText, 1, cli, item->GetName(), 1);
        else
            tree->RemoveGroupCall(group, coText, QString(), 1);
    }
    // The long-id systems report every hunt call on the console's own ring reports as well.
    if (queueFlag == 1 && !IsZQ()) {
        applying_ = item.get();
        ApplyCall(item.release());
    }
}

void CCallQueue::OnHuntRingIcmInfo(const QString& group, int ringFlag, int huntReportFlag,
                                   const QString& callerNumber) {
    const bool ringing = ringFlag == 1;
    QueueCallValues v;
    v.state = ringing ? CallState::Ringing : CallState::Ended;
    v.subType = CallSubType::Intercom;
    v.callKind = 0;
    v.direction = 1;
    v.huntFlag = 1;
    v.huntReportFlag = huntReportFlag;
    v.callerNumber = callerNumber;
    v.calledNumber = host_.OwnNumber();
    // This item exists for its name alone. It is not applied to the queue, and it is deleted when
    // the function returns.
    const std::unique_ptr<CQueueCall> item = Build(v);
    if (IHuntGroupTree* tree = host_.HuntGroupTree()) {
        if (ringing)
            tree->UpdateGroupCallTree(group, QString(), 1, callerNumber, item->GetName(), 0);
        else
            tree->RemoveGroupCall(group, QString(), callerNumber, 0);
    }
}

// ---- the model ----

bool CCallQueue::IsInList(const CQueueCall* item) const {
    // Compares addresses without reading the item, so it can be asked about a pointer whose item
    // has already been deleted.
    return item && std::any_of(list_.begin(), list_.end(),
                               [item](const auto& q) { return q.get() == item; });
}

// Returns the first queued entry for the same call, which need not be the very object passed in.
CQueueCall* CCallQueue::FindSameCall(const CQueueCall* item) const {
    for (const auto& q : list_) {
        if (IsSameCall(q.get(), item))
            return q.get();
    }
    return nullptr;
}

void CCallQueue::ApplyCall(CQueueCall* item) {
    if (!item)
        return;
    // Owned while it is not in the list: dropping `owned` discards the item.
    std::unique_ptr<CQueueCall> owned(IsInList(item) ? nullptr : item);

    // An item cannot be in an empty list, so `owned` holds it here and the call goes straight to
    // the unmatched table.
    if (list_.empty()) {
        ApplyUnmatched(std::move(owned));
        return;
    }
    // Set when an item that is already queued meets itself. The search then goes on, because
    // another entry may stand for the same call in a different state; if there is none, nothing
    // changes.
    bool matchedItself = false;
    for (size_t i = 0; i < list_.size(); ++i) {
        CQueueCall* queued = list_[i].get();
        if (!IsSameCall(queued, item))
            continue;
        if (queued->GetState() == item->GetState()) {
            if (owned)
                return; // a repeat of what the queue knows
            matchedItself = true;
            continue;
        }
        // Must be followed by the return: the call may remove entries from list_, after which the
        // index and `queued` could no longer be relied on.
        ApplyToQueued(queued, item, owned);
        return;
    }
    if (!matchedItself && owned)
        ApplyUnmatched(std::move(owned));
}

void CCallQueue::ApplyToQueued(CQueueCall* q, CQueueCall* n, std::unique_ptr<CQueueCall>& owned) {
    // Every branch ends here: N has told the queued item what it knew and is discarded when it
    // is not itself in the list (`owned` goes with this function's caller).
    switch (n->GetState()) {
    case CallState::Ringing:
        q->SetActive(true);
        q->SetState(CallState::Ringing);
        q->SetSubType(n->GetSubType());
        ParkCheck(*q);
        OnUpdate(kHintRow, q);
        break;
    // The queued item takes on the answered state and the merged details before the hint runs,
    // because the panel is filled from the item. CurrentHint replaces the current call if there is
    // one and otherwise makes this one current.
    case CallState::Answered:
        q->SetState(CallState::Answered);
        q->SetSubType(n->GetSubType());
        q->SetActive(true);
        q->SetConnected(true);
        q->SetAnswered(true);
        if (IsZQ())
            MergeCall(*q, *n);
        else
            MergeCallOld(*q, *n);
        currentPort_ = q->GetPort();
        OnUpdate(CurrentHint(), q);
        host_.FocusDialEdit();
        break;
    case CallState::Ended: {
        // Cleared before the hints because kHintRow removes an entry only when the item is
        // inactive; an active one would get its row shown again.
        q->SetActive(false);
        // Kept because the branches below overwrite the state, while the choice of hint depends on
        // what the call was before it ended. For example, a call that was still ringing takes the
        // last branch and just loses its row.
        const uint8_t was = q->GetState();
        // Decided before any hint: a hint may delete N when N is itself queued.
        const bool isCurrentCall = current_ && IsSameCall(n, current_);
        if (was == CallState::Answered) {
            q->SetState(CallState::Ended);
            q->SetSubType(n->GetSubType());
            OnUpdate(isCurrentCall && currentFlag_ ? kHintCurrentEnded : kHintRow, q);
        } else if (was == CallState::Connected) {
            q->SetState(CallState::Ended);
            OnUpdate(currentFlag_ ? kHintCurrentEnded : kHintRow, q);
        } else {
            q->SetConnected(false);
            q->SetState(CallState::Ended);
            q->SetSubType(n->GetSubType());
            OnUpdate(kHintRow, q);
        }
        // An ended call never stays queued, whichever hint ran.
        if (IsInList(q))
            RemoveItem(q);
        break;
    }
    case CallState::Connected:
        q->SetState(CallState::Connected);
        q->SetSubType(n->GetSubType());
        q->SetActive(true);
        q->SetConnected(true);
        currentPort_ = n->GetPort();
        OnUpdate(CurrentHint(), q);
        break;
    // A held call goes back from the panel to a row. It stays in the list, so a later report of
    // the same call finds it, but it is no longer current.
    case CallState::Held:
        q->SetState(CallState::Held);
        q->SetSubType(n->GetSubType());
        q->SetActive(true);
        q->SetConnected(false);
        currentPort_ = n->GetPort();
        ParkCheck(*q);
        ClearPanel();
        OnUpdate(kHintRow, q);
        currentFlag_ = 0;
        current_ = nullptr;
        break;
    default: // 1 (set up again) and every state the queue does not keep
        break;
    }
    owned.reset();
}

void CCallQueue::ApplyUnmatched(std::unique_ptr<CQueueCall> n) {
    if (!n)
        return;
    const bool emptyList = list_.empty();
    // Stays valid after Append moves the ownership, since the list stores pointers and growing it
    // does not move the items themselves. Any state that does not append leaves the item in `n`,
    // which deletes it on return.
    CQueueCall* item = n.get();
    switch (item->GetState()) {
    // Queued without a row or panel entry. The next report of the same call, such as Answered,
    // then finds it in the list and goes through ApplyToQueued.
    case CallState::SetUp:
        item->SetActive(true);
        Append(std::move(n));
        // A new call set up while another is current: the current call is over.
        if (currentFlag_ && current_) {
            current_->SetActive(false);
            current_->SetState(CallState::Ended);
            OnUpdate(kHintCurrentEnded, current_);
        }
        break;
    case CallState::Ringing:
    case CallState::Held:
        if (cq::LacksLine(*item))
            break;
        item->SetActive(true);
        // A held call that joins other calls takes over the current port. One that arrives in an
        // empty queue leaves the port as it was.
        if (item->GetState() == CallState::Held && !emptyList)
            currentPort_ = item->GetPort();
        Append(std::move(n));
        ParkCheck(*item);
        OnUpdate(kHintRow, item);
        break;
    case CallState::Answered:
        item->SetActive(true);
        item->SetConnected(true);
        item->SetAnswered(true);
        currentPort_ = item->GetPort();
        Append(std::move(n));
        OnUpdate(CurrentHint(), item);
        host_.FocusDialEdit();
        break;
    case CallState::Ended:
        // Only the current call itself ends here; an unrelated report with equal (or empty)
        // caller and called numbers leaves it alone.
        if (currentFlag_ && current_ && IsSameCall(item, current_)) {
            current_->SetActive(false);
            current_->SetState(CallState::Ended);
            OnUpdate(kHintCurrentEnded, current_);
            ClearCurrent();
        }
        break;
    case CallState::Connected:
        item->SetActive(true);
        item->SetConnected(true);
        currentPort_ = item->GetPort();
        Append(std::move(n));
        OnUpdate(CurrentHint(), item);
        break;
    default: // 7 is never queued
        break;
    }
}

// Once a parked outside call is reported to the queue again, its line's entry leaves the park
// window, so the call is not offered in both places. For an outside call the port is the CO line
// number.
void CCallQueue::ParkCheck(const CQueueCall& item) {
    if (item.IsOutside() && item.GetSubType() == CallSubType::Park)
        if (IParkWindow* park = host_.ParkWindow())
            park->RemoveByCONumber(item.GetPort());
}

void CCallQueue::Append(std::unique_ptr<CQueueCall> item) {
    // Row keys count up from 1 and skip 0 when the 32-bit counter wraps: after 4294967295 comes 1.
    // The window's row notices identify a row by this key.
    if (++lastRowKey_ == 0)
        lastRowKey_ = 1;
    item->SetRowKey(lastRowKey_);
    list_.push_back(std::move(item));
}

void CCallQueue::ShowRow(CQueueCall& item) {
    if (!item.IsActive())
        return;
    // Recorded even when no window exists, because AnswerCo, AnswerIcm and HasHoldCall go by this
    // mark and not by what is on screen.
    item.SetHasRow(true);
    if (display_)
        Notify({.kind = QueueNotice::Kind::RowShown, .row = RowOf(item)});
}

// Sends the key alone, which must therefore still be readable: call this before the item is
// deleted.
void CCallQueue::HideRow(CQueueCall& item) {
    item.SetHasRow(false);
    Notify({.kind = QueueNotice::Kind::RowRemoved, .row = {.key = item.GetRowKey()}});
}

QueueRow CCallQueue::RowOf(const CQueueCall& item) const {
    const QString caller = item.GetCallerNumber();
    return QueueRow{.key = item.GetRowKey(),
                    .icon = item.GetIconId(),
                    .number = GetRowNumber(item),
                    .name = item.GetName(),
                    .did = item.GetDID(),
                    .didName = item.GetDIDName(),
                    .fromName = item.GetFromName(),
                    .coNumber = item.IsOutside() ? item.GetPort() : kNoPort,
                    .held = item.GetState() == CallState::Held,
                    .callKind = item.GetCallKind(),
                    .port = item.GetPort(),
                    .callerNumber = caller,
                    // An intercom caller in a hotel suite shows as the suite's main room.
                    .popupNumber = item.IsOutside() ? caller : SuiteForm(caller),
                    .cli = item.GetCLI(),
                    .ringing = item.GetState() == CallState::Ringing};
}

void CCallQueue::ShowPanel(const CQueueCall& item, const QString& number) {
    Notify({.kind = QueueNotice::Kind::PanelShown,
            .panel = {.key = item.GetRowKey(),
                      .number = number,
                      .name = item.GetName(),
                      .company = item.GetCompany()}});
}

void CCallQueue::ClearPanel() {
    Notify({.kind = QueueNotice::Kind::PanelCleared});
}

// Notices gathered for the previous window are dropped, not replayed to the new one. A flush
// message already posted may still arrive; it delivers what has been gathered since, or nothing.
void CCallQueue::SetDisplay(IQueueDisplay* display) {
    display_ = display;
    notices_.clear();
}

void CCallQueue::Notify(QueueNotice notice) {
    if (!display_)
        return; // nobody to tell
    notices_.push_back(std::move(notice));
    // One message covers the whole batch. Removing the current call, for instance, adds a row
    // notice and a panel notice but posts a single flush.
    if (!flushPosted_) {
        // Behind the packets already queued: one batch for the whole burst.
        flushPosted_ = true;
        msg::postMessage(this, msg::WM_QUEUE_NOTICE_FLUSH);
    }
}

void CCallQueue::FlushNotices() {
    // The flag is cleared and the batch swapped out before the window is called. A change the
    // window causes while handling the batch therefore starts a new one with its own message, and
    // does not alter the vector being read.
    flushPosted_ = false;
    QueueNotices batch;
    batch.swap(notices_);
    if (display_ && !batch.empty())
        display_->OnQueueNotices(batch);
}

intptr_t CCallQueue::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_QUEUE_NOTICE_FLUSH)
        return 0;
    FlushNotices();
    return 1;
}

void CCallQueue::ClearCurrent() {
    currentFlag_ = 0;
    current_ = nullptr;
}

void CCallQueue::RemoveItem(CQueueCall* item) {
    auto it =
        std::find_if(list_.begin(), list_.end(), [item](const auto& q) { return q.get() == item; });
    if (it == list_.end())
        return;
    // Everything that reads the item or compares it with the stored pointers comes before the
    // erase, which deletes it. Skipping one of the pointer checks would leave that member pointing
    // at freed memory.
    HideRow(*item);
    if (item == current_) {
        ClearPanel();
        ClearCurrent();
    }
    if (item == answered_)
        answered_ = nullptr;
    if (item == applying_)
        applying_ = nullptr;
    list_.erase(it);
}

QString CCallQueue::SuiteForm(const QString& number) const {
    CSTADoc* stations = host_.Stations();
    // Until suite rooms have been matched, or without a station document, the number comes back
    // unchanged.
    if (!stations || !host_.IsSuiteRoomFound())
        return number;
    return stations->GetSuiteMainNumber(number);
}

void CCallQueue::OnUpdate(int hint, CQueueCall* item) {
    if (!item)
        return;
    switch (hint) {
    case kHintBecomeCurrent: {
        ClearPanel();
        if (item->GetState() == 0)
            break;
        // A call that becomes current in the Connected state is shown as paging. Incoming from
        // 205, with no suite room involved, the panel reads "PAGING205"; outgoing it reads just
        // "PAGING". In other states the panel shows the other party's number.
        const bool paging = item->GetState() == CallState::Connected;
        QString number;
        if (item->GetDirection() == 1)
            number = (paging ? cq::kPaging : QString()) + SuiteForm(item->GetCallerNumber());
        else
            number = paging ? cq::kPaging : SuiteForm(item->GetCalledNumber());
        ShowPanel(*item, number);
        currentFlag_ = 1;
        current_ = item;
        HideRow(*item);
        break;
    }
    case kHintReplaceCurrent: {
        // Does nothing without a current call, so callers that need the row gone in any case hide
        // it themselves first. The former current call stays in the list; only the panel and
        // current_ move to the new item.
        if (!currentFlag_ || !current_ || item->GetState() == 0)
            break;
        const QString number = item->GetDirection() == 1 ? SuiteForm(item->GetCallerNumber())
                                                         : item->GetCalledNumber();
        ClearPanel();
        ShowPanel(*item, number);
        HideRow(*item);
        current_ = item;
        break;
    }
    case kHintRow: {
        if (list_.empty() || item->GetState() == 0)
            break;
        // The inactive case deletes the matching entry, which is usually `item` itself, so neither
        // pointer may be used afterwards.
        CQueueCall* q = FindSameCall(item);
        if (q && !item->IsActive())
            RemoveItem(q);
        else if (item->IsActive())
            ShowRow(*item);
        break;
    }
    case kHintCurrentEnded: {
        if (!currentFlag_ || !current_ || item->GetState() == 0)
            break;
        // RemoveItem already clears the panel and the current call when it removes the current
        // entry. The two calls below cover the case where the entry found is another one or there
        // is none. `item` may be deleted by now and is not read again.
        if (CQueueCall* q = FindSameCall(item))
            RemoveItem(q);
        ClearPanel();
        ClearCurrent();
        break;
    }
    default:
        break;
    }
}

// One RowsCleared notice stands in for a removal per row. The pointers into the list are reset
// along with it, since all the items are deleted. The row key counter runs on, so calls queued
// later do not start again at key 1.
void CCallQueue::ResetQueue() {
    ClearPanel();
    Notify({.kind = QueueNotice::Kind::RowsCleared});
    list_.clear();
    ClearCurrent();
    applying_ = nullptr;
    answered_ = nullptr;
}

bool CCallQueue::HasAnsweredCall() const {
    return std::any_of(list_.begin(), list_.end(), [](const auto& q) { return q->IsAnswered(); });
}

bool CCallQueue::HasHoldCall() const {
    // A held call counts only while it has a row.
    return std::any_of(list_.begin(), list_.end(), [](const auto& q) {
        return q->HasRow() && q->GetState() == CallState::Held;
    });
}

// ---- answering from the queue ----

bool CCallQueue::AnswerCo(uint16_t coNumber) {
    for (const auto& entry : list_) {
        CQueueCall* item = entry.get();
        // The row is required so that a call already moved to the panel is passed over; its row
        // was hidden when it became current.
        if (!item->IsOutside() || item->GetPort() != coNumber || !item->HasRow())
            continue;
        const CCOClassManager* lines = host_.COLines();
        const CCOClass* line = lines ? lines->FindCO(coNumber) : nullptr;
        // A sub-type without a mapping, an unknown or an invalid line: no request, and the
        // call stays as it is rather than showing answered.
        if (item->GetSubType() > CallSubType::Park) {
            TraceUnanswered(QStringLiteral("CO %1: sub-type %2 has no answer")
                                .arg(coNumber)
                                .arg(item->GetSubType()));
            return false;
        }
        if (!line || line->GetState() == COState::Invalid) {
            TraceUnanswered(line ? QStringLiteral("CO %1 is invalid").arg(coNumber)
                                 : QStringLiteral("CO %1 is not known").arg(coNumber));
            return false;
        }
        CMsgPacket(host_.RequestContext()).ReqAccessDlsEvent(host_.OwnNumber(), coNumber, 0);
        // The long-id systems keep the row until the PBX reports the call answered.
        if (!IsZQ()) {
            // The row is hidden explicitly because the replace hint does nothing when there is no
            // current call. In that case the call becomes current when the PBX reports it
            // answered.
            HideRow(*item);
            item->SetConnected(true);
            item->SetAnswered(true);
            answered_ = item;
            OnUpdate(kHintReplaceCurrent, item);
        }
        return true;
    }
    return false;
}

bool CCallQueue::AnswerIcm(const QString& number) {
    for (const auto& entry : list_) {
        CQueueCall* item = entry.get();
        // Matches the number as the row displays it, suite form included, so the caller should
        // pass the text taken from the row.
        if (item->GetState() == 0 || !item->HasRow() || GetRowNumber(*item) != number)
            continue;
        if (item->GetSubType() != CallSubType::Intercom) {
            // Nothing to send: the call stays as it is.
            TraceUnanswered(QStringLiteral("%1: sub-type %2 is not an intercom call")
                                .arg(number)
                                .arg(item->GetSubType()));
            return false;
        }
        const QString own = host_.OwnNumber();
        CMsgPacket packet(host_.RequestContext());
        if (IsZQ()) {
            // The request names the other party. If the item's port is the caller's port, that is
            // the caller's number, otherwise the called number.
            const QString other = item->GetCallerPort() == item->GetPort()
                                      ? item->GetCallerNumber()
                                      : item->GetCalledNumber();
            packet.ReqAnswerCall(own, 0, QString(), item->GetPort(), other);
            return true;
        }
        packet.ReqDssBtnEvent(own, item->GetPort());
        HideRow(*item);
        item->SetConnected(true);
        item->SetAnswered(true);
        item->SetActive(true);
        answered_ = item;
        OnUpdate(kHintReplaceCurrent, item);
        return true;
    }
    return false;
}

void CCallQueue::TraceUnanswered(const QString& why) {
    if (ITraceSink* sink = host_.TraceSink())
        sink->Trace(cq::kTraceQueue, QLatin1StringView(kSentTracePrefix) +
                                         QStringLiteral("STN_BTN_INFORM>> Not answered, ") + why +
                                         PbxTimeStamp());
}

QString CCallQueue::GetRowNumber(const CQueueCall& item) const {
    const QString own = host_.OwnNumber();
    const QString caller = item.GetCallerNumber();
    const QString called = item.GetCalledNumber();
    CSTADoc* stations = host_.Stations();
    // Without ports, the side that is not the console's own number is shown. With own number 100,
    // an incoming call from 205 to 100 gives 205, and one whose caller is 100 gives the called
    // number. The result is then put in its suite form.
    if (!IsZQ()) {
        QString number;
        if (item.GetDirection() == 1)
            number = caller == own ? called : caller;
        else
            number = called == own ? caller : called;
        return SuiteForm(number);
    }
    const uint16_t ownPort = stations ? stations->GetPortByNumber(own) : kNoPort;
    const auto isOwnMdn = [&](const QString& number) {
        return number == own && stations && stations->HasMdnNumber(ownPort, number);
    };
    // Outside calls show the far side of their direction, unless that number is the console's own
    // and also one of its MDN numbers; then the other side is shown.
    if (item.IsOutside()) {
        if (item.GetDirection() == 1)
            return isOwnMdn(caller) ? called : caller;
        return isOwnMdn(called) ? caller : called;
    }
    // Intercom calls are told apart by port: if the console's port is the caller, the row shows
    // the called number, otherwise the caller's.
    return item.GetCallerPort() == ownPort ? called : caller;
}

// ---- two items ----

bool CCallQueue::IsSameCall(const CQueueCall* a, const CQueueCall* b) {
    if (!a || !b)
        return false;
    // Two outside calls are the same when they share a CO line, whatever their numbers. As soon as
    // one of the two is an intercom call, the numbers decide.
    if (a->GetCallKind() != 0 && b->GetCallKind() != 0)
        return a->GetPort() == b->GetPort();
    const bool aIn = a->GetDirection() != 0;
    const bool bIn = b->GetDirection() != 0;
    if (aIn == bIn)
        return a->GetCallerNumber() == b->GetCallerNumber() &&
               a->GetCalledNumber() == b->GetCalledNumber();
    // With opposite directions the parties are compared crosswise: an incoming call from 205 to
    // 100 is the same call as an outgoing one from 100 to 205.
    return a->GetCallerNumber() == b->GetCalledNumber() &&
           a->GetCalledNumber() == b->GetCallerNumber();
}

void CCallQueue::MergeCallOld(CQueueCall& queued, const CQueueCall& item) {
    // Applies to two outside calls of the same direction; any other pair is left untouched. Name
    // and company are overwritten even when the new report has none, unlike in MergeCall.
    if (!queued.IsOutside() || !item.IsOutside())
        return;
    const bool qIn = queued.GetDirection() != 0;
    const bool nIn = item.GetDirection() != 0;
    if (qIn != nIn)
        return;
    if (qIn)
        queued.SetCallerNumberAndCLI(item.GetCallerNumber());
    else
        queued.SetCalledNumberAndCLI(item.GetCalledNumber());
    queued.SetName(item.GetName());
    queued.SetCompany(item.GetCompany());
}

void CCallQueue::MergeCall(CQueueCall& queued, const CQueueCall& item) {
    const bool qIn = queued.GetDirection() != 0;
    const bool nIn = item.GetDirection() != 0;
    // The far party's number is taken over only when both items have the same direction. If they
    // differ, the numbers stay, but names and ports are still merged.
    if (qIn && nIn)
        queued.SetCallerNumberAndCLI(item.GetCallerNumber());
    else if (!qIn && !nIn)
        queued.SetCalledNumberAndCLI(item.GetCalledNumber());
    // An empty or "Unknown" name must not replace one the queue already has: a queued "Reception"
    // survives a later report that says "Unknown". The same holds for the company.
    const QString unknown = QStringLiteral("Unknown");
    if (!item.GetName().isEmpty() && item.GetName() != unknown)
        queued.SetName(item.GetName());
    if (!item.GetCompany().isEmpty() && item.GetCompany() != unknown)
        queued.SetCompany(item.GetCompany());
    // The later report's ports are offered to the queued item for the ones it lacks, starting from
    // kNoPort for each.
    uint16_t caller = kNoPort, called = kNoPort, third = kNoPort;
    item.GetPorts(&caller, &called, &third);
    queued.FillMissingPorts(caller, called, third);
}
