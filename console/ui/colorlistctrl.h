#pragma once
// A report list whose owner gives every cell, row and column its own text colour, background
// colour and font (bold, italic, underline, strike-out, or a font of its own), separately for
// the normal and the selected look. A cell's look comes from its cell format, then its row's,
// then its column's, unless a format says to ignore the row's or the column's. The owner's
// per-row value (its item data) is kept apart from the formats.

#include "ui/listctrl.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One format: of a cell, a row, a column, or the selected look of one of them.
struct CItemFormat {
    // Style bits.
    static constexpr uint32_t kBold = 0x1;
    static constexpr uint32_t kItalic = 0x2;
    static constexpr uint32_t kUnderline = 0x4;
    static constexpr uint32_t kStrikeOut = 0x8;
    static constexpr uint32_t kUseTextColor = 0x10;
    static constexpr uint32_t kUseBkColor = 0x20;
    static constexpr uint32_t kIgnoreColumn = 0x40;
    static constexpr uint32_t kIgnoreRow = 0x80;

    intptr_t userValue = 0; // row records: the owner's item data
    bool hasUserValue = false;
    uint32_t style = 0;
    bool fontSet = false;
    uint32_t textColor = 0; // 0x00BBGGRR
    uint32_t bkColor = 0;
    std::vector<std::unique_ptr<CItemFormat>> cells; // row records: columns 1 to n - 1
    std::unique_ptr<CItemFormat> rowFormat;          // row records
    std::unique_ptr<CItemFormat> selected;
    std::optional<QFont> ownerFont;  // given by the owner
    std::optional<QFont> madeFont;   // made from the style bits
    std::optional<QFont> mergedFont; // cell, row and column fonts merged
    int mergedGeneration = 0;        // the list's font generation the merge was made in

    void DropFonts() {
        madeFont.reset();
        mergedFont.reset();
    }
};

class CColorListCtrl : public CListCtrl {
    Q_OBJECT
public:
    explicit CColorListCtrl(QWidget* parent = nullptr);
    ~CColorListCtrl() override;

    // Rows: without a user value, or with one.
    int InsertItem(int row, const QString& text, int image = -1) override;
    int InsertItem(int row, const QString& text, int image, intptr_t userValue);
    // Gives the row a user value (as an item description with the value would).
    bool SetItemParam(int row, intptr_t userValue);
    // The row's user value, 0 when it has none.
    intptr_t GetItemData(int row) const override;
    // Stores the value only when the row has a user value already.
    bool SetItemData(int row, intptr_t value) override;
    // The first row after `start` whose user value is `value`, or -1.
    int FindItemByData(intptr_t value, int start = -1) const;
    // Sorts the rows by their user values (0 for a row without one) through `compare`.
    using CompareFunc = std::function<int(intptr_t, intptr_t, intptr_t)>;
    void SortItems(const CompareFunc& compare, intptr_t callerValue);

    int InsertColumn(int column, const QString& heading, int width = -1) override;
    // Deleting the last column deletes all rows.
    bool DeleteColumn(int column) override;

    // Formats. `column` 0 is the row record itself.
    void SetCellFontStyle(int row, int column, uint32_t style, bool redraw = true);
    void SetCellTextColor(int row, int column, uint32_t colour, bool redraw = true);
    void SetCellBkColor(int row, int column, uint32_t colour, bool redraw = true);
    void SetCellFont(int row, int column, const QFont& font, bool redraw = true);
    void SetCellSelFontStyle(int row, int column, uint32_t style, bool redraw = true);
    void SetCellSelTextColor(int row, int column, uint32_t colour, bool redraw = true);
    void SetCellSelBkColor(int row, int column, uint32_t colour, bool redraw = true);
    void SetCellSelFont(int row, int column, const QFont& font, bool redraw = true);
    void SetRowFontStyle(int row, uint32_t style, bool redraw = true);
    void SetRowTextColor(int row, uint32_t colour, bool redraw = true);
    void SetRowBkColor(int row, uint32_t colour, bool redraw = true);
    void SetRowFont(int row, const QFont& font, bool redraw = true);
    void SetRowSelFontStyle(int row, uint32_t style, bool redraw = true);
    void SetRowSelTextColor(int row, uint32_t colour, bool redraw = true);
    void SetRowSelBkColor(int row, uint32_t colour, bool redraw = true);
    void SetRowSelFont(int row, const QFont& font, bool redraw = true);
    void SetColumnFontStyle(int column, uint32_t style, bool redraw = true);
    void SetColumnTextColor(int column, uint32_t colour, bool redraw = true);
    void SetColumnBkColor(int column, uint32_t colour, bool redraw = true);
    void SetColumnFont(int column, const QFont& font, bool redraw = true);
    void SetColumnSelFontStyle(int column, uint32_t style, bool redraw = true);
    void SetColumnSelTextColor(int column, uint32_t colour, bool redraw = true);
    void SetColumnSelBkColor(int column, uint32_t colour, bool redraw = true);
    void SetColumnSelFont(int column, const QFont& font, bool redraw = true);
    // The selected look's base colours (the palette's highlight at first).
    void SetHighlightColor(const QColor& c);
    void SetHighlightTextColor(const QColor& c);

    // How a cell is drawn.
    struct CellLook {
        QColor text;
        QColor background;
        QFont font;
    };
    CellLook LookOf(int row, int column, bool selected) const;

protected:
    QTreeWidgetItem* NewRow() override;

private:
    enum class Scope { Cell, CellSel, Row, RowSel, Column, ColumnSel };
    CItemFormat* Target(Scope scope, int row, int column);
    CItemFormat* RowRecord(int row) const;
    void SetStyle(Scope scope, int row, int column, uint32_t style, bool redraw);
    void SetColour(Scope scope, int row, int column, uint32_t colour, bool text, bool redraw);
    void SetFont(Scope scope, int row, int column, const QFont& font, bool redraw);
    void Redraw(Scope scope, int row);
    const QFont* FontOf(CItemFormat* f) const;

    std::vector<std::unique_ptr<CItemFormat>> columns_;
    // Counts font changes: a merged font made before a change of any format is made anew.
    int fontGeneration_ = 0;
    QColor highlight_;
    QColor highlightText_;
};
