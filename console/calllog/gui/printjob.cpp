/*
 * Runs a printout from the dialogs to the closed document and lets print units lay tables and
 * texts out on its pages. GPrintJob::Print() settles the printer and file, opens the painter and
 * hands over to PrintPages(), where a unit draws. Both work on the job's print rectangle, cursor
 * and page number, which a unit moves as it prints. A unit calls Prepare(), then StartPage(), then
 * PrintCol() for the cells and EndRow() after them, and EndPage() last; NeedNewPage() between rows
 * turns the page.
 */
#include "calllog/gui/printjob.h"

#include "ui/modal.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace printjob_detail {

Q_LOGGING_CATEGORY(lcPrint, "tarvo.print")

// The share of a cell's width its right edge moves left by (column flag kNarrowRight).
constexpr double kNarrowShare = 0.015;

} // namespace printjob_detail

namespace pj = printjob_detail;

// ---- GPrintJob ----

GPrintJob::GPrintJob(QPrinter& printer) : printer_(printer) {}

GPrintJob::~GPrintJob() {
    if (painter_ && painter_->isActive())
        painter_->end();
}

int GPrintJob::Print() {
    // The dialog comes before the file question because it can change the printer, and with it
    // whether a file name is needed.
    if (showDialog_ && !DoPrintDialog())
        return kDialogCancelled;
    QString file;
    if (!GetOutputFile(&file))
        return kFileCancelled;
    outputFile_ = file;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        qCWarning(pj::lcPrint) << "the printer could not be used:" << printer_.printerName()
                               << printer_.outputFileName();
        painter_.reset();
        return kPrinterFailed;
    }
    // Read after the dialog, since the page size may have been chosen there; the columns' widths
    // come from this rectangle.
    InitPageRect();
    OnBeginPrinting();
    currentPage_ = 1;
    pageFailed_ = false;
    PrintPages();
    const bool ended = painter_->end();
    painter_.reset();
    ResetCopies();
    // A page the printer refused, or a document it could not finish, is not "printed".
    if (!ended || pageFailed_ || printer_.printerState() == QPrinter::Error) {
        qCWarning(pj::lcPrint) << "the printout failed on" << printer_.printerName()
                               << printer_.outputFileName();
        return kPrinterFailed;
    }
    return kPrinted;
}

bool GPrintJob::DoPrintDialog() {
    QPrintDialog dialog(&printer_, dialogParent_);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return modal::run(dialog) == QDialog::Accepted;
}

bool GPrintJob::GetOutputFile(QString* file) {
    if (printer_.outputFormat() != QPrinter::PdfFormat) {
        file->clear();
        return true;
    }
    if (printer_.outputFileName().isEmpty()) {
        QFileDialog dialog(dialogParent_);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setNameFilters({QStringLiteral("PDF (*.pdf)"), QStringLiteral("All Files (*)")});
        dialog.selectFile(QStringLiteral("Output.pdf"));
        if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        // The name stays on the printer, so a later run with it writes there without asking.
        printer_.setOutputFileName(dialog.selectedFiles().constFirst());
    }
    *file = printer_.outputFileName();
    return true;
}

void GPrintJob::InitPageRect() {
    // The painter's origin is the corner of the printable area, so just the size is taken and the
    // rectangle starts at (0, 0).
    pageRect_ =
        QRect(QPoint(0, 0), printer_.pageLayout().paintRectPixels(printer_.resolution()).size());
    QRect r = pageRect_;
    QRect margins;
    // The QRect carries four distances, not a rectangle: an override fills left, top, right and
    // bottom. The base class returns false, which leaves the whole printable area.
    if (GetMargins(&margins))
        r = r.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom())
                .normalized();
    printRect_ = r;
    cursor_ = r.topLeft();
}

bool GPrintJob::GetMargins(QRect*) const {
    return false;
}

void GPrintJob::ResetCopies() {
    printer_.setCopyCount(1);
}

// ---- GPrintUnit ----

GPrintUnit::GPrintUnit(GPrintJob& job) : job_(job) {}

GPrintUnit::~GPrintUnit() = default;

QPainter& GPrintUnit::Painter() const {
    return *job_.Painter();
}

// The order matters: the metrics measure the fonts, and the columns start at the left of the print
// rectangle the metrics settle.
bool GPrintUnit::Prepare() {
    CreateFonts();
    InitMetrics();
    DefineColumns();
    return true;
}

