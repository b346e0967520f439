/*
 * Keeps format records beside the rows and columns and turns them into the look a cell is painted
 * with. The setters reach a record through Target, change it and may ask for a repaint; the
 * delegate then asks LookOf for the colours and font of the cell it draws. A row carries its own
 * record for column 0 and one more for each further column, so inserting or deleting a column must
 * change the rows' records along with the column list. Fonts are built on demand and cached in the
 * records, with a generation counter to tell when a merged one is out of date.
 */
#include "ui/colorlistctrl.h"

#include "gfx/colorref.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A row of the list: its cells' texts and its format record.
class ColorRow : public QTreeWidgetItem {
public:
    // Cell records exist from the start, so Target and LookOf can index `cells` without checking
    // for an empty slot. `cells` is the number of columns after the first: a list of 4 columns
    // passes 3.
    explicit ColorRow(int cells) {
        for (int i = 0; i < cells; ++i)
            record.cells.push_back(std::make_unique<CItemFormat>());
    }
    CItemFormat record;
};

// Makes the format on first use. The pointer returned is still owned by the slot.
CItemFormat* ensure(std::unique_ptr<CItemFormat>& slot) {
    if (!slot)
        slot = std::make_unique<CItemFormat>();
    return slot.get();
}

// The font made from a record's style bits, over the list's font.
QFont styleFont(const QFont& base, uint32_t style) {
    // Clear bits switch an attribute off rather than leave it: over a bold list font, a style of
    // kItalic alone gives italic without bold.
    QFont f = base;
    f.setBold(style & CItemFormat::kBold);
    f.setItalic(style & CItemFormat::kItalic);
    f.setUnderline(style & CItemFormat::kUnderline);
    f.setStrikeOut(style & CItemFormat::kStrikeOut);
    return f;
}

// Every attribute of `f` that differs from `base` is copied into `into`.
void mergeInto(QFont& into, const QFont& f, const QFont& base) {
    // An attribute equal to the base counts as not set, so it can't undo what an earlier font
    // brought in. Over a plain base, a bold column font and an italic row font merge to bold
    // italic; where two fonts both differ from the base, the later one wins.
    if (f.family() != base.family())
        into.setFamily(f.family());
    // A QFont sized in pixels reports a point size of -1, and the other way round, so only a
    // positive size may be copied.
    if (f.pointSizeF() != base.pointSizeF() && f.pointSizeF() > 0)
        into.setPointSizeF(f.pointSizeF());
    if (f.pixelSize() != base.pixelSize() && f.pixelSize() > 0)
        into.setPixelSize(f.pixelSize());
    if (f.weight() != base.weight())
        into.setWeight(f.weight());
    if (f.italic() != base.italic())
        into.setItalic(f.italic());
    if (f.underline() != base.underline())
        into.setUnderline(f.underline());
    if (f.strikeOut() != base.strikeOut())
        into.setStrikeOut(f.strikeOut());
}

// Which of the row's and the column's formats apply to a cell.
struct Use {
    bool row = true;
    bool column = true;
};

// The cell's flags are read first. The row may then drop the column, and the column the row, only
// while both still apply, so if each says to ignore the other the row wins. A cell that ignores
// its row also silences the row's own kIgnoreColumn, and the column stays in use.
Use useOf(const CItemFormat* e, const CItemFormat* r, const CItemFormat* c) {
    Use u;
    if (e) {
        u.column = !(e->style & CItemFormat::kIgnoreColumn);
        u.row = !(e->style & CItemFormat::kIgnoreRow);
    }
    if (r && u.row && u.column)
        u.column = !(r->style & CItemFormat::kIgnoreColumn);
    if (c && u.row && u.column)
        u.row = !(c->style & CItemFormat::kIgnoreRow);
    return u;
}

