#pragma once
// A call dropped on a station button is answered and handed to that station: the answer at
// once, after 200 ms the transfer key with the station's number, after 300 ms more the release
// key. The pauses are timers, never a wait on the GUI thread; a second drop during a transfer
// waits for it, so the keys of two transfers never mix.
//
// GUI thread only.

#include "msg/msg.h"

#include <QString>

#include <deque>
#include <functional>

class IRequestContext;

class CDroppedCallTransfer : public msg::MessageTarget {
public:
    static constexpr int kKeysTimer = 1;
    static constexpr int kReleaseTimer = 2;
    static constexpr int kKeysDelayMs = 200;
    static constexpr int kReleaseDelayMs = 300;

    // Answers the dropped call; true when an answer request went to the PBX.
    using Answer = std::function<bool()>;

    explicit CDroppedCallTransfer(IRequestContext& context);
    ~CDroppedCallTransfer() override;

    // Queues the transfer of a dropped call to `station`; it starts at once when none runs.
    // A call the answer sent nothing for is not transferred: the keys would move whatever call
    // the console is in. A station number that cannot be keyed leaves the answered call with
    // the console (no release key).
    void Transfer(const QString& station, Answer answer);
    // Forgets every transfer not finished (the session ended).
    void Clear();
    bool IsRunning() const { return !pending_.empty(); }

    void onTimer(int id) override;

private:
    struct Pending {
        QString station;
        Answer answer;
    };
    // Answers the first waiting call; one the answer sent nothing for is dropped and the next
    // one starts.
    void StartNext();

    IRequestContext& context_;
    std::deque<Pending> pending_;
};