// Adds the widths up to get the left edges: from 0, widths 100 and 50 put the columns at 0 and
// 100. Run it again after changing a width.
int GPrintUnit::DefineColumns() {
    for (std::vector<Column>& set : sets_) {
        int left = job_.PrintRect().left();
        for (Column& c : set) {
            c.left = left;
            left += c.width;
        }
    }
    currentSet_ = 0;
    return int(sets_.size());
}

// Columns may be added in any order, as the vectors grow to fit. Growing can move the columns, so
// pointers from GetColumn() do not survive a call. The width is a share of the whole page: 1000
// pixels and 0.25 give 250.
void GPrintUnit::AddColumn(int column, const QString& heading, double fraction, int set,
                           unsigned flags) {
    if (column < 0 || set < 0)
        return;
    if (int(sets_.size()) <= set)
        sets_.resize(size_t(set) + 1);
    std::vector<Column>& s = sets_[size_t(set)];
    if (int(s.size()) <= column)
        s.resize(size_t(column) + 1);
    Column& c = s[size_t(column)];
    c.heading = heading;
    c.fraction = fraction;
    c.width = int(job_.PageRect().width() * fraction);
    c.flags = flags;
    c.defined = true;
}

GPrintUnit::Column* GPrintUnit::GetColumn(int column, int set) {
    const int s = set < 0 ? currentSet_ : set;
    if (s >= int(sets_.size()) || column < 0 || column >= int(sets_[size_t(s)].size()))
        return nullptr;
    Column& c = sets_[size_t(s)][size_t(column)];
    return c.defined ? &c : nullptr;
}

// Leaves the header band above and the footer band below. It starts from the page rectangle, so
// calling it again does not shrink the area twice.
void GPrintUnit::ComputePrintRect() {
    const QRect page = job_.PageRect();
    job_.PrintRect() = QRect(QPoint(page.left() + leftMargin, page.top() + headerBand),
                             QPoint(page.right() - rightMargin, page.bottom() - footerBand))
                           .normalized();
}

// A refused page is noted and drawing goes on; Print() reports it as kPrinterFailed at the end.
// The cursor is set before PageHeader(), which may print at it.
void GPrintUnit::StartPage() {
    // The painter opens the first page itself; every further one is asked of the printer.
    if (job_.CurrentPage() > 1 && !job_.Printer().newPage())
        job_.NotePageFailure();
    job_.SetPageOpen(true);
    job_.Cursor() = job_.PrintRect().topLeft();
    PageHeader();
}

void GPrintUnit::EndPage() {
    job_.SetPageOpen(false);
    // Runs before the number goes up, so a footer still sees the page it closes.
    PageFooter();
    job_.SetCurrentPage(job_.CurrentPage() + 1);
}

void GPrintUnit::NewPage() {
    EndPage();
    StartPage();
}

// Turns the page when the height no longer fits under the cursor, and returns true so that the
// caller can read the cursor again. With the bottom at 1000 and a row of 20, y 980 still fits and
// y 981 does not.
bool GPrintUnit::NeedNewPage(int height) {
    int h = height;
    if (h == kRowHeight)
        h = rowHeight;
    else if (h == kHeadingHeight)
        h = headingHeight;
    else if (h <= 0)
        h = 0;
    if (job_.Cursor().y() + h > job_.PrintRect().bottom()) {
        NewPage();
        return true;
    }
    return false;
}

QRect GPrintUnit::CellRect(const Column& column, int height) const {
    int right = column.left + column.width;
    // Just the drawn cell shrinks, not the step to the next column: a width of 300 gives 4.5, cut
    // to 4 pixels.
    if (column.flags & kNarrowRight)
        right -= int(column.width * pj::kNarrowShare);
    return QRect(QPoint(column.left, job_.Cursor().y()),
                 QPoint(right - 1, job_.Cursor().y() + height - 1));
}

// Draws at the column's own left edge and the cursor's y. The tallest cell is remembered for
// EndRow(), which moves the cursor down by it; an unknown column is skipped.
void GPrintUnit::PrintCol(int column, const QString& text, unsigned format) {
    Column* c = GetColumn(column);
    if (!c)
        return;
    const int h = DrawCellText(text, CellRect(*c, rowHeight), format, *c);
    tallest_ = std::max(tallest_, h);
    job_.Cursor().rx() += c->width;
}

