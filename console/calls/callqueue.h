#pragma once
// The call queue: the console's model of the calls that concern it. Every ring report of the
// PBX arrives here, becomes a call item, and is applied to the queue list and the current call
// by the decision tables of ApplyCall; the changes the hints of OnUpdate make are gathered and
// reach the queue window (IQueueDisplay) as one batch once the work in hand is done, the way the
// station document tells its window (queuenotice.h).
//
// GUI thread only.

#include "calls/queuecall.h"
#include "calls/queuehost.h"
#include "calls/queuenotice.h"
#include "msg/msg.h"
#include "pbxlink/replies/replytargets.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CCallQueue : public IQueueRingSink, public msg::MessageTarget {
public:
    // The hints of OnUpdate.
    static constexpr int kHintReplaceCurrent = 4; // the item replaces the current call
    static constexpr int kHintBecomeCurrent = 5;  // the item becomes the current call
    static constexpr int kHintRow = 6;            // the item's row is added, refreshed or removed
    static constexpr int kHintCurrentEnded = 7;   // the current call has ended

    using CallList = std::vector<std::unique_ptr<CQueueCall>>;

    explicit CCallQueue(IQueueHost& host);
    ~CCallQueue() override;
    CCallQueue(const CCallQueue&) = delete;
    CCallQueue& operator=(const CCallQueue&) = delete;

    // The queue window; null while it does not exist (changes not yet told are dropped).
    void SetDisplay(IQueueDisplay* display);

    // ---- ring reports (from the reply parsers, while logged on) ----
    // System types 103 and 104.
    void OnRingInfo(const RingInfo& ring) override;
    // Every other system type (no ports).
    void OnRingInfoOld(const RingInfo& ring) override;
    // ringFlag 1: ringing, anything else: ended. queueFlag 1: the call is for this console.
    void OnHuntRingInfo(const QString& group, uint16_t coNumber, uint8_t ringFlag,
                        const QString& fromName, int queueFlag, const QString& did,
                        const QString& didName, const QString& cli) override;
    void OnHuntRingIcmInfo(const QString& group, int ringFlag, int huntReportFlag,
                           const QString& callerNumber) override;
    // The park number the PBX gave a parked call: the console's own park adds an entry to the
    // park window, any other removes the entry of that number. Whether the console parked is
    // the reply handler's park-call-is-CO flag, which the Park command set; the reply's own kind
    // byte does not decide it.
    void OnParkNumberReply(const QByteArray& digits, int parkKind) override;

    // ---- the model ----
    // Applies a newly built item and takes it over: it ends up in the list or is deleted. An
    // item that is already in the list (the current call, applied again) is never deleted here.
    void ApplyCall(CQueueCall* item);
    void OnUpdate(int hint, CQueueCall* item);
    // Log-off: panel and rows cleared, every item deleted, no current call.
    void ResetQueue();

    // ---- answering from the queue ----
    // Answers the queued outside call on a CO line / the queued intercom call whose row shows
    // `number`. True when an answer request went to the PBX; without a request the item is
    // left as it was.
    bool AnswerCo(uint16_t coNumber);
    bool AnswerIcm(const QString& number);
    // The other party's number as the queue window's row shows it.
    QString GetRowNumber(const CQueueCall& item) const;
    // A hotel suite member room's number as the suite's main room, once the log-on download
    // matched suite rooms; any other number as it is.
    QString SuiteForm(const QString& number) const;

    // ---- commands on the current call (callcommands.cpp) ----
    // Each returns true when it sent its request.
    // Hold: with a current call while the console is on a call; the call leaves the panel and
    // stays queued until the PBX reports it held.
    bool HoldCurrentCall();
    // End: the release key, always; a current call leaves the panel. A station waiting for
    // the release key shows idle afterwards.
    bool ReleaseCurrentCall();
    // Park: with a current call while the console is on an outside call; asks the PBX for a
    // park number and keeps the call's line, caller-id and names for the park window.
    bool ParkCurrentCall();
    // Park pick-up from the park window: dials the park number; the CO line to answer then, or
    // kNoPort when nothing was sent.
    uint16_t PickUpPark(const QString& parkNumber, const QString& cli, uint16_t coNumber);
    // The park number of the reply's digit codes (1-9 themselves, 10 "0", 11 "*", 12 "#", 0
    // nothing); none for no digits, digits that add nothing, or a code above 12.
    static std::optional<QString> DecodeParkNumber(const QByteArray& digits);

    // The call the last Park command asked a park number for.
    struct ParkedCall {
        uint16_t coNumber = kNoPort;
        QString cli;
        QString name;
        QString company;
    };
    const ParkedCall& GetParkedCall() const { return parked_; }
    QString GetPickedUpCli() const { return pickedUpCli_; }

    // ---- two items ----
    static bool IsSameCall(const CQueueCall* a, const CQueueCall* b);
    // What a later report knows goes into the queued item (types 103 and 104 / the others).
    static void MergeCall(CQueueCall& queued, const CQueueCall& item);
    static void MergeCallOld(CQueueCall& queued, const CQueueCall& item);

    // ---- state read by the windows and the station actions ----
    const CallList& GetList() const { return list_; }
    bool HasCurrentCall() const { return currentFlag_ != 0 && current_; }
    CQueueCall* GetCurrentCall() const { return currentFlag_ ? current_ : nullptr; }
    CQueueCall* GetAnsweredCall() const { return answered_; }
    CQueueCall* GetItemBeingApplied() const { return applying_; }
    void SetCurrentPort(uint16_t port) { currentPort_ = port; }
    uint16_t GetCurrentPort() const { return currentPort_; }
    bool IsInList(const CQueueCall* item) const;
    bool HasAnsweredCall() const;
    bool HasHoldCall() const;

    // WM_QUEUE_NOTICE_FLUSH: the batch gathered so far goes to the window.
    intptr_t onMessage(const msg::Message& m) override;

