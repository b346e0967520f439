#pragma once
// The console's printing: a print job (GPrintJob) owns the conversation with the printer (the
// print dialog, the output file, the painter on the printer, the document's start and end, the
// page rectangle), a print unit (GPrintUnit) lays out and prints the pages of one job as rows
// of text in columns. A printout derives from both: its job runs its unit in PrintPages, its
// unit fills the hooks for fonts, metrics, columns, header and footer.
//
// Printing goes through Qt's print support: any printer the system's print service offers, or
// a PDF file. Measures are in the printer's device pixels. GUI thread only; Print() runs the
// dialog modally and prints every page before it returns.

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QPrintDialog;

class GPrintJob {
public:
    // Results of Print().
    enum Result : int {
        kPrinted = 0,
        kDialogCancelled = 1, // the operator did not confirm the print dialog
        kPrinterFailed = 2,   // the printer could not be used, or a page failed
        kFileCancelled = 3    // the operator cancelled the choice of the output file
    };

    // `printer` holds the settings the program keeps (the printer, its page set-up, copies);
    // the job prints on it and sets the copies back to one afterwards.
    explicit GPrintJob(QPrinter& printer);
    virtual ~GPrintJob();
    GPrintJob(const GPrintJob&) = delete;
    GPrintJob& operator=(const GPrintJob&) = delete;

    int Print();

    // Without the print dialog (the printer as it is set up).
    void SetShowDialog(bool show) { showDialog_ = show; }
    QWidget* DialogParent() const { return dialogParent_; }
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // ---- what the unit uses ----
    QPrinter& Printer() const { return printer_; }
    QPainter* Painter() const { return painter_.get(); }
    // The page (device pixels of the printable area) and the part of it the unit prints in.
    QRect PageRect() const { return pageRect_; }
    QRect& PrintRect() { return printRect_; }
    QPoint& Cursor() { return cursor_; }
    // Pages started and finished by the unit; the page being printed (1 on the first).
    int CurrentPage() const { return currentPage_; }
    void SetCurrentPage(int page) { currentPage_ = page; }
    // A page could not be started or finished.
    void NotePageFailure() { pageFailed_ = true; }
    bool PageFailed() const { return pageFailed_; }
    bool IsPageOpen() const { return pageOpen_; }
    void SetPageOpen(bool open) { pageOpen_ = open; }
    // The output file when printing to a file.
    QString OutputFile() const { return outputFile_; }

protected:
    // The steps of Print(), each with its base behaviour.
    virtual bool DoPrintDialog();
    // When the printer prints to a file that is not named yet, the file is chosen; false when
    // the operator cancels.
    virtual bool GetOutputFile(QString* file);
    virtual void InitPageRect();
    virtual bool GetMargins(QRect* rect) const;
    virtual void OnBeginPrinting() {}
    virtual void PrintPages() {}
    void ResetCopies();

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    QPointer<QWidget> dialogParent_;
    bool showDialog_ = true;
    QRect pageRect_;
    QRect printRect_;
    QPoint cursor_;
    int currentPage_ = 1;
    bool pageOpen_ = false;
    bool pageFailed_ = false;
    QString outputFile_;
};

// The control characters of a band or cursor text (PrintText).
namespace printtext {
inline constexpr char16_t kCentre = 31;    // the following segment is centred
inline constexpr char16_t kRight = 30;     // the following segment is right-aligned
inline constexpr char16_t kDotLeader = 28; // dots fill the gap to the next segment
inline constexpr char16_t kNewLine = 10;   // the following segment starts a new line
} // namespace printtext

class GPrintUnit {
public:
    // Column flags.
    static constexpr unsigned kNarrowRight = 1; // the cell's right edge 1.5 % further left
    static constexpr unsigned kTextBox = 2;     // long texts wrap, the rest goes on the next page
    // PrintCol's format bit: fit the text into the cell (wrapping) when it is wider.
    static constexpr unsigned kFitFormat = 0x2000;
    // NeedNewPage heights.
    static constexpr int kRowHeight = -2;
    static constexpr int kHeadingHeight = -1;

    explicit GPrintUnit(GPrintJob& job);
    virtual ~GPrintUnit();
    GPrintUnit(const GPrintUnit&) = delete;
    GPrintUnit& operator=(const GPrintUnit&) = delete;

    // The hooks a printout fills.
    virtual bool Prepare();
    virtual int DefineColumns();
    virtual void CreateFonts() {}
    virtual void InitMetrics() {}
    virtual void PageHeader() {}
    virtual void PageFooter() {}

    // ---- pages and rows ----
    void StartPage();
    void EndPage();
    void NewPage();
    // Breaks to a new page when a row of `height` (or kRowHeight, kHeadingHeight) would pass
    // the print rectangle's bottom; true when it did.
    bool NeedNewPage(int height);
    // Ends the row: with `carryOn` the continuation texts of text-box columns are printed on
    // a new page first.
    void EndRow(bool carryOn);
    void AddColumn(int column, const QString& heading, double fraction, int set,
                   unsigned flags = kNarrowRight);
    void PrintCol(int column, const QString& text, unsigned format = 0);
    void PrintColHeadings(unsigned format, unsigned decoration = 0);
    virtual void DrawHeading(int column, const QString& text, const QRect& rect, unsigned format);
    virtual void DecorateHeading(int, const QString&, const QRect&, unsigned) {}

    // ---- band and cursor texts (see printtext) ----
    struct TextRecord {
        QString text;
        unsigned format = 0;
        int left = 0, top = 0, right = 0;
        int lineHeight = 0; // 0: the row height
        unsigned flags = 0; // 1: break to a new page when needed; 2: end the row after it
    };
    void PrintText(const TextRecord& record);
    void PrintFooterText(const QString& text);
    void PrintHeaderText(const QString& text);
    void PrintCursorText(const QString& text);
    // The line count of a text: its line feeds + 1.
    static int LineCount(const QString& text);

    // ---- measures ----
    void ComputePrintRect();
    int headingHeight = 0;
    int footerBand = 0;
    int headerBand = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int footerLineHeight = 0;
    int headerLineHeight = 0;
    int rowHeight = 0;
    // The font rows are printed in (and measured with in text boxes).
    QFont currentFont;

    GPrintJob& Job() const { return job_; }
    QPainter& Painter() const;
    // The tallest cell of the current row.
    int RowTallest() const { return tallest_; }

protected:
    struct Column {
        QString heading;
        QString continuation;
        double fraction = 0;
        int width = 0;
        int left = 0;
        unsigned flags = 0;
        bool defined = false;
    };
    Column* GetColumn(int column, int set = -1);
    int DrawCellText(const QString& text, const QRect& cell, unsigned format, Column& column);
    QRect CellRect(const Column& column, int height) const;

private:
    GPrintJob& job_;
    std::vector<std::vector<Column>> sets_;
    int currentSet_ = 0;
    int tallest_ = 0;
    bool headingGuard_ = false;
};