// Draws one cell and returns the height it took. A text box column wraps; another column wraps
// only when kFitFormat is given and the text is at least as wide as the cell. What the page cannot
// hold is left in the column's continuation for EndRow().
int GPrintUnit::DrawCellText(const QString& text, const QRect& cell, unsigned format,
                             Column& column) {
    QPainter& p = Painter();
    const QFontMetrics fm(p.font(), p.device());
    const int width = fm.horizontalAdvance(text);
    if (!(column.flags & kTextBox) && (!(format & kFitFormat) || width < cell.width())) {
        // A text wider than its cell is cut at the cell's edge.
        p.save();
        p.setClipRect(cell);
        p.drawText(cell,
                   int((format & ~kFitFormat) | Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine),
                   text);
        p.restore();
        return fm.height();
    }
    // The text wraps in the cell down to the page's bottom; what does not fit goes on the next
    // page in the same column.
    QTextLayout layout(text, currentFont, p.device());
    layout.beginLayout();
    int y = 0;
    int placed = 0;
    const int room = job_.PrintRect().bottom() - cell.top();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(cell.width());
        // With 50 pixels left and lines of 20, two lines stay, as the third would end at 60. The
        // first line is placed even if it is too tall; otherwise the same text would move from
        // page to page without end.
        if (y + line.height() > room && placed > 0) {
            // This line and the rest wait for the next page.
            column.continuation = text.mid(line.textStart());
            break;
        }
        line.setPosition(QPointF(0, y));
        y += int(line.height());
        placed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (column.continuation.isEmpty() && placed < text.size())
        column.continuation = text.mid(placed);
    p.save();
    p.setFont(currentFont);
    p.setClipRect(QRect(cell.left(), cell.top(), cell.width(), y));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() <= y)
            line.draw(&p, cell.topLeft());
    }
    p.restore();
    return std::max(y, rowHeight);
}

// Closes a row. If carryOn is set and a cell left a continuation, the page is turned, the
// remainders are printed in their own columns, and the call repeats until none is left. Otherwise
// the cursor goes down by the tallest cell and back to the left.
void GPrintUnit::EndRow(bool carryOn) {
    bool continues = false;
    if (carryOn && currentSet_ < int(sets_.size()))
        for (const Column& c : sets_[size_t(currentSet_)])
            continues = continues || !c.continuation.isEmpty();
    if (continues) {
        NewPage();
        // The page header may have set this through PrintText().
        tallest_ = 0;
        std::vector<Column>& set = sets_[size_t(currentSet_)];
        for (size_t i = 0; i < set.size(); ++i) {
            if (set[i].continuation.isEmpty())
                continue;
            // Emptied before printing, because PrintCol() may store a new remainder in the same
            // column; an old one left there would bring EndRow() back for ever.
            const QString text = std::exchange(set[i].continuation, QString());
            job_.Cursor().setX(set[i].left);
            PrintCol(int(i), text, kFitFormat);
        }
        EndRow(true);
    } else {
        job_.Cursor().ry() += tallest_;
        job_.Cursor().setX(job_.PrintRect().left());
    }
    tallest_ = 0;
}

void GPrintUnit::PrintColHeadings(unsigned format, unsigned decoration) {
    // NeedNewPage() below can reach a PageHeader() that prints the headings itself; the guard
    // stops that inner call.
    if (headingGuard_ || currentSet_ >= int(sets_.size()))
        return;
    headingGuard_ = true;
    NeedNewPage(kHeadingHeight);
    for (size_t i = 0; i < sets_[size_t(currentSet_)].size(); ++i) {
        const Column& c = sets_[size_t(currentSet_)][i];
        if (!c.defined)
            continue;
        const QRect cell = CellRect(c, headingHeight);
        // Bit 0 puts the decoration over the text: 1 draws it after the heading, 2 before it.
        if (decoration != 0 && !(decoration & 1))
            DecorateHeading(int(i), c.heading, cell, format);
        DrawHeading(int(i), c.heading, cell, format);
        if (decoration & 1)
            DecorateHeading(int(i), c.heading, cell, format);
    }
    // DrawHeading() does not record a height as PrintCol() does, so it is set for EndRow().
    tallest_ = headingHeight;
    EndRow(false);
    headingGuard_ = false;
}