// Draws each cell in the look its formats give; the list's own highlight is left out.
class ColorDelegate : public QStyledItemDelegate {
public:
    explicit ColorDelegate(CColorListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        // Must come before the look is applied, since it fills the font and background from the
        // item's data and would overwrite them.
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        const CColorListCtrl::CellLook look = list_->LookOf(index.row(), index.column(), selected);
        // With the flag left on, the style would paint its own highlight and text colour over the
        // look.
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::Text, look.text);
        opt.backgroundBrush = look.background;
        opt.font = look.font;
        opt.fontMetrics = QFontMetrics(look.font);
        list_->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, list_);
    }

private:
    CColorListCtrl* list_;
};

} // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : CListCtrl(parent) {
    // Copied once: a later palette change doesn't reach the selected colours, while LookOf reads
    // the normal ones from the palette each time.
    highlight_ = palette().color(QPalette::Highlight);
    highlightText_ = palette().color(QPalette::HighlightedText);
    // The view doesn't own its delegate; the parent passed here deletes it with the list.
    setItemDelegate(new ColorDelegate(this));
}

CColorListCtrl::~CColorListCtrl() = default;

QTreeWidgetItem* CColorListCtrl::NewRow() {
    return new ColorRow(std::max(0, columnCount() - 1));
}

CItemFormat* CColorListCtrl::RowRecord(int row) const {
    // The cast is unchecked and holds because NewRow makes the rows. A row out of range gives a
    // null item and so a null record.
    auto* item = static_cast<ColorRow*>(topLevelItem(row));
    return item ? &item->record : nullptr;
}

int CColorListCtrl::InsertItem(int row, const QString& text, int image) {
    return CListCtrl::InsertItem(row, text, image);
}

int CColorListCtrl::InsertItem(int row, const QString& text, int image, intptr_t userValue) {
    // The value goes to the index the insertion returned, not to the one asked for; a negative
    // index means there is no row to give it to.
    const int index = InsertItem(row, text, image);
    if (index >= 0)
        SetItemParam(index, userValue);
    return index;
}

bool CColorListCtrl::SetItemParam(int row, intptr_t userValue) {
    CItemFormat* r = RowRecord(row);
    if (!r)
        return false;
    r->userValue = userValue;
    r->hasUserValue = true;
    return true;
}

intptr_t CColorListCtrl::GetItemData(int row) const {
    const CItemFormat* r = RowRecord(row);
    return r && r->hasUserValue ? r->userValue : 0;
}

bool CColorListCtrl::SetItemData(int row, intptr_t value) {
    CItemFormat* r = RowRecord(row);
    if (!r || !r->hasUserValue)
        return false;
    r->userValue = value;
    return true;
}

int CColorListCtrl::FindItemByData(intptr_t value, int start) const {
    // The search begins after `start`, so -1 begins at row 0, as does anything lower.
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
        const CItemFormat* r = RowRecord(row);
        // A row without a user value is not found even when looking for 0, although GetItemData
        // returns 0 for it.
        if (r->hasUserValue && r->userValue == value)
            return row;
    }
    return -1;
}

void CColorListCtrl::SortItems(const CompareFunc& compare, intptr_t callerValue) {
    // The items themselves are taken out, reordered and put back, so each row's formats and user
    // value move with it.
    QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
    const auto valueOf = [](QTreeWidgetItem* i) {
        const CItemFormat& r = static_cast<ColorRow*>(i)->record;
        return r.hasUserValue ? r.userValue : 0;
    };
    // Rows that compare as equal keep their present order. A negative result puts the first
    // argument ahead, so `compare` must order values consistently.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(valueOf(a), valueOf(b), callerValue) < 0;
    });
    addTopLevelItems(rows);
}

int CColorListCtrl::InsertColumn(int column, const QString& heading, int width) {
    // The base decides where the column really goes, and its answer is used for the formats. From
    // here on columnCount() includes the new column.
    column = CListCtrl::InsertColumn(column, heading, width);
    columns_.insert(columns_.begin() + std::min<size_t>(size_t(column), columns_.size()), nullptr);
    // Column 0 is the row record itself: a new column takes a new cell record.
    if (columnCount() > 1)
        for (int row = 0; row < GetItemCount(); ++row) {
            auto& cells = RowRecord(row)->cells;
            // Column n has its record at n - 1, so a new column 3 goes in at cells[2]. For column
            // 0 the new record goes in at cells[0], because the row record, which holds the user
            // value, can't be moved.
            const size_t at = std::min<size_t>(size_t(std::max(column - 1, 0)), cells.size());
            cells.insert(cells.begin() + at, std::make_unique<CItemFormat>());
        }
    return column;
}

