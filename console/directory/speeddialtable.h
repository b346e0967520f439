#pragma once
// The speed-dial table of the configured system type as the speed-dial window and the speed-bin
// transfer write it: one row per speed number of the PBX model, edited, emptied and filled from
// the PBX in place (a row is never added or removed here). Rows are reached by their speed
// number.
//
// CONO and COTYPE mean, for system types 103 and 104, the tenancy number and the toll-free flag
// ("ON"/"OFF"); for the others the CO line or group number and the line kind ("Co Line",
// "Co Group", "Net", "None").

#include <QString>
#include <QStringList>

#include <cstdint>

class IDirectoryHost;

namespace speeddial {

// The CO type code of the PBX's speed bins: other types 0 none, 1 CO line, 2 CO group, 3 net;
// types 103 and 104 1 toll free, 0 not.
QString CoTypeText(uint8_t code, uint16_t systemType);
QString CoNumberText(uint8_t code, uint16_t number, uint16_t systemType);
// The code of a COTYPE text (letter case ignored); a text none of the known ones is 0.
uint8_t CoTypeCode(const QString& text, uint16_t systemType);
// The CO type text of the window's choice 0 Co Line, 1 Co Group, 2 Net, 3 None (-1: none made).
QString CoTypeOfChoice(int choice);
// The choice of a COTYPE text (letter case ignored; empty is None); -1 for another text.
int ChoiceOfCoType(const QString& text);

// A dialled number as a speed bin carries it: every character but digits, letters, '#', '*',
// ',', '.' and ':' removed.
QString StripNumberFormatting(const QString& text);
// The characters of a (stripped) number the PBX's key codes cannot carry, in order, each once;
// empty when the whole number can be sent.
QString UnsendableChars(const QString& number);

} // namespace speeddial

// One row's texts as the window lists them.
struct SpeedEntry {
    QString speedNo;
    QString name;
    QString phoneNo;
    QString coNo;
    QString coType;
};

class CSpeedDialTable {
public:
    explicit CSpeedDialTable(IDirectoryHost& host) : host_(host) {}

    // The row of the speed number (its SPEEDNO exactly this text) takes the entry's name,
    // number, CO number and CO type; false when there is no such row. Throws db::Error.
    bool SaveEntry(const SpeedEntry& entry);
    // Empties the rows of these speed numbers (name, number and CO number empty, CO type "OFF"
    // for types 103 and 104, else "None"); a text that is not a speed number is refused and
    // returned in `refused`. The number of rows emptied. Throws db::Error.
    int ClearEntries(const QStringList& speedNumbers, QStringList* refused = nullptr);
    // A bin as the PBX sent it, into the row of its number (none is made). False when there is
    // no such row. Throws db::Error.
    bool UpdateSpeedRow(int speedNumber, const QString& name, const QString& phoneNumber,
                        uint8_t coType, uint16_t coNumber);

private:
    IDirectoryHost& host_;
};
