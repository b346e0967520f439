// Station status messages applied to a document of 1000 stations: messages per second.
//
// Each packet is one STN_STATUS message of a few entries, moving stations between busy and
// idle, so every entry changes a record and tells the station window; the posted messages are
// delivered in the measured loop by the event loop's own means (every posted event, as the
// program's loop takes them: a filter by event type would keep Qt from ever compacting its
// queue and make each delivery rescan everything posted since the start).

#include "msg/messages.h"
#include "msg/msg.h"
#include "stations/stadoc.h"
#if __has_include("stations/stationnotice.h")
#define BENCH_NOTICE_BATCHES 1
#endif

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kStations = 1000;

class CountingView : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        notices += m.id == msg::WM_STA_STATUS;
#ifdef BENCH_NOTICE_BATCHES
        if (m.id == msg::WM_STA_STATUS_BATCH)
            notices += int64_t(m.wParam);
#endif
        return 0;
    }
    int64_t notices = 0;
};

class BenchHost : public IStationHost {
public:
    msg::MessageTarget* StationView() override { return &view; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    ITraceSink* TraceSink() override { return nullptr; }
    uint16_t SystemType() const override { return systemType; }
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
    CountingView view;
    uint16_t systemType = 16;
};

void Put16(QByteArray& b, unsigned v) {
    b.append(char(v >> 8));
    b.append(char(v));
}

// One STN_STATUS message per packet, `entries` entries each, in the layout of the system type.
std::vector<QByteArray> MakePackets(bool longId, int count, int entries) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> port(0, kStations - 1);
    std::vector<QByteArray> packets;
    int flip = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray body;
        for (int e = 0; e < entries; ++e) {
            const char status = (flip++ & 1) ? 16 : 64;
            Put16(body, unsigned(port(random)));
            if (longId) {
                body.append(char(0)).append(status).append(char(64));
                body.append(QByteArray(19, 0)); // no link, forward, ASC or message
            } else {
                body.append(status).append(QByteArray(6, 0));
            }
        }
        QByteArray packet;
        packet.append(char(0x93));
        Put16(packet, unsigned(body.size()));
        packets.push_back(packet + body);
    }
    return packets;
}

void ApplyStationStatus(benchmark::State& state) {
    const bool longId = state.range(0) != 0;
    const int entries = int(state.range(1));
    BenchHost host;
    host.systemType = longId ? 103 : 16;
    CSTADoc doc(host);
    doc.SetStationCount(kStations);
    for (int p = 0; p < kStations; ++p) {
        doc.AddStation(uint16_t(p), 0x1000 + uint32_t(p), 0);
        doc.SetDetailReceived(uint16_t(p), true);
    }
    const std::vector<QByteArray> packets = MakePackets(longId, 4096, entries);
    QCoreApplication::sendPostedEvents();
    host.view.notices = 0;

    size_t next = 0;
    int64_t messages = 0;
    for (auto _ : state) {
        const QByteArray& p = packets[next];
        next = (next + 1) % packets.size();
        const uint16_t used =
            longId ? doc.ParseStationMsg(0x93, p, 0) : doc.ParseStationMsgOld(0x93, p, 0);
        benchmark::DoNotOptimize(used);
        ++messages;
        if ((messages & 255) == 0)
            QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents();
    state.SetItemsProcessed(messages);
    state.counters["messages/s"] =
        benchmark::Counter(double(messages), benchmark::Counter::kIsRate);
    state.counters["entries/s"] =
        benchmark::Counter(double(messages) * entries, benchmark::Counter::kIsRate);
    state.counters["notices"] = double(host.view.notices);
}

BENCHMARK(ApplyStationStatus)
    ->ArgNames({"long_id", "entries"})
    ->Args({0, 1})
    ->Args({0, 10})
    ->Args({1, 1})
    ->Args({1, 10});

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
