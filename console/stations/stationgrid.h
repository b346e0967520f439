#pragma once
// The station button grid's arithmetic: button size by the longest station number, columns for
// a pane width, the cell of the k-th shown button, the scroll area, and the display order of
// the stations by name or by number. Pure functions, so the windows only place what they get.

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace stationgrid {

// Display modes ("ListIcon") of the station window.
constexpr int kListMode = 30;
constexpr int kSmallButtons = 31;
constexpr int kLargeButtons = 32;

constexpr int kDefaultWidth = 87;
constexpr int kSmallHeight = 32;
constexpr int kLargeHeight = 84;
constexpr int kSmallPitch = 35;
constexpr int kLargePitch = 87;

// 8 * length + 47 for numbers longer than five digits, else 87.
int ButtonWidth(int maxNumberLength);
// (paneWidth - 20) / (buttonWidth + 2), at least one.
int Columns(int paneWidth, int buttonWidth);
// The k-th shown button's cell (row-major), in the pane's scroll coordinates.
QRect CellRect(int index, int columns, int buttonWidth, bool small);
// The scroll area for the cells: (paneWidth - 25, the last cell's bottom), or an empty size
// when either is not positive.
QSize ScrollSize(int paneWidth, int lastBottom);

// Station numbers in order: two digit strings by value (201 before 1000), else as text.
int CompareNumbers(const QString& a, const QString& b);

// What the order looks at of one station.
struct OrderKey {
    QString number;
    QString name;
};
// The positions of `keys` in display order. By name: the named stations by name (letter case
// ignored; equal names by number), then the unnamed ones by number. By number: all by number.
std::vector<int> DisplayOrder(const std::vector<OrderKey>& keys, bool byName);

} // namespace stationgrid
