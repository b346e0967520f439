#pragma once
// The MDN table of the long-id systems: which station port carries which further directory
// number (MDN), with the MDN's own port, number and state. Rows hold the texts a report list
// would show; the zero-padded port texts make text order equal numeric order. The operations
// that start from a station's first row rely on the rows being sorted (SortRows).

#include <QString>

#include <cstdint>
#include <vector>

class CMDNListCtrl {
public:
    void AddRow(uint16_t stationPort, uint16_t mdnPort, const QString& number, uint8_t state);
    void AddRowText(const QString& stationPort, const QString& mdnPort, const QString& number,
                    const QString& state);
    void SetStateByMDNPort(uint16_t mdnPort, uint8_t state);
    void SetStateText(const QString& mdnPort, const QString& state);
    void DeleteRow(uint16_t stationPort, uint16_t mdnPort, const QString& number);
    void DeleteRowText(QString stationPort, QString mdnPort, QString number);
    void DeleteAllRows() { rows_.clear(); }

    QString GetNumberByMDNPort(uint16_t mdnPort) const;
    uint8_t GetStateByMDNPort(uint16_t mdnPort) const;
    uint8_t GetStateByNumber(const QString& number) const;
    // Some row is of this MDN port.
    bool HasMDNPort(uint16_t mdnPort) const;

    // Selects the rows of one station (counted) and deselects any before them; PopSelectedRow
    // then hands them out one by one.
    int SelectStationRows(uint16_t stationPort);
    bool PopSelectedRow(uint16_t stationPort, uint16_t* mdnPort, QString* number, int* state);

    int CountIdleRows(uint16_t stationPort) const;
    bool HasNumber(uint16_t stationPort, const QString& number) const;
    void SortRows();

    int GetItemCount() const { return int(rows_.size()); }
    QString GetItemText(int row, int column) const { return rows_[size_t(row)].text[column]; }

    static QString PortText(uint16_t port) { return QString::asprintf("%05d", port); }

private:
    struct Row {
        QString text[4]; // StnPortNo, MDNPortNo, MDNNumber, State
        bool selected = false;
    };
    // First row whose station-port text equals `text` (the list's exact, case-blind search).
    int FindStationRow(const QString& text) const;

    std::vector<Row> rows_;
};
