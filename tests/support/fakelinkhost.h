#pragma once
// Helpers for tests of the PBX link: a session that records what the link posts, a loop that
// delivers posted messages until a condition holds, and free loopback addresses.

#include "testdeadline.h"

#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/linkhost.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

class FakeLinkHost : public ILinkHost, public msg::MessageTarget {
public:
    LinkSettings settings;
    std::vector<QByteArray> packets; // WM_PBX_PACKET data, in arrival order
    int idModeMessages = 0;
    std::atomic<uint32_t> eightDigit{0};
    std::atomic<uint16_t> assignedId{0};

    msg::MessageTarget* SessionTarget() override { return this; }
    LinkSettings LinkConfig() const override { return settings; }
    void StoreIdMode(uint32_t flag, uint16_t id) override {
        eightDigit = flag;
        assignedId = id;
    }
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_PBX_PACKET)
            packets.push_back(m.data);
        else if (m.id == msg::WM_ID_MODE)
            ++idModeMessages;
        return 0;
    }
};

// Delivers posted messages until `done` holds or the time is up (the shared deadline); true when
// it holds. A shorter time only serves to let what is on its way arrive before a test checks
// that nothing more came.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = testenv::Deadline()) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A message the link posts wakes the wait at once; the tick bounds it for conditions that
    // change without one (what the test PBX received).
    QTimer tick;
    tick.start(1);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        msg::dispatchPosted();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    }
}

inline std::mt19937& Random() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

// A random address of 127.<net>.x.y: test processes that run side by side do not meet.
inline std::string LoopbackAddress(int net) {
    std::uniform_int_distribution<int> part(1, 254);
    return "127." + std::to_string(net) + "." + std::to_string(part(Random())) + "." +
           std::to_string(part(Random()));
}

inline uint16_t RandomPort() {
    return uint16_t(std::uniform_int_distribution<int>(20000, 60000)(Random()));
}

inline uint32_t HostAddress(const std::string& dotted) {
    uint32_t a = 0;
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = dotted.find('.', at);
        a = a << 8 | uint32_t(std::stoul(dotted.substr(at, dot - at)));
        at = dot + 1;
    }
    return a;
}

} // namespace linktest