bool CColorListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= columnCount())
        return false;
    // The formats go first, while columnCount() still counts the column being deleted.
    if (size_t(column) < columns_.size())
        columns_.erase(columns_.begin() + column);
    // A single column has no cell records to erase, only the row records, and these go with their
    // rows.
    if (columnCount() == 1) {
        DeleteAllItems();
    } else {
        for (int row = 0; row < GetItemCount(); ++row) {
            auto& cells = RowRecord(row)->cells;
            const size_t at = size_t(std::max(column - 1, 0));
            if (at < cells.size())
                cells.erase(cells.begin() + at);
        }
    }
    return CListCtrl::DeleteColumn(column);
}

// Finds the record a setter writes to, making row, column and selected formats on the way, or
// returns null for a row or column out of range, in which case the setters do nothing. Row scopes
// don't read `column`, and column scopes don't read `row`.
CItemFormat* CColorListCtrl::Target(Scope scope, int row, int column) {
    switch (scope) {
    case Scope::Column:
    case Scope::ColumnSel: {
        if (column < 0 || column >= columnCount())
            return nullptr;
        if (columns_.size() < size_t(columnCount()))
            columns_.resize(size_t(columnCount()));
        CItemFormat* c = ensure(columns_[size_t(column)]);
        return scope == Scope::Column ? c : ensure(c->selected);
    }
    case Scope::Row:
    case Scope::RowSel: {
        CItemFormat* r = RowRecord(row);
        if (!r)
            return nullptr;
        CItemFormat* f = ensure(r->rowFormat);
        return scope == Scope::Row ? f : ensure(f->selected);
    }
    case Scope::Cell:
    case Scope::CellSel:
    default: {
        CItemFormat* r = RowRecord(row);
        if (!r || column < 0 || column >= columnCount())
            return nullptr;
        // Column 0 shares the row record, so its cell format sits beside the user value; the
        // format for the whole row is a separate one in `rowFormat`.
        CItemFormat* cell = column == 0 ? r : r->cells[size_t(column - 1)].get();
        return scope == Scope::Cell ? cell : ensure(cell->selected);
    }
    }
}

// Repaints the whole visible area whatever the scope, as a column's format shows in many rows.
void CColorListCtrl::Redraw(Scope, int) {
    viewport()->update();
}

void CColorListCtrl::SetStyle(Scope scope, int row, int column, uint32_t style, bool redraw) {
    if (CItemFormat* f = Target(scope, row, column)) {
        f->style = style;
        // The low four bits are the font ones: kBold | kUseTextColor (0x11) sets a font,
        // kUseTextColor alone (0x10) doesn't. LookOf uses this to choose between the selected and
        // the normal font.
        f->fontSet = (style & 0xF) != 0;
        f->DropFonts();
        // Cells may hold merges that include this row's or column's font, and they can't be
        // reached from here; the new generation makes them stale all at once.
        ++fontGeneration_;
        if (redraw)
            Redraw(scope, row);
    }
}

// Stores the colour only. It shows once the same format's style has kUseTextColor or kUseBkColor,
// so the style must be set too, before or after.
void CColorListCtrl::SetColour(Scope scope, int row, int column, uint32_t colour, bool text,
                               bool redraw) {
    if (CItemFormat* f = Target(scope, row, column)) {
        (text ? f->textColor : f->bkColor) = colour;
        if (redraw)
            Redraw(scope, row);
    }
}

void CColorListCtrl::SetFont(Scope scope, int row, int column, const QFont& font, bool redraw) {
    if (CItemFormat* f = Target(scope, row, column)) {
        f->DropFonts();
        ++fontGeneration_;
        f->ownerFont = font;
        f->fontSet = true;
        if (redraw)
            Redraw(scope, row);
    }
}