void GPrintUnit::DrawHeading(int, const QString& text, const QRect& rect, unsigned format) {
    QPainter& p = Painter();
    const QFontMetrics fm(p.font(), p.device());
    // Shortened to what fits, without an ellipsis.
    qsizetype n = text.size();
    while (n > 0 && fm.horizontalAdvance(text.left(n)) > rect.width())
        --n;
    p.drawText(rect, int(format | Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), text.left(n));
}

int GPrintUnit::LineCount(const QString& text) {
    return int(text.count(QChar(printtext::kNewLine))) + 1;
}

// Prints a text in segments that control characters separate: with A, kCentre, B, kRight, C, A
// stands left, B is centred and C ends at the right edge. flush() draws the segment gathered so
// far and resets the alignment, which the control character then sets for the next one. Flag 1
// turns the page first if the lines do not fit; flag 2 ends the row afterwards.
void GPrintUnit::PrintText(const TextRecord& r) {
    QPainter& p = Painter();
    const QFontMetrics fm(p.font(), p.device());
    const int lineHeight = r.lineHeight > 0 ? r.lineHeight : rowHeight;
    const int lines = LineCount(r.text);
    int top = r.top;
    if ((r.flags & 1) && NeedNewPage(lines * lineHeight))
        top = job_.Cursor().y();

    int line = 0;
    int alignment = Qt::AlignLeft;
    bool leader = false;
    int previousEnd = r.left;
    QString segment;
    auto flush = [&] {
        const QRect rect(QPoint(r.left, top + line * lineHeight),
                         QPoint(r.right, top + (line + 1) * lineHeight - 1));
        const int w = fm.horizontalAdvance(segment);
        int x = r.left;
        if (alignment == Qt::AlignHCenter)
            x = r.left + (rect.width() - w) / 2;
        else if (alignment == Qt::AlignRight)
            x = r.right - w;
        if (leader) {
            const int dot = std::max(1, fm.horizontalAdvance(u'.'));
            const int n = std::max(0, (x - previousEnd) / dot);
            p.drawText(QPoint(previousEnd, rect.top() + fm.ascent()), QString(n, u'.'));
        }
        if (!segment.isEmpty())
            p.drawText(rect, int(r.format | alignment | Qt::AlignTop | Qt::TextSingleLine),
                       segment);
        previousEnd = x + w;
        segment.clear();
        alignment = Qt::AlignLeft;
        leader = false;
    };
    for (qsizetype i = 0; i < r.text.size(); ++i) {
        const char16_t c = r.text[i].unicode();
        const bool control = c == printtext::kCentre || c == printtext::kRight ||
                             c == printtext::kDotLeader || c == printtext::kNewLine;
        if (!control) {
            segment += r.text[i];
            continue;
        }
        // The same control character twice is the character itself.
        if (i + 1 < r.text.size() && r.text[i + 1].unicode() == c) {
            segment += r.text[i];
            ++i;
            continue;
        }
        flush();
        if (c == printtext::kCentre) {
            alignment = Qt::AlignHCenter;
        } else if (c == printtext::kRight) {
            alignment = Qt::AlignRight;
        } else if (c == printtext::kDotLeader) {
            leader = true;
        } else {
            ++line;
            previousEnd = r.left;
        }
    }
    flush();
    tallest_ = lines * lineHeight;
    if (r.flags & 2)
        EndRow(false);
}

// Stands just below the print rectangle. Without flags it neither turns the page nor moves the
// cursor; a page turn from within PageHeader() would call PageHeader() again.
void GPrintUnit::PrintFooterText(const QString& text) {
    const QRect pr = job_.PrintRect();
    PrintText({text, 0, pr.left(), pr.top() + pr.height(), pr.right(), footerLineHeight, 0});
}

void GPrintUnit::PrintHeaderText(const QString& text) {
    const QRect pr = job_.PrintRect();
    PrintText({text, 0, pr.left(), pr.top() - headerBand, pr.right(), headerLineHeight, 0});
}

// Flags 1 and 2 together: turn the page if needed and end the row. A line height of 0 means
// rowHeight.
void GPrintUnit::PrintCursorText(const QString& text) {
    const QRect pr = job_.PrintRect();
    PrintText({text, 0, job_.Cursor().x(), job_.Cursor().y(), pr.right(), 0, 3});
}
