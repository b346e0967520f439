/*
 * Keeps the rows as texts in one vector and answers by linear scan. Adding appends, so a caller
 * that adds rows has to run SortRows before deleting, selecting or counting by station, because
 * those scans begin at the station's first row and stop at the first greater port text. Selection
 * is a mark on the row: SelectStationRows sets it, and PopSelectedRow clears it as it hands the
 * row out. Look-ups by MDN port or number scan from the top and take the first match, in whatever
 * order the rows are.
 */
#include "stations/mdnlistctrl.h"

#include <algorithm>

namespace mdnlist_detail {

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Text that is no number gives 0, and the cast keeps the low 8 bits.
uint8_t StateValue(const QString& text) {
    return uint8_t(text.toInt());
}

// Bits 0x10, 0x20 and 0x80 are masked out before the test: 0x40 and 0x70 both leave 0x40 and count
// as idle, while 0x41 leaves 0x41 and does not. Text that is no number reads as 0, so not idle.
bool IsIdleState(const QString& text) {
    return (text.toInt() & 0x4F) == 0x40;
}

} // namespace mdnlist_detail

int CMDNListCtrl::FindStationRow(const QString& text) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (mdnlist_detail::SameText(rows_[i].text[0], text))
            return int(i);
    }
    return -1;
}

void CMDNListCtrl::AddRow(uint16_t stationPort, uint16_t mdnPort, const QString& number,
                          uint8_t state) {
    AddRowText(PortText(stationPort), PortText(mdnPort), number, QString::number(state));
}

void CMDNListCtrl::AddRowText(const QString& stationPort, const QString& mdnPort,
                              const QString& number, const QString& state) {
    // A row with the same station port, MDN port and number is not added again, and its stored
    // state stays as it was. The scan runs to the end of the table, so a duplicate is found even
    // when rows were appended since the last sort.
    const int first = FindStationRow(stationPort);
    if (first >= 0) {
        for (size_t i = size_t(first); i < rows_.size(); ++i) {
            const Row& r = rows_[i];
            if (mdnlist_detail::SameText(r.text[0], stationPort) &&
                mdnlist_detail::SameText(r.text[1], mdnPort) &&
                mdnlist_detail::SameText(r.text[2], number))
                return;
        }
    }
    rows_.push_back(Row{{stationPort, mdnPort, number, state}});
}

void CMDNListCtrl::SetStateByMDNPort(uint16_t mdnPort, uint8_t state) {
    if (rows_.empty())
        return; // every long-id status entry lands here; most systems have no MDN rows
    SetStateText(PortText(mdnPort), QString::number(state));
}

void CMDNListCtrl::SetStateText(const QString& mdnPort, const QString& state) {
    // No stop at the first match: several stations can carry the same MDN port, and each of their
    // rows takes the state.
    for (Row& r : rows_) {
        if (r.text[1] == mdnPort)
            r.text[3] = state;
    }
}

void CMDNListCtrl::DeleteRow(uint16_t stationPort, uint16_t mdnPort, const QString& number) {
    DeleteRowText(PortText(stationPort), PortText(mdnPort), number);
}

void CMDNListCtrl::DeleteRowText(QString stationPort, QString mdnPort, QString number) {
    stationPort = stationPort.trimmed();
    mdnPort = mdnPort.trimmed();
    number = number.trimmed();
    const int first = FindStationRow(stationPort);
    if (first < 0)
        return;
    for (size_t i = size_t(first); i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        // In sorted rows a greater port text means the station's rows are behind us: when deleting
        // for 00012, the search ends at 00013.
        if (r.text[0].trimmed() > stationPort)
            return;
        if (mdnlist_detail::SameText(r.text[0].trimmed(), stationPort) &&
            mdnlist_detail::SameText(r.text[1].trimmed(), mdnPort) &&
            mdnlist_detail::SameText(r.text[2].trimmed(), number)) {
            // The erase makes the reference and the end of the loop stale, so the method leaves at
            // once. One erase is enough, since AddRowText refuses a second row with the same three
            // texts.
            rows_.erase(rows_.begin() + ptrdiff_t(i));
            return;
        }
    }
}

