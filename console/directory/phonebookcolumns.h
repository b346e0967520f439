#pragma once
// The fifteen PhoneBook columns the phone book window lists and edits, in the list's column
// order (the entry panel's fields follow the same order), and the rows each tab shows.

#include <QString>

#include <array>

namespace phonebook {

enum ListColumn : int {
    kColStation = 0,
    kColFirstName = 1,
    kColLastName = 2,
    kColCompany = 3,
    kColHome = 4,
    kColMobile = 5,
    kColJob = 6,
    kColFax = 7,
    kColBusiness = 8,
    kColAddress = 9,
    kColEmail = 10,
    kColNickname = 11,
    kColSpeedNo = 12,
    kColMemo = 13,
    kColDepartment = 14,
    kListColumnCount = 15
};

inline constexpr std::array<const char*, kListColumnCount> kListFields{
    "STATION",     "FIRSTNAME", "LASTNAME", "COMPANY",      "HOUSEPHONE",
    "MOBILEPHONE", "JOB",       "FAX",      "COMPANYPHONE", "ADDRESS1",
    "EMAIL",       "NICKNAME",  "SPEEDNO",  "MEMO1",        "DEPARTMENT"};

// The PhoneBook column of a list column; empty for any other index.
QString ColumnName(int index);

enum Tab : int { kTabAll = 0, kTabInternal = 1, kTabExternal = 2, kTabSpeed = 3 };
// The rows of a tab: Internal those with a station (neither NULL nor empty text), External
// those without; empty (every row) for All and the speed tab.
QString TabCondition(int tab);

} // namespace phonebook

// One entry's fifteen values, in list column order.
using PhoneBookValues = std::array<QString, phonebook::kListColumnCount>;
