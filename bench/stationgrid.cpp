// The station button grid of 1000 stations: painting the whole grid, and updating and painting
// the one button of a station whose status changed, each against painting the same number of
// plain rectangles of the same size into the same kind of image in the same run.
//
// The grid paints offscreen into an image (QWidget::render), as a frame's repaint would.

#include "common/framesettings.h"
#include "msg/msg.h"
#include "stations/dialcomposer.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kStations = 1000;
constexpr int kPaneWidth = 1024;

class BenchStationHost : public IStationHost {
public:
    msg::MessageTarget* StationView() override { return nullptr; }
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
};

// The pane reads the station document and the window modes only.
class BenchWindowHost : public IStationWindowHost {
public:
    explicit BenchWindowHost(CSTADoc& doc) : doc_(doc) {
        settings.listIcon = 32;
        settings.groupOrSelectStn = 100;
        settings.nameViewType = 111;
        settings.systemType = 16;
    }
    CSession& Session() override { std::abort(); }
    CSTADoc& Stations() override { return doc_; }
    CFrameSettings& Settings() override { return settings; }
    int OrderByName() const override { return 0; }
    void SetOrderByName(int) override {}
    void SetDialText(const QString&) override {}
    int ConfMode() const override { return 0; }
    void SetConfMode(int) override {}
    QString GroupTitle() const override { return {}; }
    IPickListHost& PickListHost() override { std::abort(); }
    bool PostToView(int, uint32_t, uintptr_t, intptr_t) override { return false; }
    void EditInPhoneBook(const QString&) override {}
    IAdminPasswordPrompt& AdminPrompt() override { std::abort(); }
    const IDialCodes& DialCodes() override { std::abort(); }
    void OpenMailTo(const QUrl&) override {}
    CFrameSettings settings;

private:
    CSTADoc& doc_;
};

struct Grid {
    Grid() : doc(stationHost), host(doc) {
        for (int port = 0; port < kStations; ++port) {
            const auto p = uint16_t(port);
            doc.AddStation(p, 0, 0);
            // A key telephone, active, busy or idle.
            doc.ApplyStationDetail(p, 1, port % 3 ? 64 : 16, 0,
                                   QString("Station %1").arg(1000 + port), 0, 1);
            doc.SetNumberText(p, QString::number(1000 + port));
        }
        pane = std::make_unique<CSTABtnSubView>(host, nullptr);
        pane->CreateButtons();
        pane->LayoutPane(kPaneWidth, 700, 1);
    }
    BenchStationHost stationHost;
    CSTADoc doc;
    BenchWindowHost host;
    std::unique_ptr<CSTABtnSubView> pane;
};

Grid& TheGrid() {
    static Grid grid;
    return grid;
}

void BM_FullGrid(benchmark::State& state) {
    Grid& g = TheGrid();
    QWidget* grid = g.pane->Grid();
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["buttons"] = double(g.pane->ShownButtons().size());
}

void BM_FullGridRectangles(benchmark::State& state) {
    Grid& g = TheGrid();
    QImage image(g.pane->Grid()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QRect> cells;
    for (const CSkinButton* b : g.pane->ShownButtons())
        cells.push_back(b->geometry());
    for (auto _ : state) {
        QPainter p(&image);
        for (const QRect& r : cells) {
            p.fillRect(r, QColor(0xE3, 0xE1, 0xDA));
            p.setPen(Qt::black);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One station changes between busy and idle: its button is updated from the record and painted.
void BM_OneChange(benchmark::State& state) {
    Grid& g = TheGrid();
    CSkinButton* button = g.pane->ButtonOfPort(500);
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    int flip = 0;
    for (auto _ : state) {
        g.doc.SetStationStatusEx(500, (flip++ & 1) ? 16 : 64, 0, 0);
        g.pane->UpdateButtonByPort(500);
        button->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_OneRectangle(benchmark::State& state) {
    Grid& g = TheGrid();
    const QRect cell(QPoint(0, 0), g.pane->ButtonOfPort(500)->size());
    QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(cell, QColor(0xE3, 0xE1, 0xDA));
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_FullGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGridRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRectangle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
