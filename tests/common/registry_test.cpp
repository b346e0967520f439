/*
 * Checks how arrays of 32-bit words are kept as binary registry values: first the byte conversion
 * alone in both directions, then writing and reading through an opened CRegistry. The settings
 * profile is the store behind the key, so a test can plant a value through settings::Profile and
 * read it back through CRegistry.
 */
#include "common/registry.h"
#include "settings/profile.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace registry_test {
const QString kSettingsKey = QString(kProfileKeyPath) + "\\Settings";

TEST(Registry, WordArrayFormat) {
    const auto bytes = CRegistry::SerializeWords({1, 2, 0xA0B0C0D0});
    // Two bytes of count, then four bytes for each word, low byte first: 2 + 3 * 4 = 14, and the
    // third word starts at byte 10.
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[10], 0xD0);
    EXPECT_EQ(bytes[13], 0xA0);

    // 0xFFFF is the largest count that the two leading bytes can hold.
    std::vector<uint32_t> big(0xFFFF, 7);
    const auto bigBytes = CRegistry::SerializeWords(big);
    EXPECT_EQ(bigBytes.size(), 2u + 4u + 4u * 0xFFFF);
    std::vector<uint32_t> back;
    ASSERT_TRUE(CRegistry::DeserializeWords(bigBytes, back));
    EXPECT_EQ(back, big);

    // A value shorter than its count announces is refused, never read past.
    std::vector<uint8_t> damaged{5, 0, 1, 2, 3, 4};
    // A count of 5 needs 22 bytes, and 6 are there.
    EXPECT_FALSE(CRegistry::DeserializeWords(damaged, back));
    EXPECT_FALSE(CRegistry::DeserializeWords({0xFF, 0xFF, 1}, back));
}

TEST(Registry, ReadsAndWritesTheProfile) {
    testenv::resetProfile();
    CRegistry reg;
    ASSERT_TRUE(reg.Open(RegRoot::CurrentUser, kSettingsKey));
    EXPECT_FALSE(reg.ValueExists("Keyboard"));
    ASSERT_TRUE(reg.WriteWordArray("Keyboard", {0x0001FFFF, 42, 43}));
    EXPECT_EQ(reg.lastType(), CRegistry::kTypeBinary);
    EXPECT_EQ(reg.lastSize(), 14);
    EXPECT_TRUE(reg.ValueExists("Keyboard"));
    std::vector<uint32_t> words;
    ASSERT_TRUE(reg.ReadWordArray("Keyboard", words));
    EXPECT_EQ(words, (std::vector<uint32_t>{0x0001FFFF, 42, 43}));

    // A text value of the same name reads successfully as an empty array.
    settings::Profile::instance().setString("Settings", "Text", "hello");
    // The old element shows that a successful read also empties the array.
    words = {1};
    EXPECT_TRUE(reg.ReadWordArray("Text", words));
    EXPECT_TRUE(words.empty());

    // A value larger than 4096 bytes fails.
    settings::Profile::instance().setBinary("Settings", "Big", QByteArray(5000, '\0'));
    EXPECT_FALSE(reg.ReadWordArray("Big", words));
}

TEST(Registry, KeysOutsideTheProgramBranchDoNotOpen) {
    CRegistry reg;
    EXPECT_FALSE(reg.Open(RegRoot::CurrentUser, "Software\\Other\\Thing"));
    std::vector<uint32_t> words;
    EXPECT_FALSE(reg.ReadWordArray("Keyboard", words));
    EXPECT_FALSE(reg.WriteWordArray("Keyboard", words));
}

} // namespace registry_test
