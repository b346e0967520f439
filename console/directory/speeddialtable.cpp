/*
 * Translates CO types and numbers between the PBX's codes, the texts kept in the table and the
 * window's choice index, and updates the table's rows. The speeddial helpers work on values alone,
 * while the CSpeedDialTable methods take the database from the host, let tableOf pick the table,
 * and derive their results from the row counts of their UPDATEs. Where COTYPE and CONO change
 * meaning with the system type, the code branches on IsLongIdSystem.
 */
#include "directory/speeddialtable.h"

#include "common/framesettings.h"
#include "common/shared.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/directorysets.h"
#include "directory/qvnschema.h"

#include <array>

namespace speeddialtable_detail {

// The order is a contract: an index here is the window's choice, and CoTypeCode adds 1 to it to
// get the PBX code. ChoiceOfCoType also relies on "None" standing at index 3.
constexpr std::array<const char*, 4> kCoTypes{"Co Line", "Co Group", "Net", "None"};

// The speed-dial table of the configured type (a table that comes with the file is made when
// it is missing).
QString tableOf(IDirectoryHost& host, db::Database& db) {
    // The type is read afresh on each call, so a changed configuration takes effect with the next
    // write.
    const uint16_t type = host.FrameSettings().systemType;
    qvn::EnsureShippedSpeedTable(db, type);
    // A table name can't be bound as a parameter, so it is quoted here before the callers splice
    // it into their SQL.
    return db::quoteIdentifier(qvn::SpeedTableName(type));
}

} // namespace speeddialtable_detail

using namespace speeddialtable_detail;

namespace speeddial {

QString CoTypeText(uint8_t code, uint16_t systemType) {
    // Long-identifier systems store a flag; a code other than 0 or 1 gives an empty text there,
    // not "OFF".
    if (IsLongIdSystem(systemType))
        return code == 1 ? "ON" : (code == 0 ? "OFF" : "");
    switch (code) {
    case 1:
        return "Co Line";
    case 2:
        return "Co Group";
    case 3:
        return "Net";
    default:
        return "None";
    }
}

// On long-identifier systems the number alone decides, and 0 gives an empty text. On the others
// the code decides: code 1 with number 0 gives "0", code 0 gives an empty text whatever the
// number.
QString CoNumberText(uint8_t code, uint16_t number, uint16_t systemType) {
    if (IsLongIdSystem(systemType))
        return number == 0 ? QString() : QString::number(number);
    return code == 0 ? QString() : QString::number(number);
}

uint8_t CoTypeCode(const QString& text, uint16_t systemType) {
    if (IsLongIdSystem(systemType))
        return text.compare("ON", Qt::CaseInsensitive) == 0 ? 1 : 0;
    const int choice = ChoiceOfCoType(text);
    // Co Line 1, Co Group 2, Net 3; None, empty and any other text 0.
    return choice >= 0 && choice <= 2 ? uint8_t(choice + 1) : 0;
}

QString CoTypeOfChoice(int choice) {
    return choice >= 0 && choice < int(kCoTypes.size()) ? QString(kCoTypes[size_t(choice)])
                                                        : QString();
}

int ChoiceOfCoType(const QString& text) {
    if (text.isEmpty())
        return 3;
    for (size_t i = 0; i < kCoTypes.size(); ++i)
        if (text.compare(kCoTypes[i], Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString StripNumberFormatting(const QString& text) {
    QString out;
    // Example: "(02) 555-0100" becomes "025550100". isDigit and isLetter follow Unicode, so
    // letters outside ASCII stay in and are left for UnsendableChars to judge.
    for (QChar c : text)
        if (c.isDigit() || c.isLetter() || c == '#' || c == '*' || c == ',' || c == '.' || c == ':')
            out += c;
    return out;
}

QString UnsendableChars(const QString& number) {
    QString out;
    // A key code of 0 marks a character as unsendable; the contains test keeps repeats out of the
    // result.
    for (QChar c : number)
        if (CharToKeyCode(c) == 0 && !out.contains(c))
            out += c;
    return out;
}

} // namespace speeddial

bool CSpeedDialTable::SaveEntry(const SpeedEntry& e) {
    db::Database& db = RequireQvnDatabase(host_);
    const QString table = tableOf(host_, db);
    // The inner SELECT pins the update to one row, the lowest rowid, even if several rows hold the
    // same number. COLLATE BINARY makes the match exact whatever collation the column has. SPEEDNO
    // is set to the value it was found by, so the key doesn't change.
    return db.execute(QString("UPDATE %1 SET SPEEDNO = ?, SPEEDNAME = ?, PHONENO = ?, CONO = ?, "
                              "COTYPE = ? WHERE rowid = (SELECT rowid FROM %1 WHERE SPEEDNO = ? "
                              "COLLATE BINARY ORDER BY rowid LIMIT 1)")
                          .arg(table),
                      {e.speedNo, e.name, e.phoneNo, e.coNo, e.coType, e.speedNo}) > 0;
}

int CSpeedDialTable::ClearEntries(const QStringList& speedNumbers, QStringList* refused) {
    db::Database& db = RequireQvnDatabase(host_);
    const QString table = tableOf(host_, db);
    // These are the texts CoTypeText gives for code 0, so an emptied row reads back as 0 through
    // CoTypeCode.
    const QString coType = IsLongIdSystem(host_.FrameSettings().systemType) ? "OFF" : "None";
    const QString sql = QString("UPDATE %1 SET SPEEDNAME = '', PHONENO = '', CONO = '', "
                                "COTYPE = ? WHERE SPEEDNO = ?")
                            .arg(table);
    db::Transaction t(db);
    int cleared = 0;
    for (const QString& number : speedNumbers) {
        // A refused text is skipped without ending the loop, so the other numbers are still
        // emptied. A valid number that matches no row is not refused; it just adds nothing to the
        // count.
        if (StringToInt(number) < 0) {
            if (refused)
                refused->append(number);
            continue;
        }
        cleared += int(db.execute(sql, {coType, number}));
    }
    t.commit();
    return cleared;
}

bool CSpeedDialTable::UpdateSpeedRow(int speedNumber, const QString& name,
                                     const QString& phoneNumber, uint8_t coType,
                                     uint16_t coNumber) {
    db::Database& db = RequireQvnDatabase(host_);
    const uint16_t type = host_.FrameSettings().systemType;
    const QString table = tableOf(host_, db);
    // The codes are turned into table texts with the same system type, so COTYPE and CONO agree in
    // meaning.
    return db.execute(QString("UPDATE %1 SET SPEEDNAME = ?, COTYPE = ?, CONO = ?, PHONENO = ? "
                              "WHERE SPEEDNO = ?")
                          .arg(table),
                      {name, speeddial::CoTypeText(coType, type),
                       speeddial::CoNumberText(coType, coNumber, type), phoneNumber,
                       IntToString(speedNumber)}) > 0;
}
