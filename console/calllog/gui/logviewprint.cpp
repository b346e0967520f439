#include "calllog/gui/logviewprint.h"

#include "calllog/logbooklist.h"
#include "common/langtable.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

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

void CLogViewPrintUnit::Print() {
    Prepare();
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
                PrintCol(i, cell);
            }
            EndRow(true);
        }
        rule(u'.');
    }
    EndPage();
}
