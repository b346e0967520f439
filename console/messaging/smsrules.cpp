/*
 * Computes text limits, message forms and dial numbers from the arguments alone. Each limit
 * function has a matching text function, and the two must agree on when the "number:" prefix is
 * added, or a text within the limit would outgrow its field. The SMS window's pair decides that by
 * model, the dialog's pair by family. The number functions either test characters against a fixed
 * set or rewrite the number.
 */
#include "messaging/smsrules.h"

#include <QRegularExpression>

#include <algorithm>

namespace smsrules {

namespace {

constexpr int kFullTextLimit = 100;
// The PBX's key-set text field where system-setting item 5 gives no other figure.
constexpr int kShortTextField = 48;

bool isPrefixedModel(uint8_t model) {
    return !IsPlainTextModel(model);
}

// Models 103 and 104 have the long field but still carry the prefix, so this is not the opposite
// of isPrefixedModel.
bool isLongTextModel(uint8_t model) {
    return IsPlainTextModel(model) || model == 103 || model == 104;
}

int prefixLength(const QString& consoleNumber) {
    return int(consoleNumber.size()) + 1; // "number:"
}

QString dropTrunkZero(QString national) {
    if (national.startsWith('0'))
        national.remove(0, 1);
    return national;
}

QString withoutSeparators(QString part) {
    part.remove('-');
    part.remove('(');
    part.remove(')');
    return part.trimmed();
}

} // namespace

bool IsPlainTextModel(uint8_t model) {
    switch (model) {
    case 64:
    case 65:
    case 84:
    case 85:
    case 86:
    case 97:
    case 105:
        return true;
    default:
        return false;
    }
}

KeysetLimit KeysetTextLimit(uint8_t model, int settingItem5, const QString& consoleNumber) {
    // With console number 201 the prefix takes 4 characters: model 103 gets 100 - 4 = 96, model 64
    // the full 100, and a model in neither list with item 5 at 0 gets 48 - 4 = 44.
    const int field = isLongTextModel(model) ? kFullTextLimit
                      : settingItem5 != 0    ? settingItem5
                                             : kShortTextField;
    const int limit = isPrefixedModel(model) ? field - prefixLength(consoleNumber) : field;
    // A small item 5 or a long console number can push the difference below zero; item 5 at 3 with
    // number 201 gives -1, which becomes 0.
    const int enforced = std::max(0, limit);
    return {enforced, enforced};
}

QString KeysetTextToSend(uint8_t model, const QString& consoleNumber, const QString& text) {
    return isPrefixedModel(model) ? QStringLiteral("%1:%2").arg(consoleNumber, text) : text;
}

KeysetLimit KeysetDialogLimit(uint8_t model, int family, int settingItem5,
                              const QString& consoleNumber) {
    // The plain-text models have no say here: model 64 on family 2 with item 5 at 0 gets 48, where
    // KeysetTextLimit gives it 100.
    const int field = (model == 103 || model == 104 || family == 1) ? kFullTextLimit
                      : settingItem5 != 0                           ? settingItem5
                                                                    : kShortTextField;
    const bool prefixed = family != 1 && family != 2;
    const int enforced = std::max(0, prefixed ? field - prefixLength(consoleNumber) : field);
    return {enforced, enforced};
}

QString KeysetDialogText(int family, const QString& consoleNumber, const QString& text) {
    if (family == 1 || family == 2)
        return text;
    return QStringLiteral("%1:%2").arg(consoleNumber, text);
}

bool ConsistsOf(const QString& text, const QString& allowed) {
    // An empty text passes, so IsMobileDialText accepts one too.
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

bool IsMobileDialText(const QString& text) {
    return ConsistsOf(text, QStringLiteral("1234567890*#-"));
}

QString KeepNumberChars(const QString& text) {
    static const QString kKept = QStringLiteral("1234567890#-+() ");
    QString out;
    for (QChar c : text)
        if (kKept.contains(c))
            out += c;
    return out;
}

bool CheckNumberChars(const QString& text, int mode) {
    static const QString kTable = QStringLiteral("1234567890#*-");
    // The count cuts the table from the left, so its order matters: 10 characters are the digits,
    // 12 add "#" and "*", 13 add "-".
    const int count = mode == 1 ? 12 : mode == 2 ? 13 : 10;
    return ConsistsOf(text, kTable.left(count));
}

QString PstnNumberToSend(const QString& number, const QString& countryCode) {
    if (!number.startsWith('+'))
        return number;
    QString digits = number;
    digits.remove('+');
    // The code goes only when something follows it: with code 358, "+35840123" becomes "40123",
    // while "+358" becomes "358".
    if (!countryCode.isEmpty() && digits.startsWith(countryCode) &&
        digits.size() > countryCode.size())
        digits.remove(0, countryCode.size());
    return digits;
}

QString ComposeMobileNumber(const QString& number, const QString& countryCode,
                            const std::function<QString(const QString&)>& nationCode) {
    static const QRegularExpression kBlanks(QStringLiteral("[ \\n]+"));
    const QStringList words = number.trimmed().split(kBlanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString subscriber = withoutSeparators(words.last());
    // A whole international number in one word goes as it is written.
    if (words.size() == 1 && subscriber.startsWith('+'))
        return QStringLiteral("+") + QString(subscriber).remove('+');

    // A country part is written "+code", as digits, or as a country's name (its dialling code).
    auto countryOf = [&](const QString& word) {
        if (word.contains('+'))
            return QString(word).remove('+').trimmed();
        if (nationCode)
            if (QString code = nationCode(word); !code.isEmpty())
                return code;
        // A word that is neither a code, a known name nor digits yields nothing, and the console's
        // code then takes its place.
        return ConsistsOf(word, QStringLiteral("1234567890")) ? word : QString();
    };
    QString country;
    QString area;
    if (words.size() >= 2) {
        const QString before = words[words.size() - 2];
        // Only with exactly two words can the word before the subscriber be the country. "358
        // 401234" has no "+", so 358 is taken as the area unless the lookup knows it.
        const bool isCountry = words.size() == 2 && (before.contains('+') ||
                                                     (nationCode && !nationCode(before).isEmpty()));
        if (isCountry) {
            country = countryOf(before);
        } else {
            area = withoutSeparators(before);
            if (words.size() >= 3)
                country = countryOf(words[words.size() - 3]);
        }
    }
    if (country.isEmpty())
        country = countryCode;
    // The zero is dropped after joining, so only the very first one goes, from the area if there
    // is one. "+358 040 123456" gives "+35840123456".
    return QStringLiteral("+") + country + dropTrunkZero(area + subscriber);
}

} // namespace smsrules
