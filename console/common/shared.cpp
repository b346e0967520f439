/*
 * Converts between compact codes and their texts: dial strings packed into 32 bits, decimal
 * numbers, system type codes and dial key codes. Nothing is kept between calls, and input that
 * can't be converted shows in the result, as -1, kNoSystem or an empty text, so callers have to
 * test for it. The system look-ups share one constant table, and the two key code functions share
 * one string.
 */
#include "common/shared.h"

#include <array>

// Any other character adds nothing but still takes its four bits, leaving a zero nibble that
// UnpackDialDigits skips. For example "10#" becomes "1AC" and packs to 0x1AC.
uint32_t PackDialDigits(QString text) {
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    text.replace('0', 'A').replace('*', 'B').replace('#', 'C');
    text = text.toUpper();
    uint32_t value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= '1' && c <= '9')
            value += static_cast<uint32_t>(c.unicode() - '0');
        else if (c == 'A')
            value += 10;
        else if (c == 'B')
            value += 11;
        else if (c == 'C')
            value += 12;
        // No shift follows the last character, so it stays in the lowest nibble; a ninth character
        // pushes the first out of the 32 bits.
        if (i + 1 < text.size())
            value <<= 4;
    }
    return value;
}

QString UnpackDialDigits(uint32_t value) {
    if (value == 0)
        return {};
    QString hex = QString::number(value, 16);
    // Zero nibbles go first, because the next line makes new '0' characters that must stay: "1ac"
    // becomes "10#".
    hex.remove('0');
    hex.replace('a', '0').replace('b', '*').replace('c', '#');
    return hex.trimmed();
}

QString IntToString(int32_t value) {
    return QString::number(value);
}

int32_t StringToInt(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (i == 0 && (c == '-' || c == '+'))
            continue;
        return -1;
    }
    // Standard conversion: digits after an optional sign; the empty text and a lone sign are 0.
    int64_t value = 0;
    const bool negative = text.startsWith('-');
    for (QChar c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c.unicode() - '0');
            if (value > INT32_MAX)
                value = int64_t(INT32_MAX) + 1; // saturate; the cast below wraps as atoi would
        }
    }
    if (negative)
        value = -value;
    // A saturated 2147483648 is cut to INT32_MAX here, while its negative is INT32_MIN itself and
    // goes on to the cast.
    if (value > INT32_MAX || value < INT32_MIN)
        return negative ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>(value);
}

namespace {

struct Model {
    uint16_t code;
    int family;
    int generation;
    const char* name;
};

constexpr std::array kModels{
    Model{16, 3, 2, "NRV-300 OFFICE"},       Model{17, 3, 2, "NRV-300 HOTEL"},
    Model{32, 3, 2, "NRV-100 OFFICE"},       Model{33, 3, 2, "NRV-100 HOTEL"},
    Model{48, 3, 2, "NRV-300E OFFICE"},      Model{49, 3, 2, "NRV-300E HOTEL"},
    Model{64, 1, 1, "Quvex-300 OFFICE"},     Model{65, 1, 1, "Quvex-100 OFFICE"},
    Model{80, 3, 2, "NRV-20 OFFICE"},        Model{81, 3, 2, "TAMSA SOHO"},
    Model{82, 3, 2, "NRV-60 OFFICE"},        Model{83, 3, 2, "NRV-20 HOTEL"},
    Model{84, 1, 1, "Quvex-600 OFFICE"},     Model{85, 1, 1, "Quvex-50A OFFICE"},
    Model{86, 1, 1, "Quvex-50B OFFICE"},     Model{96, 3, 2, "TAMSA SOHO IP"},
    Model{97, 1, 1, "Quvex-1200 OFFICE"},    Model{98, 1, 1, "Quvex-50A HOTEL"},
    Model{99, 1, 1, "Quvex-50B HOTEL"},      Model{100, 1, 1, "Quvex-100 HOTEL"},
    Model{101, 1, 1, "Quvex-300 HOTEL"},     Model{102, 1, 1, "Quvex-600 HOTEL"},
    Model{103, 2, 1, "Quvex-ZQ 300 OFFICE"}, Model{104, 2, 1, "Quvex-ZQ 100 OFFICE"},
    Model{105, 1, 1, "Quvex-1200 HOTEL"},
};

// Codes without a row, such as 66, give null, which the callers turn into kNoSystem or an empty
// text.
const Model* findModel(uint16_t code) {
    for (const Model& m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

} // namespace

int SystemFamilyOf(uint16_t code) {
    const Model* m = findModel(code);
    return m ? m->family : kNoSystem;
}

int SystemGenerationOf(uint16_t code) {
    const Model* m = findModel(code);
    return m ? m->generation : kNoSystem;
}

QString SystemModelName(uint16_t code) {
    const Model* m = findModel(code);
    return m ? QString::fromLatin1(m->name) : QString();
}

namespace {
constexpr char kDialKeyChars[] = "1234567890*#PSF"; // key code n is kDialKeyChars[n - 1]
}

QChar KeyCodeToChar(int code, QChar fallback) {
    if (code < 1 || code > 15)
        return fallback;
    return QChar::fromLatin1(kDialKeyChars[code - 1]);
}

int CharToKeyCode(QChar ch) {
    // The bound of 15 leaves out the string's closing zero, so a null character gives 0 and not
    // 16.
    for (int i = 0; i < 15; ++i)
        if (ch == QChar::fromLatin1(kDialKeyChars[i]))
            return i + 1;
    return 0;
}

// Bits above the low byte are ignored: 0x35 gives 3, 0x100 gives 0.
int NibbleClass(int value) {
    return ((value & 0xF0) ? 2 : 0) | ((value & 0x0F) ? 1 : 0);
}
