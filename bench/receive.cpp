// The receive path, from datagram bytes to the station model, and its framing alone against
// memcpy of the same bytes.
//
// The stream: datagrams of one frame each, a packet of `messages` STN_STATUS messages of one
// entry each (short identifier layout), every entry moving one of 1000 stations between busy and
// idle, so every message changes a record.
//
//   BM_EndToEnd       bytes fed to the link object in datagrams (as the link thread does),
//                     each packet posted as the link manager posts it, the posted messages
//                     delivered by the event loop's own means (sendPostedEvents), each packet
//                     walked by the dispatcher into a station document of 1000 stations whose
//                     change notices reach a station window. Counter: messages/s.
//   BM_FramingDispatch  the same bytes through the frame receiver, each packet copied into a
//                     byte array (as it is posted; copied:0 walks it in place) and walked by the
//                     dispatcher, each message framed by the receive step and counted by its
//                     owner. No model, no posting.
//   BM_Framing        the frame receiver alone (its sink counts frames).
//   BM_Memcpy         memcpy of the same bytes, datagram by datagram, into one buffer.
//
// At the end the program prints the framing's rate as a share of memcpy's, from this run (CPU
// times of the one thread; rates are per CPU second throughout).

#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/framereceiver.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/receive/packetdispatch.h"
#include "stations/stadoc.h"
#if __has_include("stations/stationnotice.h")
#include "stations/stationnotice.h"
#define BENCH_NOTICE_BATCHES 1
#endif

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStations = 1000;
constexpr int kDatagrams = 4096;
constexpr int kDatagramsPerWake = 32; // datagrams fed before the event loop takes its turn

struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> ends; // end offset of each datagram
    int64_t messages = 0;
};

// STN_STATUS: code 0x93, a length word, then 9-byte entries (port, status, forward type, forward
// destination kind, ASC kind, ASC value, message flag).
void AddStatusMessage(std::vector<uint8_t>& packet, uint16_t port, uint8_t status) {
    const uint8_t m[] = {0x93, 0, 9, uint8_t(port >> 8), uint8_t(port), status, 0, 0, 0, 0, 0, 0};
    packet.insert(packet.end(), std::begin(m), std::end(m));
}

// Every port appears an even number of times, alternating busy and idle from idle: fed again,
// the stream changes every record again.
const Stream& StreamOf(int messagesPerPacket) {
    static std::map<int, Stream> streams;
    Stream& s = streams[messagesPerPacket];
    if (!s.bytes.empty())
        return s;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> port(0, kStations - 1);
    const size_t count = size_t(kDatagrams) * size_t(messagesPerPacket);
    std::vector<uint16_t> ports(count / 2);
    for (uint16_t& p : ports)
        p = uint16_t(port(random));
    std::vector<uint16_t> second = ports;
    std::shuffle(second.begin(), second.end(), random);
    ports.insert(ports.end(), second.begin(), second.end());
    std::vector<bool> busy(kStations, false);
    std::vector<uint8_t> packet, frame;
    for (size_t i = 0; i < ports.size();) {
        packet.clear();
        for (int m = 0; m < messagesPerPacket && i < ports.size(); ++m, ++i) {
            const uint16_t p = ports[i];
            busy[p] = !busy[p];
            AddStatusMessage(packet, p, busy[p] ? 16 : 64);
            ++s.messages;
        }
        BuildFrameBytes(kFrameTypePacket, packet.data(), packet.size(), frame);
        s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
        s.ends.push_back(s.bytes.size());
    }
    return s;
}

// ---- end to end ----

class StationWindow : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_STA_STATUS)
            ++notices;
#ifdef BENCH_NOTICE_BATCHES
        if (m.id == msg::WM_STA_STATUS_BATCH)
            notices += int64_t(m.wParam);
#endif
        return 0;
    }
    int64_t notices = 0;
};

