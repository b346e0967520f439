#pragma once
// Who does a number or a name belong to? The phone-book and speed-dial look-ups every window
// that shows a caller, a station or a recipient asks, answered with a ContactInfo filled from
// the first matching row. Each call opens its own recordsets and keeps nothing between calls.
//
// A look-up that cannot reach the database (not open, locked, damaged) finds nothing and
// leaves a warning in the log: callers expect false, and a ring must never end the program or
// raise a box.

#include "directory/contactinfo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class CPhoneBookDoc;
class IDirectoryHost;

// Look-up codes: the phone-book field a text is looked up in (also the values of the four
// search-order settings).
namespace lookup {
inline constexpr int kStation = 0;
inline constexpr int kFirstName = 1;
inline constexpr int kLastName = 2;
inline constexpr int kName = 3; // first or last name
inline constexpr int kCompany = 4;
inline constexpr int kJob = 5;
inline constexpr int kMemo = 6;
inline constexpr int kNickname = 7;
inline constexpr int kSpeedNo = 8; // the speed-dial table in the number look-up
inline constexpr int kAddress = 9;
inline constexpr int kCompanyPhone = 12;
inline constexpr int kDepartment = 13;
inline constexpr int kEmail = 14;
inline constexpr int kFax = 15;
inline constexpr int kHomePhone = 16;
inline constexpr int kMobilePhone = 17;
inline constexpr int kNotFound = 20; // result of the text search only
// The phone column of codes 12, 16 and 17; null for any other code.
const char* NumberColumn(int code);
} // namespace lookup

// The look-ups the call queue, the station model and the other windows call (the main frame
// passes them on).
class IContactLookup {
public:
    virtual ~IContactLookup() = default;
    // Finds `text` in the field of `code` (exact: equality; else as the code's table says).
    virtual bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) = 0;
    // Finds the number in the business, home and mobile phone columns, then the speed-dial
    // table; `foundCode` (12, 16, 17 or 8) is set only when found.
    virtual bool LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode,
                                     int exact, const QString& country, const QString& area) = 0;
};

// The characters 0-9 of a text, in their order.
QString KeepDigits(const QString& text);

class CPhoneBookLookup : public IContactLookup {
public:
    // `nations` may be null (no nation table: no bare country name is recognised).
    CPhoneBookLookup(IDirectoryHost& host, const CPhoneBookDoc* nations)
        : host_(host), nations_(nations) {}
    void SetNations(const CPhoneBookDoc* nations) { nations_ = nations; }

    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) override;
    // The entries of many station numbers, each as LookupPhoneBook(kStation, number, info, 1)
    // finds it (none for a number it does not find), in one read of the file with one
    // prepared statement. Only what a station keeps is filled: the station, the names, the
    // company, the department, the business and mobile phones.
    std::vector<std::optional<ContactInfo>> LookupStations(const QStringList& numbers);
    // Tries the codes 3, 1, 2, the four search-order settings, then 8, 15, 4, 5, 6, 7, 9, 13, 14;
    // `foundCode` is the code that found the text, or 20.
    bool SearchPhoneBookText(const QString& text, ContactInfo* info, int* foundCode, int exact);
    // Codes 12, 16, 17: the number in one phone column, in its 25 spellings; only exact == 1
    // compares whole texts, any other value looks for them inside the column. Code 8: the
    // speed-dial table.
    bool LookupPhoneNumber(int code, const QString& number, ContactInfo* info, int exact,
                           const QString& country, const QString& area);
    bool LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode, int exact,
                             const QString& country, const QString& area) override;
    // The first speed-dial row (by speed number) whose PHONENO is the number.
    bool LookupSpeedNumber(const QString& number, ContactInfo* info);

    // Splits a stored number such as "+44 (20) 5551234" into country, area and local part.
    void SplitPhoneNumber(const QString& text, QString* country, QString* area,
                          QString* local) const;
    // Do the typed digits denote the stored number?
    bool MatchesStoredNumber(const QString& typed, const QString& stored) const;

    // The 25 spellings of a trimmed number: 16 by mask, 9 from the country and area codes
    // given (c, a) and configured (C, A).
    static std::array<QString, 25> NumberVariants(const QString& number, const QString& c,
                                                  const QString& a, const QString& ownCountry,
                                                  const QString& ownArea);

private:
    IDirectoryHost& host_;
    const CPhoneBookDoc* nations_;
};
