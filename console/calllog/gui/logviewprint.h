#pragma once
// The call log's printout: the rows the log book list shows, in its order, as a table of ten
// columns with a heading row, a dashed line under it, a dotted line under every call, and at
// the bottom of every page the date and time, "Log View" and the page number. The columns share
// the page by fixed fractions, widened where the texts need it (from the room other columns do
// not need); a text still wider than its cell is cut with an ellipsis.

#include "calllog/gui/printjob.h"

#include <QFont>

class CLogBookListModel;

class CLogViewPrintJob : public GPrintJob {
public:
    // `langMode` chooses the headings' language.
    CLogViewPrintJob(QPrinter& printer, CLogBookListModel& rows, int langMode)
        : GPrintJob(printer), rows_(rows), langMode_(langMode) {}

protected:
    void PrintPages() override;

private:
    CLogBookListModel& rows_;
    int langMode_;
};

class CLogViewPrintUnit : public GPrintUnit {
public:
    // The list's column of each printed column.
    static constexpr int kListColumns[10] = {0, 1, 3, 7, 8, 9, 10, 11, 12, 13};
    // Caller and called texts are printed 15 characters to a line.
    static constexpr int kCharsPerLine = 15;
    static constexpr int kRuleLength = 69;

    CLogViewPrintUnit(GPrintJob& job, CLogBookListModel& rows, int langMode)
        : GPrintUnit(job), rows_(rows), langMode_(langMode) {}

    // Prints every page.
    void Print();

    int DefineColumns() override;
    void CreateFonts() override;
    void InitMetrics() override;
    void PageHeader() override;
    void PageFooter() override;

private:
    // Widens the columns whose texts (or headings) are wider than the fractions make them, with
    // room taken from the columns that have it to spare.
    void FitColumns();
    // A row's text as its cell holds it: whole, or cut with an ellipsis where it is wider.
    QString Fitted(int column, const QString& text);

    CLogBookListModel& rows_;
    int langMode_;
    QFont heading_;
    QFont body_;
    QFont band_;
    QFont smallBand_;
};
