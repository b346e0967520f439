/*
 * Lays out station buttons in a row-major grid and sorts the stations shown in it. The button
 * width comes from the longest number, the column count from the pane width and that button width,
 * each cell from its index, and the scroll area from the bottom of the last cell. Nothing is kept
 * between calls, so a layout must use the same button width for its columns and its cells.
 */
#include "stations/stationgrid.h"

#include <algorithm>
#include <numeric>

namespace stationgrid {

// The two branches meet at five digits, where 8 * 5 + 47 is also 87; six digits give 95.
int ButtonWidth(int maxNumberLength) {
    return maxNumberLength > 5 ? 8 * maxNumberLength + 47 : kDefaultWidth;
}

// A pane of 400 with buttons of 87 gives 380 / 89 = 4 columns. The floor of one also keeps
// CellRect from dividing by zero.
int Columns(int paneWidth, int buttonWidth) {
    // The count uses a pitch of width + 2 although the cells are width + 3 apart.
    return std::max(1, (paneWidth - 20) / (buttonWidth + 2));
}

// With 4 columns of width 87, index 5 is column 1, row 1: left 93, top 90 for large buttons or 38
// for small ones.
QRect CellRect(int index, int columns, int buttonWidth, bool small) {
    const int column = index % columns;
    const int row = index / columns;
    const int left = 3 + column * (buttonWidth + 3);
    const int top = 3 + row * (small ? kSmallPitch : kLargePitch);
    return QRect(left, top, buttonWidth, small ? kSmallHeight : kLargeHeight);
}

QSize ScrollSize(int paneWidth, int lastBottom) {
    if (paneWidth - 25 <= 0 || lastBottom <= 0)
        return {};
    return QSize(paneWidth - 25, lastBottom);
}

namespace {

bool AllDigits(const QString& s) {
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Stops before the last character, so "000" becomes "0" and not an empty text. The view points
// into `s`, which must outlive it.
QStringView WithoutLeadingZeros(const QString& s) {
    qsizetype i = 0;
    while (i + 1 < s.size() && s[i] == u'0')
        ++i;
    return QStringView(s).sliced(i);
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Digit strings are compared by length and then as text, so no length can overflow an integer.
// Equal values fall through to the text compare: "007" sorts before "7" and only identical texts
// give 0.
int CompareNumbers(const QString& a, const QString& b) {
    if (AllDigits(a) && AllDigits(b)) {
        const QStringView x = WithoutLeadingZeros(a);
        const QStringView y = WithoutLeadingZeros(b);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0)
            return Sign(c);
    }
    return Sign(a.compare(b));
}

// Sorts positions, not the keys themselves. Stations that compare equal keep their input order,
// because the partition and the sorts are all stable.
std::vector<int> DisplayOrder(const std::vector<OrderKey>& keys, bool byName) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    const auto byNumber = [&keys](int x, int y) {
        return CompareNumbers(keys[size_t(x)].number, keys[size_t(y)].number) < 0;
    };
    if (!byName) {
        std::stable_sort(order.begin(), order.end(), byNumber);
        return order;
    }
    const auto named = std::stable_partition(
        order.begin(), order.end(), [&keys](int i) { return !keys[size_t(i)].name.isEmpty(); });
    std::stable_sort(order.begin(), named, [&](int x, int y) {
        const int c = keys[size_t(x)].name.compare(keys[size_t(y)].name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : byNumber(x, y);
    });
    std::stable_sort(named, order.end(), byNumber);
    return order;
}

} // namespace stationgrid
