#include "calllog/gui/logviewprint.h"

#include "calllog/logbooklist.h"
#include "common/langtable.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace logviewprint_detail {

struct ColumnDef {
    const char* key;
    double fraction;
};

// The fractions add up to 1: the ten columns fill the printable width.
constexpr ColumnDef kColumns[10] = {
    {"#:logview_pri_status", 0.061}, {"#:logview_pri_caller", 0.162},
    {"#:logview_pri_called", 0.162}, {"#:logview_pri_date", 0.103},
    {"#:logview_pri_time", 0.088},   {"#:logview_pri_dur", 0.082},
    {"#:logview_pri_queue", 0.066},  {"#:logview_pri_io", 0.087},
    {"#:logview_pri_extint", 0.087}, {"#:logview_pri_ansnoans", 0.102}};

constexpr int kCallerColumn = 1;
constexpr int kCalledColumn = 2;

int TextHeight(const QFont& font, QPaintDevice* device) {
    return QFontMetrics(font, device).height();
}

// The columns' widths: each as the fractions make it, but a column narrower than its widest text
// takes what it lacks from the columns that have room to spare, in proportion to their spare
// room. When the page is narrower than every widest text together, the narrow columns are
// served first: each column in turn, from the narrowest need up, gets its need or an equal share
// of what is left (the texts of those it cannot serve are cut with an ellipsis).
std::vector<int> FitWidths(const std::vector<int>& widths, const std::vector<int>& needs) {
    int64_t lack = 0, spare = 0, total = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        lack += std::max(0, needs[i] - widths[i]);
        spare += std::max(0, widths[i] - needs[i]);
        total += widths[i];
    }
    std::vector<int> fitted(widths);
    if (lack == 0)
        return fitted;
    if (spare >= lack) {
        for (size_t i = 0; i < widths.size(); ++i) {
            if (needs[i] > widths[i])
                fitted[i] = needs[i];
            else
                fitted[i] -= int((widths[i] - needs[i]) * lack / spare);
        }
        return fitted;
    }
    std::vector<size_t> order(widths.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return needs[a] < needs[b]; });
    int64_t left = total;
    for (size_t k = 0; k < order.size(); ++k) {
        const int64_t share = left / int64_t(order.size() - k);
        fitted[order[k]] = int(std::min<int64_t>(needs[order[k]], share));
        left -= fitted[order[k]];
    }
    return fitted;
}

} // namespace logviewprint_detail

namespace lvpr = logviewprint_detail;

void CLogViewPrintJob::PrintPages() {
    CLogViewPrintUnit unit(*this, rows_, langMode_);
    unit.Print();
}

void CLogViewPrintUnit::CreateFonts() {
    heading_ = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
    body_ = QFont(QStringLiteral("Arial"), 9);
    band_ = QFont(QStringLiteral("Garamond"), 11);
    smallBand_ = QFont(QStringLiteral("Garamond"), 9);
}

void CLogViewPrintUnit::InitMetrics() {
    QPaintDevice* device = Painter().device();
    headerLineHeight = lvpr::TextHeight(band_, device);
    headerBand = 2 * headerLineHeight;
    footerLineHeight = lvpr::TextHeight(smallBand_, device);
    footerBand = 2 * footerLineHeight;
    rowHeight = lvpr::TextHeight(body_, device);
    headingHeight = rowHeight;
    ComputePrintRect();
}

int CLogViewPrintUnit::DefineColumns() {
    CLangTable lang(langMode_);
    for (int i = 0; i < 10; ++i)
        AddColumn(i, lang.Translate(lvpr::kColumns[i].key), lvpr::kColumns[i].fraction, 0);
    return GPrintUnit::DefineColumns();
}

void CLogViewPrintUnit::PageHeader() {
    // At the bottom of the printable area: date and time, the title in the middle, the page
    // at the right.
    QPainter& p = Painter();
    p.save();
    p.setFont(band_);
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = QLocale().toString(now.date(), QLocale::ShortFormat) +
                         QStringLiteral("  ") + now.toString(QStringLiteral("HH:mm:ss")) +
                         QChar(printtext::kCentre) + QStringLiteral("Log View") +
                         QChar(printtext::kRight) +
                         QStringLiteral("Page: %1").arg(Job().CurrentPage());
    PrintFooterText(text);
    p.restore();
}

