#pragma once
// Small functions used all over the console: packed dial digits, number texts and the system
// type classifiers.

#include <QString>

#include <cstdint>

// A dial string packed four bits per character, first character in the highest used nibble:
// '1'..'9' as 1..9, '0' as 0xA, '*' as 0xB, '#' as 0xC. Only the last eight characters fit.
uint32_t PackDialDigits(QString text);
// The text of a packed value; zero nibbles are skipped, 13..15 show as 'd', 'e', 'f'.
QString UnpackDialDigits(uint32_t value);

QString IntToString(int32_t value);
// The value of a plain decimal text (optional leading sign), or -1 when it is not one.
int32_t StringToInt(const QString& text);

// The PBX model classes of a system type code. Family 1: Quvex (except ZQ), 2: Quvex-ZQ,
// 3: NRV and small-office systems; generation 1: Quvex, 2: NRV. 255: no valid system type.
constexpr int kNoSystem = 255;
int SystemFamilyOf(uint16_t code);
int SystemGenerationOf(uint16_t code);
// The model name the option dialog lists for a code, or an empty text.
QString SystemModelName(uint16_t code);
// Types 103 and 104 carry the console identifier as four bytes.
inline bool IsLongIdSystem(uint16_t code) {
    return code == 103 || code == 104;
}

// Dial key codes 1 to 15 of the characters '1'..'9', '0', '*', '#', 'P', 'S', 'F'.
// KeyCodeToChar gives `fallback` for 0 and codes above 15; CharToKeyCode gives 0 for any
// other character.
QChar KeyCodeToChar(int code, QChar fallback);
int CharToKeyCode(QChar ch);
// Which nibbles of a value's low byte are set: 0 neither, 1 the low one only, 2 the high one
// only, 3 both.
int NibbleClass(int value);