class BenchStationHost : public IStationHost {
public:
    msg::MessageTarget* StationView() override { return &view; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    ITraceSink* TraceSink() override { return nullptr; }
    uint16_t SystemType() const override { return 16; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    QString OwnNumber() const override { return "100"; }
    bool IsLoggedOn() const override { return true; }
    int NameOrder() const override { return 1; }
    QStringList NetCheckNumbers() const override { return {}; }
    QString Translate(const QString& key) override { return key; }
    uint16_t GetCOGroup(uint16_t) override { return 0; }
    bool LookupStation(const QString&, StationContact&) override { return false; }
    void ShowMessageBox(const QString&, const QString&) override {}
    void OnStationDetail(const QString&, const QString&, const QString&) override {}
    StationWindow view;
};

// The main window's part of the road: takes the posted packets and walks them into the station
// document.
class PacketWindow : public msg::MessageTarget, public ILinkHost, public IPacketHandlers {
public:
    explicit PacketWindow(CSTADoc& doc) : doc_(doc) {}
    msg::MessageTarget* SessionTarget() override { return this; }
    LinkSettings LinkConfig() const override { return {}; }
    void StoreIdMode(uint32_t, uint16_t) override {}
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_PBX_PACKET) {
            DispatchReceivedPacket(m.data, *this);
            ++packets;
        }
        return 0;
    }
    bool IsAcknowledged() const override { return true; }
    bool IsLoggedOn() const override { return true; }
    RxContext ReceiveContext() override {
        return RxContext::For(false, QStringLiteral("100"), false, 0, nullptr);
    }
    IRxOwner* Owner(RxOwner owner) override { return owner == RxOwner::Station ? &doc_ : nullptr; }
    int64_t packets = 0;

private:
    CSTADoc& doc_;
};

void BM_EndToEnd(benchmark::State& state) {
    const Stream& s = StreamOf(int(state.range(0)));
    BenchStationHost host;
    CSTADoc doc(host);
    doc.SetStationCount(kStations);
    for (int p = 0; p < kStations; ++p) {
        doc.AddStation(uint16_t(p), 0x1000 + uint32_t(p), 0);
        doc.SetStationStatusEx(uint16_t(p), 64, 0, 0);
        doc.SetDetailReceived(uint16_t(p), true);
    }
    PacketWindow frame(doc);
    CLanPortManager manager(frame);
    CLanPortWnd& link = manager.Link();
    QCoreApplication::sendPostedEvents();
    host.view.notices = 0;

    for (auto _ : state) {
        size_t from = 0;
        for (size_t d = 0; d < s.ends.size(); ++d) {
            link.FeedBytes(s.bytes.data() + from, s.ends[d] - from);
            from = s.ends[d];
            if ((d + 1) % kDatagramsPerWake == 0)
                QCoreApplication::sendPostedEvents();
        }
        QCoreApplication::sendPostedEvents();
    }
    const int64_t messages = int64_t(state.iterations()) * s.messages;
    // Every pass ends where it began: every station idle again.
    for (int p = 0; p < kStations; ++p) {
        if (doc.GetStationStatus(uint16_t(p)) != 64) {
            state.SkipWithError("a message was not applied");
            break;
        }
    }
    if (frame.packets != int64_t(state.iterations()) * int64_t(s.ends.size()) ||
        host.view.notices == 0)
        state.SkipWithError("a packet or the window's notices went missing");
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
    state.counters["messages/s"] =
        benchmark::Counter(double(messages), benchmark::Counter::kIsRate);
    // A station that changed twice in one batch is told once.
    state.counters["notices/message"] = double(host.view.notices) / double(messages);
}
BENCHMARK(BM_EndToEnd)
    ->ArgName("messages_per_packet")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond);

// ---- framing and dispatch ----

// Each message framed by the receive step (catalogue row, length word, bounds) and counted by
// an owner that reads nothing more.
class CountingOwner : public IRxOwner {
public:
    bool OnReceived(RxMessage&) override {
        ++messages;
        return true;
    }
    int64_t messages = 0;
};

