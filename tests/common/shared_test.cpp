/*
 * Checks the conversions of dial digits, decimal text and system type codes, mostly with tables of
 * inputs and expected results. Dial digits are packed four bits each, the last digit lowest. '0',
 * '*' and '#' become 0xA, 0xB and 0xC, which leaves a zero nibble free to mean that no digit
 * stands there.
 */
#include "common/shared.h"

#include <gtest/gtest.h>

TEST(DialDigits, PacksAndUnpacks) {
    struct Case {
        const char* text;
        uint32_t packed;
        const char* unpacked;
    };
    const Case cases[] = {
        {"12#", 0x12C, "12#"},
        {"0*5", 0xAB5, "0*5"},
        {" 123 ", 0x123, "123"},
        {"1 2", 0x102, "12"},                  // a blank leaves a zero nibble, dropped on unpacking
        {"123456789", 0x23456789, "23456789"}, // only the last eight digits survive
        {"abc", 0xABC, "0*#"},                 // typed letters count as '0', '*', '#'
        {"", 0, ""},
        {"   ", 0, ""},
        {"9000", 0x9AAA, "9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PackDialDigits(c.text), c.packed);
        EXPECT_EQ(UnpackDialDigits(c.packed), QString(c.unpacked));
    }
    // The zero nibble inside 0x1A0B is skipped just like the leading ones, and 0xD comes out as
    // its hexadecimal letter.
    EXPECT_EQ(UnpackDialDigits(0x1A0B), "10*");
    EXPECT_EQ(UnpackDialDigits(0xD1), "d1");
    EXPECT_EQ(UnpackDialDigits(0), "");
}

TEST(NumberText, StringToIntAcceptsOnlyPlainDecimals) {
    // Malformed text gives -1, while an empty text or a lone minus sign counts as 0.
    EXPECT_EQ(StringToInt("12a"), -1);
    EXPECT_EQ(StringToInt(" 12"), -1);
    EXPECT_EQ(StringToInt("1-2"), -1);
    EXPECT_EQ(StringToInt("-12"), -12);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt(""), 0);
    EXPECT_EQ(StringToInt("-"), 0);
    EXPECT_EQ(IntToString(-42), "-42");
}

TEST(SystemType, FamilyAndGenerationTable) {
    struct Case {
        int code, family, generation;
    };
    // Codes just beside the known ones, such as 15, 18 and 106, give 255 for both family and
    // generation.
    const Case cases[] = {{16, 3, 2},       {17, 3, 2},     {49, 3, 2},      {64, 1, 1},
                          {81, 3, 2},       {86, 1, 1},     {96, 3, 2},      {97, 1, 1},
                          {102, 1, 1},      {103, 2, 1},    {104, 2, 1},     {105, 1, 1},
                          {15, 255, 255},   {18, 255, 255}, {106, 255, 255}, {255, 255, 255},
                          {65535, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SystemFamilyOf(c.code), c.family);
        EXPECT_EQ(SystemGenerationOf(c.code), c.generation);
    }
    EXPECT_EQ(SystemModelName(103), "Quvex-ZQ 300 OFFICE");
}