QString CMDNListCtrl::GetNumberByMDNPort(uint16_t mdnPort) const {
    for (const Row& r : rows_) {
        if (uint16_t(r.text[1].toInt()) == mdnPort)
            return r.text[2];
    }
    return {};
}

uint8_t CMDNListCtrl::GetStateByMDNPort(uint16_t mdnPort) const {
    for (const Row& r : rows_) {
        if (uint16_t(r.text[1].toInt()) == mdnPort)
            return mdnlist_detail::StateValue(r.text[3]);
    }
    // 1 stands for "no such row"; it fails the idle test, as 1 & 0x4F is 1.
    return 1;
}

uint8_t CMDNListCtrl::GetStateByNumber(const QString& number) const {
    for (const Row& r : rows_) {
        if (r.text[2] == number)
            return mdnlist_detail::StateValue(r.text[3]);
    }
    return 1;
}

// With rows 00010, 00012, 00012, 00015 and port 12 the loop starts at the second row, marks two,
// stops at 00015 and returns 2.
int CMDNListCtrl::SelectStationRows(uint16_t stationPort) {
    const QString text = PortText(stationPort);
    const int first = FindStationRow(text);
    if (first < 0)
        return 0;
    int count = 0;
    for (size_t i = size_t(first); i < rows_.size(); ++i) {
        Row& r = rows_[i];
        if (r.text[0] == text) {
            r.selected = true;
            ++count;
        } else if (r.text[0] < text) {
            r.selected = false;
        } else {
            break;
        }
    }
    return count;
}

bool CMDNListCtrl::PopSelectedRow(uint16_t stationPort, uint16_t* mdnPort, QString* number,
                                  int* state) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; });
    if (it == rows_.end())
        return false;
    // The mark goes before the station is checked, so a mark left on another station's row is used
    // up by this call, which then returns false. False therefore ends a caller's loop in both
    // cases.
    it->selected = false;
    if (uint16_t(it->text[0].toInt()) != stationPort)
        return false;
    // Each output pointer may be null when the caller does not need that value.
    if (mdnPort)
        *mdnPort = uint16_t(it->text[1].toInt());
    if (number)
        *number = it->text[2];
    if (state)
        *state = it->text[3].toInt();
    return true;
}

int CMDNListCtrl::CountIdleRows(uint16_t stationPort) const {
    const QString text = PortText(stationPort);
    const int first = FindStationRow(text);
    if (first < 0)
        return 0;
    int count = 0;
    for (size_t i = size_t(first); i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (r.text[0] > text)
            break;
        if (r.text[0] == text && mdnlist_detail::IsIdleState(r.text[3]))
            ++count;
    }
    return count;
}

bool CMDNListCtrl::HasNumber(uint16_t stationPort, const QString& number) const {
    const QString text = PortText(stationPort);
    const int first = FindStationRow(text);
    if (first < 0)
        return false;
    // Runs to the end instead of stopping at a greater port, so the answer does not depend on the
    // rows being sorted.
    for (size_t i = size_t(first); i < rows_.size(); ++i) {
        if (mdnlist_detail::SameText(rows_[i].text[0], text) &&
            mdnlist_detail::SameText(rows_[i].text[2], number))
            return true;
    }
    return false;
}

void CMDNListCtrl::SortRows() {
    // Rows with the same two ports keep the order they were added in, because the sort is stable.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        if (a.text[0] != b.text[0])
            return a.text[0] < b.text[0];
        return a.text[1] < b.text[1];
    });
}

bool CMDNListCtrl::HasMDNPort(uint16_t mdnPort) const {
    // Compares texts, so the row must hold the padded form: port 12 matches "00012" but not "12".
    // GetStateByMDNPort compares the numbers instead.
    const QString text = PortText(mdnPort);
    return std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.text[1] == text; });
}
