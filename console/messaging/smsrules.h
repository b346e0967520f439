#pragma once
// The rules of the SMS texts and numbers: how long a key-set text may be and what is sent, how a
// mobile number is composed for the relay, which characters a PSTN number may hold and how a
// "+" number loses its country code. Pure functions, no state.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace smsrules {

// The longest text a mobile message carries.
inline constexpr int kMobileTextLimit = 162;
// Most stations one key-set message goes to.
inline constexpr int kMaxKeysetPorts = 100;
// The PSTN message text when the PBX gives no limit, and the number edits' limit.
inline constexpr int kPstnTextLimit = 160;
inline constexpr int kPstnNumberLimit = 25;

// True for the PBX models whose key-set texts go without the console number in front (and whose
// stored messages are kept by index).
bool IsPlainTextModel(uint8_t model);

struct KeysetLimit {
    int enforced = 0; // the longest text the operator may type
    int shown = 0;    // the figure the warning names
};

// The key-set text limit of the SMS window by the PBX model, system-setting item 5 and the
// console number in use. The limit shown is the one enforced: where the console number, a
// colon and the text share the PBX's 48 characters, 48 minus the prefix is both.
KeysetLimit KeysetTextLimit(uint8_t model, int settingItem5, const QString& consoleNumber);
// The text the SMS window sends: plain for the plain-text models, else "number:text".
QString KeysetTextToSend(uint8_t model, const QString& consoleNumber, const QString& text);

// The key-set dialog's text limit (the configured system's family decides the plain form).
KeysetLimit KeysetDialogLimit(uint8_t model, int family, int settingItem5,
                              const QString& consoleNumber);
// The key-set dialog's text: plain on families 1 and 2, else "number:text".
QString KeysetDialogText(int family, const QString& consoleNumber, const QString& text);

// Only characters of `allowed`.
bool ConsistsOf(const QString& text, const QString& allowed);
// The dial text taken as a mobile number as it stands (digits, "*", "#", "-").
bool IsMobileDialText(const QString& text);
// The recipients' number characters: only these count when two numbers are compared.
QString KeepNumberChars(const QString& text);

// The PSTN number check: mode 1 digits, "#" and "*"; mode 2 also "-"; any other digits only. An
// empty text passes.
bool CheckNumberChars(const QString& text, int mode);

// The number a PSTN message goes to: a "+" number loses its "+" and, when what follows really
// begins with the console's country code, that code; anything else goes unchanged.
QString PstnNumberToSend(const QString& number, const QString& countryCode);

// The number a mobile message goes to, "+", country code, area code without its trunk zero,
// subscriber number. The words are taken from the end: the last is the subscriber part; the one
// before it the area part unless it holds "+" (then it is the country part) or names a country
// (`nationCode` gives the dialling code of a country name, empty when the word names none); the
// one before that the country part. Without a country part the console's country code is used.
// A country name never reaches the number: its dialling code does, or the console's code.
QString ComposeMobileNumber(const QString& number, const QString& countryCode,
                            const std::function<QString(const QString&)>& nationCode = {});

} // namespace smsrules
