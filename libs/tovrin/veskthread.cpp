/*
 * Runs a serial modem with two threads that share one link. The modem thread resets and identifies
 * the modem, then polls it, keeps the traffic channel open and sends queued messages one by one.
 * The reader thread collects bursts, hands them over as responses, queues received messages and
 * tracks whether the channel is open. Waits run on the shared clock, and each change that a waiter
 * looks for is followed by Notify. Clearing run_ ends both threads, and the modem thread joins the
 * reader before it returns.
 */
#include "tovrin/veskthread.h"

#include "tovrin/modemreplies.h"
#include "tovrin/smstext.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTovrinModem, "tarvo.tovrin.modem")

namespace tovrin {

namespace vesk {

// An empty number passes, as there is no character to object to.
bool digitsOnly(QByteArrayView number) {
    for (const char c : number)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace vesk

CVeskThread::CVeskThread(smsclock::CWaitClock& clock, AgentQueues& queues, int port,
                         unsigned int baud)
    : clock_(clock), queues_(queues), port_(port), baud_(baud) {}

CVeskThread::~CVeskThread() {
    Stop();
}

bool CVeskThread::Start() {
    try {
        thread_ = smsclock::StartThread(clock_, [this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CVeskThread::WaitUntilStarted() {
    // The bound may run out while the start sequence is still going on; false then means not ready
    // yet, and the thread carries on.
    clock_.WaitFor(VeskTiming::kStartBound, [this] { return startDone_.load(); });
    return modemReady_;
}

void CVeskThread::Stop() {
    run_ = false;
    clock_.Notify();
    // Run joins the reader before it ends, so after this join neither thread uses the link and it
    // can be closed.
    if (thread_.joinable())
        thread_.join();
    link_.Close();
}

// True when the full time has passed, false when a stop cut it short, so loops can use the result
// as their exit test.
bool CVeskThread::Pause(int64_t ms) {
    return !clock_.WaitFor(ms, [this] { return !run_.load(); });
}

bool CVeskThread::Command(QByteArrayView command, bool evenIfNotReady) {
    if (!link_.WriteCommand(command, evenIfNotReady))
        return false;
    // The pause gives the modem time before the next command. Its result is ignored: true means
    // the command was written, even if a stop came meanwhile.
    Pause(VeskTiming::kAfterWrite);
    return true;
}

void CVeskThread::AddResponse(const QByteArray& burst) {
    {
        std::lock_guard lock(responsesMutex_);
        responses_.push_back(burst);
        // When nobody takes responses, as during polling, the oldest burst goes first and the list
        // stays bounded.
        if (responses_.size() > kMaxResponses)
            responses_.pop_front();
        // This copy of the size lets the wait condition in WaitForResponse look for a burst
        // without taking responsesMutex_.
        responseCount_ = responses_.size();
    }
    clock_.Notify();
}

std::optional<QByteArray> CVeskThread::WaitForResponse(int64_t ms) {
    const int64_t deadline = clock_.NowMs() + ms;
    for (;;) {
        {
            std::lock_guard lock(responsesMutex_);
            // The list is checked before the deadline and before run_, so a burst already waiting
            // is returned even when the time is up or a stop has been asked for.
            if (!responses_.empty()) {
                QByteArray r = std::move(responses_.front());
                responses_.pop_front();
                responseCount_ = responses_.size();
                return r;
            }
        }
        const int64_t left = deadline - clock_.NowMs();
        if (left <= 0 || !run_)
            return std::nullopt;
        clock_.WaitFor(left, [this] { return responseCount_ > 0 || !run_; });
    }
}

void CVeskThread::Run() {
    if (StartSequence()) {
        // The send loop: a status poll every pass, the channel kept open, one message a pass.
        while (run_) {
            if (!Pause(VeskTiming::kPoll))
                break;
            // Without a written poll, no message is taken from the queue in this pass.
            if (!Command("AT$PING?") || !Pause(VeskTiming::kPoll))
                continue;
            if (!channelOpen_) {
                OpenChannel();
                // Messages stay queued while the channel is closed; one is popped only in a pass
                // that finds it open.
                continue;
            }
            if (auto record = queues_.send.Pop())
                SendOne(*record);
        }
    }
    // The loop can end only with run_ cleared, but the reader depends on this flag too, so it is
    // cleared before joining on every path.
    run_ = false;
    clock_.Notify();
    if (reader_.joinable())
        reader_.join();
}

bool CVeskThread::StartSequence() {
    const auto fail = [this] {
        qCWarning(lcTovrinModem) << "opening port" << port_
                                 << "failed: check the connection between computer and modem";
        // Closing also clears the ready flag. The reader may already be running at this point; it
        // ends through run_, and Run joins it.
        link_.Close();
        modemReady_ = false;
        startDone_ = true;
        run_ = false;
        clock_.Notify();
        return false;
    };
    if (!link_.Open(port_, baud_))
        return fail();
    try {
        reader_ = smsclock::StartThread(clock_, [this] { ReaderLoop(); });
    } catch (const std::system_error&) {
        return fail();
    }
    Pause(VeskTiming::kAfterOpen);
    bool versionRefused = false;
    // The modem gets two tries, since the first reset may find it in an unknown state.
    for (int pass = 0; pass < 2 && run_; ++pass) {
        if (ResetAndIdentify(versionRefused)) {
            // A modem too old is reported, yet the agent goes on with it.
            modemReady_ = !versionRefused;
            // Set after modemReady_, because WaitUntilStarted reads that value as soon as it sees
            // startDone_.
            startDone_ = true;
            clock_.Notify();
            return true;
        }
    }
    return fail();
}

bool CVeskThread::ResetAndIdentify(bool& versionRefused) {
    if (!Command("ATZ", true))
        return false;
    Pause(VeskTiming::kAfterReset);
    Command("ATE0", true);
    Command("ATQ1", true);
    // On the first pass the reader leaves the port alone until now, so the answers to the commands
    // above pile up there and can arrive as the one run of text IsResetAnswer looks for.
    link_.ready = true;
    const auto reset = WaitForResponse(VeskTiming::kResponse);
    if (!reset || !IsResetAnswer(*reset))
        return false;
    if (!Command("AT+GMR"))
        return false;
    const auto answer = WaitForResponse(VeskTiming::kResponse);
    const std::optional<int> version = answer ? ParseFirmwareVersion(*answer) : std::nullopt;
    if (!version)
        return false;
    // Versions compare as plain numbers, so 1.4.6 is 146 and lies below 147. A refused version
    // still returns true, which spares the second try.
    versionRefused = *version < kMinVersion;
    if (versionRefused)
        qCWarning(lcTovrinModem).noquote()
            << "modem firmware" << answer->right(5)
            << "is too old: version 1.4.7 or later is needed; upgrade the modem";
    return true;
}

bool CVeskThread::OpenChannel() {
    // The count goes back to 0 only when the channel opens, so once the threshold is reached each
    // further attempt first fails whatever has been queued since.
    if (failureCount_ >= kChannelFailuresReported) {
        // The carrier refuses the channel: what waits cannot go, and the caller learns it.
        qCWarning(lcTovrinModem) << "the traffic channel failed" << failureCount_.load()
                                 << "times: the network has a problem or sending is barred;"
                                 << "call the carrier's service";
        FailQueuedSends();
    }
    Command("AT$SMSCLOSETC");
    // Turns result codes on, because the channel's state is reported through them; HandleBurst
    // turns them off again once it has opened.
    Command("ATQ0");
    // Cleared before the settling pause, so only a notice that arrives from here on counts. If one
    // reports the channel open during the pause, the open command is skipped.
    channelOpen_ = false;
    Pause(VeskTiming::kChannelSettle);
    if (!channelOpen_ && Command("AT$SMSOPENTC"))
        Command("ATQ0");
    clock_.WaitFor(VeskTiming::kChannelTry, [this] { return channelOpen_.load() || !run_.load(); });
    if (channelOpen_) {
        failureCount_ = 0;
        return true;
    }
    // An attempt broken off by a stop says nothing about the network and is not counted.
    if (run_)
        ++failureCount_;
    return false;
}

void CVeskThread::FailQueuedSends() {
    while (auto record = queues_.send.Pop()) {
        // Queued texts are in the escaped form the modem takes; the caller gets the plain form
        // back with the result.
        record->text = UnescapeSmsText(record->text);
        record->flag = '1';
        queues_.result.Push(std::move(*record));
    }
}

void CVeskThread::SendOne(const SmsRecord& record) {
    SmsRecord result = record;
    result.text = UnescapeSmsText(record.text);
    // Failure is the default, so a refusal, a failed write and a missing answer need no code of
    // their own, and each message taken ends in exactly one result.
    result.flag = '1';
    // The limit applies to the escaped text: 78 letters and two commas are 80 characters as typed
    // but 82 here, so the message is refused.
    const bool acceptable = link_.ready && vesk::digitsOnly(record.destination) &&
                            vesk::digitsOnly(record.callback) && record.text.size() <= 80;
    if (!acceptable) {
        qCInfo(lcTovrinModem) << "message refused before the modem";
    } else {
        {
            // Answers to earlier commands are no answer to this message.
            std::lock_guard lock(responsesMutex_);
            responses_.clear();
            responseCount_ = 0;
        }
        const QByteArray command = "AT$SMSMO0=" + record.destination + ',' + record.callback +
                                   ",4098,\"" + record.text + "\"\r";
        if (Command(command))
            result.flag = WaitForSendAnswer();
    }
    queues_.result.Push(std::move(result));
}

char CVeskThread::WaitForSendAnswer() {
    // The acknowledgement counts in whichever burst it comes: with the answer or after it.
    const int64_t deadline = clock_.NowMs() + VeskTiming::kSendAnswer;
    for (;;) {
        const int64_t left = deadline - clock_.NowMs();
        if (left <= 0 || !run_)
            return '1';
        const auto burst = WaitForResponse(left);
        if (burst && IsSendAnswer(*burst) && IsSendAcknowledged(*burst))
            return '0';
    }
}

void CVeskThread::HandleBurst(const QByteArray& burst) {
    // ReaderLoop can append the "false" of a link that went down between its two reads. Such a
    // burst is no response, but it is still examined for messages and notices below.
    if (!burst.contains("false"))
        AddResponse(burst);
    if (burst.startsWith("$NEWMT:")) {
        if (auto message = ParseNewMt(burst)) {
            // A fetch between the size check and the push only makes more room. The text is queued
            // as the modem sent it, still escaped.
            if (queues_.received.Size() < kMaxReceived)
                queues_.received.Push({message->sender, message->text});
            else
                qCWarning(lcTovrinModem) << "received message dropped: nobody fetches them";
        } else {
            qCInfo(lcTovrinModem) << "received-message notice does not parse";
        }
    }
    switch (ParseChannelNotice(burst)) {
    case ChannelNotice::kOpened:
        channelOpen_ = true;
        clock_.Notify();
        // Written straight to the link, since Command would pause and keep this thread from
        // reading.
        link_.WriteCommand("ATQ1");
        break;
    case ChannelNotice::kClosed:
        channelOpen_ = false;
        clock_.Notify();
        break;
    case ChannelNotice::kNone:
        break;
    }
}

void CVeskThread::ReaderLoop() {
    while (run_) {
        QByteArray burst = link_.ReadBurst();
        if (burst != "false") {
            if (!Pause(VeskTiming::kReaderPause))
                break;
            // A second read after a short pause picks up the tail of an answer that was still
            // arriving. Each read has its own limit, so a joined burst can reach 2048 bytes.
            burst += link_.ReadBurst();
        }
        // The byte count decides, not the burst: an idle port gives an empty burst and a link that
        // is not ready gives "false", and neither brings new bytes.
        if (link_.TakeNewBytes() > 0)
            HandleBurst(burst);
        Pause(VeskTiming::kReaderPause);
    }
}

} // namespace tovrin
