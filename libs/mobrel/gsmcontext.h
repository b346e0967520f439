#pragma once
// What a send needs beside the message: the modem dialogue's waits, a way to end them early when
// the library stops, and the questions the dialogue would put to the user.

#include <QByteArray>

#include <condition_variable>
#include <mutex>

namespace mobrel {

// The dialogue's fixed waits, in milliseconds (tests shorten them).
struct GsmTiming {
    int settleFirstMs = 2000; // after opening the port
    int settleSecondMs = 3000;
    int atPauseMs = 500;      // after each "AT" that awaits no reply
    int beforeSetupMs = 300;  // before "ATE0" and before "AT+CMEE=1"
    int beforeWriteMs = 50;   // before every command is written
    int replyPollMs = 20;     // between reads of a reply
    int readPollMs = 100;     // a read ends after this long without new bytes
    int silenceMs = 15000;    // a reply without new bytes for this long has failed
    int writeLimitMs = 10000; // a write that cannot be handed to the device
    int segmentPauseMs = 500; // before "AT+CMGS", after a segment, before sending one again
    int beforeCtrlZMs = 100;
    int endSessionMs = 500; // before and after "AT+SEND"
};

// The sending thread's waits; a stop ends every wait, and every later one, at once.
class CSendPacer {
public:
    // Waits ms milliseconds; false when the library is stopping.
    bool Sleep(int ms);
    bool Stopping() const;
    void RequestStop();

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// The user's part in the dialogue. A library without windows has nobody to ask: the default
// traces error replies and tries a segment the third time.
class IGsmPrompt {
public:
    virtual ~IGsmPrompt() = default;
    // An error reply to command, with the code taken from it.
    virtual void Alert(const QByteArray& command, int code) = 0;
    // A segment failed twice: true sends it a third time.
    virtual bool AskRetry() = 0;
};

IGsmPrompt& DefaultGsmPrompt();

struct GsmContext {
    GsmTiming timing;
    CSendPacer* pacer = nullptr;
    IGsmPrompt* prompt = nullptr;
};

} // namespace mobrel
