#include "mobrel/gsmcontext.h"

#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcGsmPrompt, "tarvo.mobrel.modem")

namespace mobrel {

bool CSendPacer::Sleep(int ms) {
    std::unique_lock lock(mutex_);
    if (ms > 0)
        wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
    return !stopping_;
}

bool CSendPacer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void CSendPacer::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

namespace gsmprompt {

class TracePrompt : public IGsmPrompt {
public:
    void Alert(const QByteArray& command, int code) override {
        // The command's name only: a PDU or its terminator carries the message.
        QByteArray name("data");
        if (command.startsWith("AT")) {
            qsizetype end = command.size();
            for (const char stop : {'=', '\r'})
                if (const qsizetype i = command.indexOf(stop); i >= 0 && i < end)
                    end = i;
            name = command.left(end);
        }
        qCWarning(lcGsmPrompt).noquote() << "modem error reply to" << name << "code" << code;
    }
    bool AskRetry() override { return true; }
};

} // namespace gsmprompt

IGsmPrompt& DefaultGsmPrompt() {
    // Never destroyed: a send that a stop cuts short at exit may still reach it.
    static auto* prompt = new gsmprompt::TracePrompt;
    return *prompt;
}

} // namespace mobrel