// clang-format off
void CColorListCtrl::SetCellFontStyle(int r, int c, uint32_t s, bool d) { SetStyle(Scope::Cell, r, c, s, d); }
void CColorListCtrl::SetCellTextColor(int r, int c, uint32_t v, bool d) { SetColour(Scope::Cell, r, c, v, true, d); }
void CColorListCtrl::SetCellBkColor(int r, int c, uint32_t v, bool d) { SetColour(Scope::Cell, r, c, v, false, d); }
void CColorListCtrl::SetCellFont(int r, int c, const QFont& f, bool d) { SetFont(Scope::Cell, r, c, f, d); }
void CColorListCtrl::SetCellSelFontStyle(int r, int c, uint32_t s, bool d) { SetStyle(Scope::CellSel, r, c, s, d); }
void CColorListCtrl::SetCellSelTextColor(int r, int c, uint32_t v, bool d) { SetColour(Scope::CellSel, r, c, v, true, d); }
void CColorListCtrl::SetCellSelBkColor(int r, int c, uint32_t v, bool d) { SetColour(Scope::CellSel, r, c, v, false, d); }
void CColorListCtrl::SetCellSelFont(int r, int c, const QFont& f, bool d) { SetFont(Scope::CellSel, r, c, f, d); }
void CColorListCtrl::SetRowFontStyle(int r, uint32_t s, bool d) { SetStyle(Scope::Row, r, 0, s, d); }
void CColorListCtrl::SetRowTextColor(int r, uint32_t v, bool d) { SetColour(Scope::Row, r, 0, v, true, d); }
void CColorListCtrl::SetRowBkColor(int r, uint32_t v, bool d) { SetColour(Scope::Row, r, 0, v, false, d); }
void CColorListCtrl::SetRowFont(int r, const QFont& f, bool d) { SetFont(Scope::Row, r, 0, f, d); }
void CColorListCtrl::SetRowSelFontStyle(int r, uint32_t s, bool d) { SetStyle(Scope::RowSel, r, 0, s, d); }
void CColorListCtrl::SetRowSelTextColor(int r, uint32_t v, bool d) { SetColour(Scope::RowSel, r, 0, v, true, d); }
void CColorListCtrl::SetRowSelBkColor(int r, uint32_t v, bool d) { SetColour(Scope::RowSel, r, 0, v, false, d); }
void CColorListCtrl::SetRowSelFont(int r, const QFont& f, bool d) { SetFont(Scope::RowSel, r, 0, f, d); }
void CColorListCtrl::SetColumnFontStyle(int c, uint32_t s, bool d) { SetStyle(Scope::Column, -1, c, s, d); }
void CColorListCtrl::SetColumnTextColor(int c, uint32_t v, bool d) { SetColour(Scope::Column, -1, c, v, true, d); }
void CColorListCtrl::SetColumnBkColor(int c, uint32_t v, bool d) { SetColour(Scope::Column, -1, c, v, false, d); }
void CColorListCtrl::SetColumnFont(int c, const QFont& f, bool d) { SetFont(Scope::Column, -1, c, f, d); }
void CColorListCtrl::SetColumnSelFontStyle(int c, uint32_t s, bool d) { SetStyle(Scope::ColumnSel, -1, c, s, d); }
void CColorListCtrl::SetColumnSelTextColor(int c, uint32_t v, bool d) { SetColour(Scope::ColumnSel, -1, c, v, true, d); }
void CColorListCtrl::SetColumnSelBkColor(int c, uint32_t v, bool d) { SetColour(Scope::ColumnSel, -1, c, v, false, d); }
void CColorListCtrl::SetColumnSelFont(int c, const QFont& f, bool d) { SetFont(Scope::ColumnSel, -1, c, f, d); }
// clang-format on

void CColorListCtrl::SetHighlightColor(const QColor& c) {
    highlight_ = c;
    viewport()->update();
}

void CColorListCtrl::SetHighlightTextColor(const QColor& c) {
    highlightText_ = c;
    viewport()->update();
}

