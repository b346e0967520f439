#pragma once
// One phone-book entry as the windows that show a caller see it: 17 texts, all empty when made,
// filled by a phone-book look-up or from a speed-dial row.

#include <QString>

namespace db {
class Recordset;
}

struct ContactInfo {
    QString station;      // STATION
    QString firstName;    // FIRSTNAME (a speed-dial row's SPEEDNAME)
    QString lastName;     // LASTNAME
    QString company;      // COMPANY
    QString job;          // JOB
    QString memo;         // MEMO1
    QString nickname;     // NICKNAME
    QString speedNo;      // SPEEDNO
    QString address;      // ADDRESS1
    QString companyPhone; // COMPANYPHONE (a speed-dial row's PHONENO)
    QString department;   // DEPARTMENT
    QString email;        // EMAIL
    QString fax;          // FAX
    QString homePhone;    // HOUSEPHONE
    QString mobilePhone;  // MOBILEPHONE
    QString scheduleDate; // SCHEDULEDATE
    QString scheduleMemo; // SCHEDULEMEMO

    bool operator==(const ContactInfo&) const = default;
};

// Copies the phone-book row the recordset stands on into the record, or with `clear` empties
// all 17 texts. Throws db::Error when the recordset has no current row.
void FillContactInfo(const db::Recordset& rs, ContactInfo* info, bool clear);
// The same from a speed-dial row: first name = SPEEDNAME, speed number = SPEEDNO, business
// phone = PHONENO, every other text empty.
void FillContactInfoFromSpeed(const db::Recordset& rs, ContactInfo* info, bool clear);
