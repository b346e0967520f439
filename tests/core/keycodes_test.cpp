/*
 * Checks that dial characters and their codes map onto each other both ways, and how a low byte's
 * nibbles are classed.
 */
#include "common/shared.h"

#include <gtest/gtest.h>

TEST(DialKeyCodes, CharactersAndCodes) {
    const QString chars = "1234567890*#PSF";
    for (int code = 1; code <= 15; ++code) {
        EXPECT_EQ(KeyCodeToChar(code, '?'), chars[code - 1]);
        EXPECT_EQ(CharToKeyCode(chars[code - 1]), code);
    }
    EXPECT_EQ(KeyCodeToChar(0, '-'), QChar('-'));
    EXPECT_EQ(KeyCodeToChar(16, '-'), QChar('-'));
    EXPECT_EQ(CharToKeyCode('p'), 0);
    EXPECT_EQ(CharToKeyCode('A'), 0);
}

TEST(DialKeyCodes, NibbleClassOfTheLowByte) {
    // Here a nonzero low nibble counts 1 and a nonzero high nibble 2, so 0x11 gives 3.
    EXPECT_EQ(NibbleClass(0x00), 0);
    EXPECT_EQ(NibbleClass(0x01), 1);
    EXPECT_EQ(NibbleClass(0x10), 2);
    EXPECT_EQ(NibbleClass(0x11), 3);
    EXPECT_EQ(NibbleClass(0x100), 0); // above the low byte: nothing
}