// The font a format asks for, or null when it leaves the font alone. An owner's font comes before
// the style bits. The result points into the record and lasts until its fonts are dropped or
// replaced.
const QFont* CColorListCtrl::FontOf(CItemFormat* f) const {
    if (!f)
        return nullptr;
    if (f->ownerFont)
        return &*f->ownerFont;
    if (!(f->style & 0xF))
        return nullptr;
    if (!f->madeFont) {
        f->mergedFont.reset(); // made anew: an older merge is stale
        f->madeFont = styleFont(font(), f->style);
    }
    return &*f->madeFont;
}

// Starts from the list's own colours and font and lets the formats override them. It is const for
// the list but fills the font caches in the records.
CColorListCtrl::CellLook CColorListCtrl::LookOf(int row, int column, bool selected) const {
    CellLook look{selected ? highlightText_ : palette().color(QPalette::Text),
                  selected ? highlight_ : palette().color(QPalette::Base), font()};
    CItemFormat* rec = RowRecord(row);
    if (!rec || column < 0 || column >= columnCount())
        return look;
    CItemFormat* e = column == 0 ? rec : rec->cells[size_t(column - 1)].get();
    CItemFormat* r = rec->rowFormat.get();
    CItemFormat* c = size_t(column) < columns_.size() ? columns_[size_t(column)].get() : nullptr;
    const auto sel = [&](CItemFormat* f) {
        return f ? f->selected.get() : nullptr;
    };
    // For a selected cell the colours come from the selected formats alone: a cell with a red
    // normal background still shows the highlight unless a selected format sets a background.
    CItemFormat* ce = selected ? sel(e) : e;
    CItemFormat* cr = selected ? sel(r) : r;
    CItemFormat* cc = selected ? sel(c) : c;
    const Use use = useOf(ce, cr, cc);
    // The first format with the bit set wins, in the order cell, row, column. A cell without
    // kUseTextColor in a row that has it takes the row's text colour, unless the row is ignored.
    const auto pick = [&](uint32_t bit, uint32_t CItemFormat::*colour, QColor& out) {
        if (ce && (ce->style & bit))
            out = gfx::fromColorRef(ce->*colour);
        else if (cr && use.row && (cr->style & bit))
            out = gfx::fromColorRef(cr->*colour);
        else if (cc && use.column && (cc->style & bit))
            out = gfx::fromColorRef(cc->*colour);
    };
    pick(CItemFormat::kUseTextColor, &CItemFormat::textColor, look.text);
    pick(CItemFormat::kUseBkColor, &CItemFormat::bkColor, look.background);

    // Fonts: a selected format without a font of its own leaves the font to the normal one.
    const auto fontRecord = [&](CItemFormat* normal, CItemFormat* chosen) {
        return selected && !(chosen && chosen->fontSet) ? normal : chosen;
    };
    CItemFormat* fe = fontRecord(e, ce);
    CItemFormat* fr = fontRecord(r, cr);
    CItemFormat* fc = fontRecord(c, cc);
    // Worked out again because the font records may be the normal ones, whose ignore flags can
    // differ from those of the selected ones.
    const Use fontUse = useOf(fe, fr, fc);
    // Weakest first, so that in the merge the row overrides the column and the cell overrides
    // both.
    const QFont* fonts[] = {FontOf(fc) && fontUse.column ? FontOf(fc) : nullptr,
                            FontOf(fr) && fontUse.row ? FontOf(fr) : nullptr, FontOf(fe)};
    const int count = int(std::count_if(std::begin(fonts), std::end(fonts),
                                        [](const QFont* f) { return f != nullptr; }));
    // A lone font is taken whole, with no merge and nothing cached.
    if (count == 1) {
        for (const QFont* f : fonts)
            if (f)
                look.font = *f;
    } else if (count > 1 && fe) {
        if (!fe->mergedFont || fe->mergedGeneration != fontGeneration_) {
            QFont merged = font();
            for (const QFont* f : fonts) // column, then row, then the cell itself
                if (f)
                    mergeInto(merged, *f, font());
            fe->mergedFont = merged;
            fe->mergedGeneration = fontGeneration_;
        }
        look.font = *fe->mergedFont;
    }
    return look;
}