class LengthWordHandlers : public IPacketHandlers {
public:
    bool IsAcknowledged() const override { return true; }
    bool IsLoggedOn() const override { return true; }
    RxContext ReceiveContext() override {
        return RxContext::For(false, QStringLiteral("100"), false, 0, nullptr);
    }
    IRxOwner* Owner(RxOwner) override { return &owner; }
    CountingOwner owner;
};

// With `copy`, each packet is first copied into a byte array, as the link manager posts it.
class DispatchingSink : public IFrameSink {
public:
    DispatchingSink(IPacketHandlers& handlers, bool copy) : handlers_(handlers), copy_(copy) {}
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override {
        if (type != kFrameTypePacket)
            return;
        if (copy_)
            DispatchReceivedPacket(QByteArray(reinterpret_cast<const char*>(payload), length),
                                   handlers_);
        else
            DispatchReceivedPacket(PacketView(payload, length), handlers_);
    }

private:
    IPacketHandlers& handlers_;
    bool copy_;
};

void BM_FramingDispatch(benchmark::State& state) {
    const Stream& s = StreamOf(int(state.range(0)));
    LengthWordHandlers handlers;
    DispatchingSink sink(handlers, state.range(1) != 0);
    CFrameReceiver receiver(&sink);
    for (auto _ : state) {
        size_t from = 0;
        for (size_t end : s.ends) {
            receiver.FeedBytes(s.bytes.data() + from, end - from);
            from = end;
        }
    }
    if (handlers.owner.messages != int64_t(state.iterations()) * s.messages)
        state.SkipWithError("messages lost");
    state.SetItemsProcessed(handlers.owner.messages);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_FramingDispatch)
    ->ArgNames({"messages_per_packet", "copied"})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 0})
    ->Args({8, 0});

// The frame receiver alone: the sink only counts the frames.
class CountingSink : public IFrameSink {
public:
    void OnFrame(uint16_t, const uint8_t*, uint16_t) override { ++frames; }
    int64_t frames = 0;
};

void BM_Framing(benchmark::State& state) {
    const Stream& s = StreamOf(int(state.range(0)));
    CountingSink sink;
    CFrameReceiver receiver(&sink);
    for (auto _ : state) {
        size_t from = 0;
        for (size_t end : s.ends) {
            receiver.FeedBytes(s.bytes.data() + from, end - from);
            from = end;
        }
    }
    if (sink.frames != int64_t(state.iterations()) * int64_t(s.ends.size()))
        state.SkipWithError("frames lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_Framing)->ArgName("messages_per_packet")->Arg(1)->Arg(8);

void BM_Memcpy(benchmark::State& state) {
    const Stream& s = StreamOf(int(state.range(0)));
    std::vector<uint8_t> copy(s.bytes.size());
    for (auto _ : state) {
        size_t from = 0;
        for (size_t end : s.ends) {
            std::memcpy(copy.data() + from, s.bytes.data() + from, end - from);
            from = end;
        }
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_Memcpy)->ArgName("messages_per_packet")->Arg(1)->Arg(8);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedCPUTime(); // steadier on a busy machine
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* arg : {"1", "8"}) {
        const std::string suffix = std::string("/messages_per_packet:") + arg;
        const auto copy = reporter.times.find("BM_Memcpy" + suffix);
        if (copy == reporter.times.end())
            continue;
        auto print = [&](const std::string& name, const char* what) {
            const auto t = reporter.times.find(name);
            if (t != reporter.times.end() && t->second > 0)
                std::printf("%s, %s message(s) a packet: %.4f of memcpy's rate (%zu bytes in %d "
                            "datagrams)\n",
                            what, arg, copy->second / t->second,
                            StreamOf(std::atoi(arg)).bytes.size(), kDatagrams);
        };
        print("BM_FramingDispatch" + suffix + "/copied:1",
              "framing and dispatch, packets copied as posted");
        print("BM_FramingDispatch" + suffix + "/copied:0",
              "framing and dispatch, packets walked in place");
        print("BM_Framing" + suffix, "framing alone");
    }
    return 0;
}
