/*
 * Copies the recordset's current row column by column into a contact record; the speed-dial
 * variant maps three columns and leaves the other texts empty.
 */
#include "directory/contactinfo.h"

#include "db/recordset.h"

void FillContactInfo(const db::Recordset& rs, ContactInfo* info, bool clear) {
    // Clearing returns before the recordset is read, so it works without a current row.
    if (clear) {
        *info = ContactInfo{};
        return;
    }
    info->station = rs.text("STATION");
    info->firstName = rs.text("FIRSTNAME");
    info->lastName = rs.text("LASTNAME");
    info->company = rs.text("COMPANY");
    info->job = rs.text("JOB");
    info->memo = rs.text("MEMO1");
    info->nickname = rs.text("NICKNAME");
    info->speedNo = rs.text("SPEEDNO");
    info->address = rs.text("ADDRESS1");
    info->companyPhone = rs.text("COMPANYPHONE");
    info->department = rs.text("DEPARTMENT");
    info->email = rs.text("EMAIL");
    info->fax = rs.text("FAX");
    info->homePhone = rs.text("HOUSEPHONE");
    info->mobilePhone = rs.text("MOBILEPHONE");
    info->scheduleDate = rs.text("SCHEDULEDATE");
    info->scheduleMemo = rs.text("SCHEDULEMEMO");
}

void FillContactInfoFromSpeed(const db::Recordset& rs, ContactInfo* info, bool clear) {
    // The row is read into a local record first, so a throwing read leaves the caller's record as
    // it was, and no text of an earlier contact survives a successful one.
    ContactInfo filled;
    if (!clear) {
        filled.firstName = rs.text("SPEEDNAME");
        filled.speedNo = rs.text("SPEEDNO");
        filled.companyPhone = rs.text("PHONENO");
    }
    *info = filled;
}