private:
    bool IsZQ() const;
    std::unique_ptr<CQueueCall> Build(const QueueCallValues& values);
    // The queue's values of a ring report, with the report's sub-type already mapped.
    static QueueCallValues RingValues(const RingInfo& ring, uint8_t queueSubType);
    // Builds the report's item, applies it when it concerns the console and feeds the call log
    // (with the ports for the long-id reports).
    void HandleRing(const QueueCallValues& values, bool concerns, bool trackPort, bool withPorts);
    // The item concerns the console: remembered, applied, and for an intercom call that the
    // console placed the current port follows it.
    void ApplyReport(std::unique_ptr<CQueueCall> item, bool trackPort);
    void ApplyToQueued(CQueueCall* queued, CQueueCall* item, std::unique_ptr<CQueueCall>& owned);
    void ApplyUnmatched(std::unique_ptr<CQueueCall> owned);
    int CurrentHint() const { return currentFlag_ ? kHintReplaceCurrent : kHintBecomeCurrent; }
    void ParkCheck(const CQueueCall& item);
    void Append(std::unique_ptr<CQueueCall> item);
    // Takes the item out of the list, its row off the window, and deletes it; a current call
    // that leaves the list is no longer current.
    void RemoveItem(CQueueCall* item);
    void ShowRow(CQueueCall& item);
    void HideRow(CQueueCall& item);
    void ClearCurrent();
    // One trace line: why an answer from the queue sent no request.
    void TraceUnanswered(const QString& why);
    CQueueCall* FindSameCall(const CQueueCall* item) const;
    // The window's notices: gathered while a window exists, flushed once per batch.
    void Notify(QueueNotice notice);
    void FlushNotices();
    QueueRow RowOf(const CQueueCall& item) const;
    void ShowPanel(const CQueueCall& item, const QString& number);
    void ClearPanel();

    IQueueHost& host_;
    IQueueDisplay* display_ = nullptr;
    int32_t currentFlag_ = 0;
    CQueueCall* applying_ = nullptr; // scratch, not owned
    CQueueCall* current_ = nullptr;  // an element of the list
    CQueueCall* answered_ = nullptr; // the item answered last from the queue
    CallList list_;
    uint16_t currentPort_ = kNoPort;
    ParkedCall parked_;
    QString pickedUpCli_;
    uint32_t lastRowKey_ = 0;
    QueueNotices notices_;
    bool flushPosted_ = false;
};
