// The receive path against a plain copy of the same bytes.
//
// Receive path: bytes fed to the frame receiver; every packet copied into a byte array (as the
// link manager posts it) and walked by the dispatcher, whose handlers read each message's
// length word. Plain copy: a loop that only copies the same bytes. The program prints how many
// times the plain copy is faster.

#include "pbxlink/framereceiver.h"
#include "pbxlink/packetdispatch.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 1000;
constexpr int kMessagesPerPacket = 4;
constexpr int kMessageSize = 24;

// Station, CO line and reply messages with a length word after the code, as most are.
class LengthWordHandlers : public IPacketHandlers {
public:
    bool IsAcknowledged() const override { return true; }
    bool IsLoggedOn() const override { return true; }
    bool IsZQSystem() const override { return false; }
    uint16_t ParseStationMsgOld(uint16_t, PacketView p, uint32_t o) override { return Len(p, o); }
    uint16_t OnCOLMessageOld(uint16_t, PacketView p, uint32_t o) override { return Len(p, o); }
    uint16_t ParseReply(uint16_t, PacketView p, uint32_t o) override { return Len(p, o); }
    uint64_t messages = 0;

private:
    uint16_t Len(PacketView p, uint32_t o) {
        if (p.size() - o < 4)
            return kEndWalk;
        ++messages;
        return uint16_t(p[o + 2] << 8 | p[o + 3]);
    }
};

class DispatchingSink : public IFrameSink {
public:
    explicit DispatchingSink(IPacketHandlers& handlers) : handlers_(handlers) {}
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override {
        if (type != kFrameTypePacket)
            return;
        const QByteArray packet(reinterpret_cast<const char*>(payload), length);
        DispatchReceivedPacket(packet, handlers_);
        ++frames;
    }
    uint64_t frames = 0;

private:
    IPacketHandlers& handlers_;
};

const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = [] {
        const uint8_t groups[] = {0x43, 0x44, 0x48, 0x49};
        std::vector<uint8_t> out, frame;
        for (int f = 0; f < kFrames; ++f) {
            std::vector<uint8_t> packet;
            for (int m = 0; m < kMessagesPerPacket; ++m) {
                packet.push_back(groups[(f + m) % 4]);
                packet.push_back(uint8_t(m + 1));
                packet.push_back(0);
                packet.push_back(kMessageSize);
                for (int i = 4; i < kMessageSize; ++i)
                    packet.push_back(uint8_t(f * 31 + i));
            }
            BuildFrameBytes(kFrameTypePacket, packet.data(), packet.size(), frame);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        return out;
    }();
    return stream;
}

void BM_ReceivePath(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Stream();
    LengthWordHandlers handlers;
    DispatchingSink sink(handlers);
    CFrameReceiver receiver(&sink);
    for (auto _ : state)
        receiver.FeedBytes(bytes.data(), bytes.size());
    if (handlers.messages != sink.frames * kMessagesPerPacket)
        state.SkipWithError("messages lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["frames/s"] =
        benchmark::Counter(double(sink.frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceivePath);

void BM_PlainCopy(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Stream();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        const uint8_t* in = bytes.data();
        uint8_t* out = copy.data();
        for (size_t i = 0; i < bytes.size(); ++i) {
            out[i] = in[i];
            benchmark::ClobberMemory(); // one byte at a time, as the receiver takes them
        }
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PlainCopy);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto path = reporter.times.find("BM_ReceivePath");
    const auto copy = reporter.times.find("BM_PlainCopy");
    if (path != reporter.times.end() && copy != reporter.times.end() && copy->second > 0)
        std::printf("receive path / plain copy: %.1f (the receive path takes %.1f times as long "
                    "for the same %zu bytes, %d frames)\n",
                    path->second / copy->second, path->second / copy->second, Stream().size(),
                    kFrames);
    return 0;
}
