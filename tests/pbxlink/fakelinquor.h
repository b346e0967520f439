/*
 * Messages queued by a test come out of MsgQReceive on queue 10 behind a two-byte length, which
 * MsgQGetParamType3 takes off again. Sends are copied into a list that WaitForSends watches. One
 * mutex guards the message queue and both records, and one condition variable wakes receivers and
 * send waiters alike, so each wait rechecks its own condition.
 */
#pragma once
// A protocol library in memory: records the calls and sends, hands out queued messages and
// plays the probe states it is given.

#include "testdeadline.h"

#include "pbxlink/link/ktsprotinterface.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class FakeLinquor : public ILinquor {
public:
    using Bytes = std::vector<uint8_t>;

    struct Sent {
        int queue, a, b, c;
        Bytes header;
        Bytes data;
    };

    // ---- scripted by the test ----
    int stunEnabled = 0;
    std::deque<int> stunStates; // returned in order; the last one repeats
    uint32_t mappedAddress = 0; // network order
    uint16_t mappedPort = 0;
    int natEnv = 0;
    uint16_t sigPort = 0;
    int sendResult = 0;

    void QueueMessage(const Bytes& envelope) {
        std::lock_guard g(m);
        incoming.push_back(envelope);
        cv.notify_all();
    }
    // `count` is the total since construction, as `sent` is not cleared; returns false if the
    // deadline passes first.
    bool WaitForSends(size_t count) {
        std::unique_lock l(m);
        return cv.wait_for(l, testenv::Deadline(), [&] { return sent.size() >= count; });
    }
    // Returns a copy made under the lock, so a test can inspect it while another thread goes on
    // sending.
    std::vector<Sent> Sends() {
        std::lock_guard g(m);
        return sent;
    }
    std::vector<std::string> Calls() {
        std::lock_guard g(m);
        return calls;
    }

    // ---- ILinquor ----
    void VAZProtInitialize() override { Call("init"); }
    void VAZProtTerminate() override { Call("terminate"); }
    int MsgQOpen(int kind, int mode, int options) override {
        Call("open " + std::to_string(kind) + "," + std::to_string(mode) + "," +
             std::to_string(options));
        // Kind 0 gets queue 10, the one that delivers messages; other kinds get 20, where
        // MsgQReceive returns 0 at once.
        return kind == 0 ? 10 : 20;
    }
    void MsgQClose(int queue) override { Call("close " + std::to_string(queue)); }
    int MsgQReceive(int queue, uint8_t* buffer, int size) override {
        std::unique_lock l(m);
        if (queue != 10)
            return 0;
        // The wait is bounded, so an idle receive returns 0 after about 20 ms instead of blocking.
        cv.wait_for(l, std::chrono::milliseconds(20), [&] { return !incoming.empty(); });
        if (incoming.empty())
            return 0;
        Bytes e = std::move(incoming.front());
        incoming.pop_front();
        // The message has already left the queue here, so one that does not fit gives -1 once and
        // the next call moves on to its successor.
        if (e.size() + 2 > size_t(size))
            return -1;
        // Low byte first: a 265-byte envelope is stored behind 0x09, 0x01 and the call returns
        // 267.
        buffer[0] = uint8_t(e.size());
        buffer[1] = uint8_t(e.size() >> 8);
        std::copy(e.begin(), e.end(), buffer + 2);
        return int(e.size() + 2);
    }
    // `data` points into the caller's buffer, not at a copy, so it is valid only as long as that
    // buffer is.
    int MsgQGetParamType3(const uint8_t* buffer, int, int, int, uint8_t** data,
                          uint16_t* length) override {
        *length = uint16_t(buffer[0] | buffer[1] << 8);
        *data = const_cast<uint8_t*>(buffer) + 2;
        return 0;
    }
    int MsgQSendType3Msg(int queue, int a, int b, int c, const uint8_t* header, int headerLength,
                         const uint8_t* data, int length) override {
        std::lock_guard g(m);
        // Recorded whatever sendResult says, so a send that reports failure still counts for
        // WaitForSends.
        sent.push_back(
            {queue, a, b, c, Bytes(header, header + headerLength), Bytes(data, data + length)});
        cv.notify_all();
        return sendResult;
    }
    void ForceNetAdapterName(const char* name) override { Call(std::string("adapter ") + name); }
    uint16_t PktRxGetSigPort() override { return sigPort; }
    int PktCmnCheckSTUNEnabled() override { return stunEnabled; }
    int PktCmnGetSTUNProcState() override {
        std::lock_guard g(m);
        ++statePolls;
        if (stunStates.empty())
            return 32;
        const int s = stunStates.front();
        // The last state stays in place: {1, 2} is read as 1, 2, 2 and so on.
        if (stunStates.size() > 1)
            stunStates.pop_front();
        return s;
    }
    void PktCmnStartSTUNProc(int mode, uint32_t address, uint16_t port) override {
        Call("stun " + std::to_string(mode) + "," + std::to_string(address) + "," +
             std::to_string(port));
    }
    uint32_t PktCmnGetSTUNCurMappedIPAddr() override { return mappedAddress; }
    uint16_t PktCmnGetSTUNCurMappedPort() override { return mappedPort; }
    int PktCmnCheckSTUNRepPeerNATEnv() override { return natEnv; }

    int statePolls = 0;

private:
    // Takes the mutex itself, so it must not be called with `m` held: std::mutex is not recursive.
    void Call(const std::string& c) {
        std::lock_guard g(m);
        calls.push_back(c);
    }
    std::mutex m;
    std::condition_variable cv;
    std::deque<Bytes> incoming;
    std::vector<Sent> sent;
    std::vector<std::string> calls;
};
