#pragma once
// Turns a phone number as the phone book writes it ("+82 (31) 12-34") into the digits the
// console dials: the last word is the local number, the one before it the area, the one before
// that the country; the console's own country and area are left out, a foreign country gets the
// international access code in front. Only digits, "*" and "#" are dialled.

#include <QString>

// The dialing-code tests of the phone book.
class IDialCodes {
public:
    virtual ~IDialCodes() = default;
    // The text is a country name of the nation table.
    virtual bool IsNationEntry(const QString& text) const = 0;
    // The text is the console's own country code / area code.
    virtual bool IsCountryCode(const QString& text) const = 0;
    virtual bool IsAreaCode(const QString& text) const = 0;
};

struct ComposedNumber {
    QString raw;     // the text as given
    QString country; // the parts as read
    QString area;
    QString local;
    QString composed; // country, area and local number as they will be dialled, with blanks
    QString digits;   // what is dialled
};

ComposedNumber ComposeDialNumber(const QString& text, const IDialCodes& codes,
                                 const QString& internationalCode);
// Only the characters 0 to 9, "*" and "#", in their order.
QString FilterDialChars(const QString& text);