void CLogViewPrintUnit::PageFooter() {
    // Nothing is printed below the rows: the bottom line is the page header's.
}

void CLogViewPrintUnit::FitColumns() {
    QPaintDevice* device = Painter().device();
    const QFontMetrics body(body_, device);
    const QFontMetrics heading(heading_, device);
    // Room between one column's text and the next: the cell's narrowed right edge and a blank.
    const int gap = body.horizontalAdvance(u' ');
    std::vector<int> widths, needs;
    for (int i = 0; i < 10; ++i) {
        const Column* c = GetColumn(i, 0);
        widths.push_back(c->width);
        needs.push_back(heading.horizontalAdvance(c->heading));
    }
    const int count = rows_.RowCount();
    for (int row = 0; row < count; ++row) {
        for (int i = 0; i < 10; ++i) {
            const QString text = rows_.Text(row, kListColumns[i]);
            const bool wrapped = i == lvpr::kCallerColumn || i == lvpr::kCalledColumn;
            for (qsizetype at = 0; at < text.size(); at += wrapped ? kCharsPerLine : text.size())
                needs[size_t(i)] =
                    std::max(needs[size_t(i)],
                             body.horizontalAdvance(wrapped ? text.mid(at, kCharsPerLine) : text));
        }
    }
    for (int i = 0; i < 10; ++i) {
        // The cell's right edge stands 1.5 % of its width further left (kNarrowRight).
        needs[size_t(i)] = int(std::ceil((needs[size_t(i)] + gap) / 0.985));
    }
    const std::vector<int> fitted = lvpr::FitWidths(widths, needs);
    for (int i = 0; i < 10; ++i)
        GetColumn(i, 0)->width = fitted[size_t(i)];
    GPrintUnit::DefineColumns(); // the columns' left edges again
}

QString CLogViewPrintUnit::Fitted(int column, const QString& text) {
    const Column* c = GetColumn(column, 0);
    const QFontMetrics fm(body_, Painter().device());
    const int room = CellRect(*c, rowHeight).width() - fm.horizontalAdvance(u' ');
    return fm.horizontalAdvance(text) <= room ? text : fm.elidedText(text, Qt::ElideRight, room);
}

void CLogViewPrintUnit::Print() {
    Prepare();
    FitColumns();
    StartPage();
    Painter().setFont(heading_);
    PrintColHeadings(0, 0);
    Painter().setFont(body_);
    currentFont = body_;

    const auto rule = [this](QChar c) {
        NeedNewPage(kRowHeight);
        for (int i = 0; i < 10; ++i)
            PrintCol(i, QString(kRuleLength, c));
        EndRow(true);
    };
    rule(u'-');
    const int count = rows_.RowCount();
    for (int row = 0; row < count; ++row) {
        QString texts[10];
        for (int i = 0; i < 10; ++i)
            texts[i] = rows_.Text(row, kListColumns[i]);
        const QString& caller = texts[lvpr::kCallerColumn];
        const QString& called = texts[lvpr::kCalledColumn];
        // Long numbers go on as many lines as they need, 15 characters each; a text of exactly
        // 15 characters gives a second, empty line.
        const int lines = int(std::max(caller.size(), called.size()) / kCharsPerLine) + 1;
        for (int k = 0; k < lines; ++k) {
            NeedNewPage(kRowHeight);
            for (int i = 0; i < 10; ++i) {
                QString cell;
                if (i == lvpr::kCallerColumn || i == lvpr::kCalledColumn)
                    cell = texts[i].mid(k * kCharsPerLine, kCharsPerLine);
                else if (k == 0)
                    cell = texts[i];
                PrintCol(i, Fitted(i, cell));
            }
            EndRow(true);
        }
        rule(u'.');
    }
    EndPage();
}
