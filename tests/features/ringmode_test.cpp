// The own-status window's ring modes by family, the forward checks and the request's data.

#include "../stations/stationfixture.h"
#include "request_fixture.h"

#include "features/ringmode.h"

#include <gtest/gtest.h>

namespace {

TEST(RingMode, ModesAndCodesByFamily) {
    const auto ids = [](int family) {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : ringmode::ModesOf(family))
            out.emplace_back(m.id, m.code);
        return out;
    };
    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ids(1), (V{{1050, 0}, {1051, 1}, {1047, 2}, {1200, 3}}));
    EXPECT_EQ(ids(2), ids(1));
    EXPECT_EQ(ids(3), (V{{1050, 0}, {1051, 1}, {1198, 2}, {1199, 3}, {1200, 4}, {1346, 5}}));
    EXPECT_EQ(ringmode::IndexOfCode(1, 3), 3); // Auto Ring
    EXPECT_EQ(ringmode::IndexOfCode(3, 5), 5); // Lunch Time
    EXPECT_EQ(ringmode::IndexOfCode(1, 5), 0); // not a mode of the family: Day
}

TEST(RingMode, ForwardNeedsAnotherReachableStation) {
    stationtest::DocFixture f;
    f.doc.AddStation(1, 0, 0);
    f.doc.SetNumberText(1, "201");
    f.doc.SetStationStatusEx(1, 64, 0, 0);
    f.doc.AddStation(2, 0, 0);
    f.doc.SetNumberText(2, "202");
    f.doc.SetStationStatusEx(2, 65, 0, 0); // do not disturb
    f.doc.AddStation(3, 0, 0);
    f.doc.SetNumberText(3, "2000");
    const struct {
        const char* number;
        const char* key;
        const char* title;
    } cases[] = {
        {" 201 ", "", "#:title_warning"},
        {"", "#:warning_correct_fwd_stn", "#:title_warning"},
        {"999", "#:warning_correct_fwd_stn", "#:title_warning"},
        {"2000", "#:warning_correct_fwd_stn", "#:title_warning"}, // the console itself
        {"202", "#:error_msg_fwddeststn_dndstate", "#:title_error"},
    };
    for (const auto& c : cases) {
        QString title;
        EXPECT_EQ(ringmode::ForwardRefusal(c.number, f.doc, "2000", title), c.key) << c.number;
        EXPECT_EQ(title, c.title) << c.number;
    }
}

TEST(RingMode, RequestCarriesModeFlagAndPackedNumber) {
    EXPECT_EQ(ringmode::DataBytes(true, "201", false), QByteArray("\x01\x02\xA1", 3));
    // Forward off still carries the number; long identifiers take four bytes.
    EXPECT_EQ(ringmode::DataBytes(false, "201", true), QByteArray("\x00\x00\x00\x02\xA1", 5));
    EXPECT_EQ(ringmode::DataBytes(false, "", false), QByteArray(3, '\0'));

    reqtest::FakeContext context;
    ASSERT_TRUE(ringmode::Send(context, 5, true, "201"));
    ASSERT_EQ(context.link.sent.size(), 1u);
    // Set (10), Lunch Time (5), forward on, 201 packed four bits a digit.
    EXPECT_EQ(reqtest::ToHex(context.link.sent[0]), "49 07 00 07 12 34 10 05 01 02 A1");
}

} // namespace
