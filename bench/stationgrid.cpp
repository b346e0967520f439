// The station button grid of 1000 stations: painting the whole grid, and updating and painting
// the one button of a station whose status changed, each against two yardsticks in the same
// run: plain QWidgets of the same sizes and places, each painting its two text lines (number
// and name) and its picture in the plainest way, and plain rectangles. The shares of the plain
// widgets' times are printed at the end.
//
// The grid paints offscreen into an image (QWidget::render), as a frame's repaint would.

#include "common/framesettings.h"
#include "msg/msg.h"
#include "stations/dialcomposer.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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
        // A large grid is made a slice per turn of the event loop.
        while (pane->Buttons().size() < size_t(kStations))
            QCoreApplication::processEvents();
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

// The plainest widget that shows what a station button shows: its picture and two lines.
class PlainItem : public QWidget {
public:
    PlainItem(QWidget* parent, QImage picture, QString number, QString name)
        : QWidget(parent), picture_(std::move(picture)), number_(std::move(number)),
          name_(std::move(name)) {}
    void SetPicture(const QImage& picture) {
        picture_ = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xE3, 0xE1, 0xDA));
        p.drawImage(QPoint(5, 5), picture_);
        p.drawText(QRect(30, 10, width() - 34, 20), Qt::AlignHCenter | Qt::AlignTop, number_);
        p.drawText(QRect(5, 50, width() - 10, 32), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   name_);
    }

private:
    QImage picture_;
    QString number_;
    QString name_;
};

// The plain items at the grid's places, with the grid's pictures and texts.
struct PlainGrid {
    PlainGrid() {
        Grid& g = TheGrid();
        parent.resize(g.pane->Grid()->size());
        for (CSkinButton* b : g.pane->ShownButtons()) {
            auto* item = new PlainItem(&parent, resourceImage(g.pane->ShownBitmap(b)),
                                       b->numberText, b->nameText);
            item->setGeometry(b->geometry());
            items.push_back(item);
        }
    }
    QWidget parent;
    std::vector<PlainItem*> items;
};

PlainGrid& ThePlainGrid() {
    static PlainGrid grid;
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

void BM_FullGridPlainWidgets(benchmark::State& state) {
    PlainGrid& g = ThePlainGrid();
    QImage image(g.parent.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        g.parent.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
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

void BM_OnePlainWidget(benchmark::State& state) {
    Grid& g = TheGrid();
    PlainItem* item = ThePlainGrid().items[500];
    // The pictures of the two states the button flips between.
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        g.doc.SetStationStatusEx(500, i ? 16 : 64, 0, 0);
        pictures[i] = resourceImage(g.doc.FindStation(500)->GetLargeBitmap());
    }
    QImage image(item->size(), QImage::Format_ARGB32_Premultiplied);
    int flip = 0;
    for (auto _ : state) {
        item->SetPicture(pictures[flip++ & 1]);
        item->render(&image);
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
BENCHMARK(BM_FullGridPlainWidgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGridRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePlainWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRectangle)->Unit(benchmark::kMicrosecond);

// The console's report, and each benchmark's processor time per iteration kept for the shares.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    ShareReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                cpuNs[r.benchmark_name()] =
                    r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
    }
    std::map<std::string, double> cpuNs;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto share = [&](const char* what, const char* of) {
        const auto a = reporter.cpuNs.find(what), b = reporter.cpuNs.find(of);
        if (a != reporter.cpuNs.end() && b != reporter.cpuNs.end() && b->second > 0)
            std::printf("%s / %s: %.2f (processor time)\n", what, of, a->second / b->second);
    };
    share("BM_FullGrid", "BM_FullGridPlainWidgets");
    share("BM_OneChange", "BM_OnePlainWidget");
    return 0;
}
