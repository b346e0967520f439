#pragma once
// A spreadsheet workbook (.xlsx) read back: the names of its sheets and, sheet by sheet, its
// cells row by row as the file holds them. The file is a zip archive of XML parts; every part is
// parsed a piece at a time, so a workbook of any size is read in little memory.
//
// The file is outside input and is held to the format's own limits and to bounds on what one
// part may unpack to: a part larger than its bound, a relationship that leaves the archive, a
// row of more than 16,384 cells, a sheet of more than 1,048,576 rows, a cell text of more than
// 32,767 characters, a sheet whose cells hold more text than its part may, a cell outside the
// sheet's grid, a reference to a shared string that does not exist or XML that does not parse
// ends the read with an error that says which, never with a read past what the file holds.
//
// A number cell whose format shows a date or a time (the built-in date formats, or a format code
// of day, month, year, hour or second fields) reads as a Date cell with its day and time of day,
// counted in the workbook's date system (from 1900, or from 1904).

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <functional>
#include <vector>

class QXmlStreamReader;

class CWorkbookReader {
public:
    // What one part may unpack to: the parts read for the workbook's structure (its sheet list,
    // relationships, formats), its shared strings, and a sheet (streamed row by row). Reading
    // costs time by the XML token, so the bounds are what real workbooks of the console need with
    // room to spare: a sheet of some 150,000 contacts or call-log rows, its shared strings; a
    // part at its bound parses in seconds.
    static constexpr int64_t kMaxStructurePartBytes = 16 * 1024 * 1024;
    static constexpr int64_t kMaxSharedStringsBytes = 64 * 1024 * 1024;
    static constexpr int64_t kMaxSheetPartBytes = 128 * 1024 * 1024;
    // The grid of a sheet: rows 1 to 1048576, columns A to XFD; the text of one cell.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxCellText = 32767;
    // One XML token (a tag, or a run of text between tags) may not pass this many characters:
    // more than any cell text within its bound takes, even with every character escaped.
    static constexpr int64_t kMaxTokenChars = 1024 * 1024;
    // The text the cells of one sheet hold in all, a shared string counted each time a cell
    // names it: no more than the sheet's part could hold with its texts written in it. A small
    // sheet whose every cell names one long shared string would otherwise make gigabytes of text.
    static constexpr int64_t kMaxSheetTextChars = kMaxSheetPartBytes;

    // The namespace of relationships (ids, types) of transitional and of strict workbooks.
    static constexpr const char* kRelationshipNamespaces[] = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
        "http://purl.oclc.org/ooxml/officeDocument/relationships"};

    enum class CellKind { Text, Number, Boolean, Error, Date };
    struct Cell {
        int column = 0; // 0 for column A
        CellKind kind = CellKind::Text;
        QString text;         // the text, or the value as written ("12.5", "1"; a date's number)
        bool formula = false; // the value is a formula's last result
        int style = 0;        // the cell's format: its index in the workbook's cell formats
        // A Date cell: the day its format shows (invalid for a time of day alone) and the time
        // of day (invalid when the format shows the day alone).
        QDate date;
        QTime time;
    };
    struct Row {
        int index = 0; // 0 for row 1
        std::vector<Cell> cells;
        // The row element's attributes other than its number and span (height, hidden, style;
        // those of other namespaces left out), for a writer that keeps the row as it was.
        std::vector<std::pair<QString, QString>> attributes;
    };
    // Told each row of a sheet in file order; false stops the read.
    using RowVisitor = std::function<bool(const Row&)>;

    CWorkbookReader() = default;
    ~CWorkbookReader();
    CWorkbookReader(const CWorkbookReader&) = delete;
    CWorkbookReader& operator=(const CWorkbookReader&) = delete;

    // Opens the workbook and reads its sheet list, cell formats and shared strings; false (see
    // Error()) when the file is not a workbook this reader understands.
    bool Open(const QString& path);
    void Close();
    // The worksheets in the workbook's order; chart sheets and other kinds are in OtherSheets().
    QStringList SheetNames() const;
    QStringList OtherSheets() const { return otherSheets_; }
    // The archive path of a worksheet's part ("xl/worksheets/sheet1.xml"); empty when there is
    // no such worksheet.
    QString SheetPart(const QString& name) const;
    // Reads the rows of a worksheet; false when there is no such sheet, the visitor stopped the
    // read, or the sheet's part could not be read (Error() says which).
    bool ReadSheet(const QString& name, const RowVisitor& visit);
    // The workbook counts its dates from 1904-01-01 rather than 1900.
    bool Uses1904Dates() const { return date1904_; }
    QString Error() const { return error_; }

    // "AB12" -> column 27, row 11 (both from 0); false for a reference outside the grid.
    static bool ParseCellReference(QStringView ref, int* column, int* row);
    // "AB" for column 27 (from 0).
    static QString ColumnName(int column);
    // The text of a workbook string with its escaped characters ("_x000D_") restored.
    static QString UnescapeText(const QString& text);
    // The reverse, for a writer: characters XML cannot carry (but for tab, line feed and
    // carriage return, which XML carries as character references), and text that would read as
    // an escape ("_x0041_" written by a user), written as escapes.
    static QString EscapeText(const QString& text);
    // What a number format shows: not a date, a day, a time of day, or both. `code` is the
    // format's code; built-in formats (id below 164) are known by their id.
    enum class DateShown { None, Date, Time, DateAndTime };
    static DateShown DateFormatOf(int numFmtId, const QString& code);
    // The day and time of a date serial number in the workbook's system; false when the number
    // is no day from 1900 (or 1904) to 9999.
    static bool DateOfSerial(double serial, bool from1904, QDate* date, QTime* time);

    // A part's bytes, read whole; false when it is missing, damaged or larger than `limit`.
    bool ReadPartBytes(const QString& part, int64_t limit, QByteArray* out);
    // Parses one part token by token, holding it to `limit` bytes and to kMaxTokenChars per
    // token: `token` is told each token and returns false to stop. False when the part could not
    // be read, broke a bound, did not parse, or `token` stopped.
    bool ParsePart(const QString& part, int64_t limit,
                   const std::function<bool(QXmlStreamReader&)>& token);

private:
    struct Sheet {
        QString name;
        QString part; // the part's path in the archive
    };
    struct Relationship {
        QString type;
        QString target; // the part's path in the archive
    };
    bool StreamPart(const QString& part, int64_t limit,
                    const std::function<bool(const QByteArray&)>& chunk);
    bool ReadRelationships(const QString& part, const QString& base);
    bool ReadSheetList();
    bool ReadStyles(const QString& part);
    bool ReadSharedStrings(const QString& part);
    bool Fail(const QString& error);
    QString SharedString(size_t index) const;

    void* zip_ = nullptr;
    QString path_;
    std::vector<Sheet> sheets_;
    QStringList otherSheets_;
    QHash<QString, Relationship> relationships_; // by relationship id
    // The shared strings one after another in one text; entry i ends at sharedEnds_[i].
    QString sharedText_;
    std::vector<uint32_t> sharedEnds_; // the text stays within a part's bound: < 4 Gi
    // What each cell format (by index) shows, when it shows a date or a time.
    std::vector<DateShown> styleDates_;
    bool date1904_ = false;
    QString error_;
};
