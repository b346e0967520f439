#pragma once
// A spreadsheet workbook (.xlsx) read back: the names of its sheets and, sheet by sheet, its
// cells row by row as the file holds them. The file is a zip archive of XML parts; the sheet's
// part is read a piece at a time, so a workbook of any size is read in little memory.
//
// The file is outside input: a part that is too large, a cell outside the sheet's grid, a
// reference to a shared string that does not exist or XML that does not parse ends the read
// with an error, never with a read past what the file holds.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class CWorkbookReader {
public:
    // The largest workbook part read whole (the workbook's sheet list, its relationships, its
    // shared strings).
    static constexpr int64_t kMaxPartBytes = 256 * 1024 * 1024;
    // The grid of a sheet: rows 1 to 1048576, columns A to XFD.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    enum class CellKind { Text, Number, Boolean, Error };
    struct Cell {
        int column = 0; // 0 for column A
        CellKind kind = CellKind::Text;
        QString text;         // the text, or the value as written ("12.5", "1")
        bool formula = false; // the value is a formula's last result
    };
    struct Row {
        int index = 0; // 0 for row 1
        std::vector<Cell> cells;
    };
    // Told each row of a sheet in file order; false stops the read.
    using RowVisitor = std::function<bool(const Row&)>;

    CWorkbookReader() = default;
    ~CWorkbookReader();
    CWorkbookReader(const CWorkbookReader&) = delete;
    CWorkbookReader& operator=(const CWorkbookReader&) = delete;

    // Opens the workbook and reads its sheet list and shared strings; false (see Error()) when
    // the file is not a workbook this reader understands.
    bool Open(const QString& path);
    void Close();
    // The worksheets in the workbook's order; chart sheets and other kinds are in OtherSheets().
    QStringList SheetNames() const;
    QStringList OtherSheets() const { return otherSheets_; }
    // Reads the rows of a worksheet; false when there is no such sheet, the visitor stopped the
    // read, or the sheet's part could not be read (Error() says which).
    bool ReadSheet(const QString& name, const RowVisitor& visit);
    QString Error() const { return error_; }

    // "AB12" -> column 27, row 11 (both from 0); false for a reference outside the grid.
    static bool ParseCellReference(QStringView ref, int* column, int* row);
    // The text of a workbook string with its escaped characters ("_x000D_") restored.
    static QString UnescapeText(const QString& text);

private:
    struct Sheet {
        QString name;
        QString part; // the part's path in the archive
    };
    bool ReadPart(const QString& part, QByteArray* out);
    bool StreamPart(const QString& part, const std::function<bool(const QByteArray&)>& chunk);
    bool ReadRelationships(const QByteArray& xml, const QString& base);
    bool ReadSheetList(const QByteArray& xml);
    bool ReadSharedStrings(const QByteArray& xml);
    bool Fail(const QString& error);

    void* zip_ = nullptr;
    QString path_;
    std::vector<Sheet> sheets_;
    QStringList otherSheets_;
    // Relationship id -> (type, target part).
    std::vector<std::pair<QString, std::pair<QString, QString>>> relationships_;
    std::vector<QString> sharedStrings_;
    QString error_;
};
