// The relay request's format and the server's client list.
#include "relkan/clientfilter.h"
#include "relkan/relayrequest.h"

#include <gtest/gtest.h>

namespace relayrequesttest {

using namespace relkan;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out += char(uint8_t(v));
    return out;
}

TEST(RelayRequest, EdgeVectorsParse) {
    // N = 2, M = 0: two numbers, no callback.
    auto r = ParseRelayRequest(bytes({2, 3}) + "111" + bytes({2}) + "22" + bytes({0}) + "hi");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numbers, (QList<QByteArray>{"111", "22"}));
    EXPECT_EQ(r->callback, "");
    EXPECT_EQ(r->text, "hi");
    // An odd callback: the text starts right after its three bytes.
    r = ParseRelayRequest(bytes({1, 1}) + "5" + bytes({3}) + "777" + "text");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->callback, "777");
    EXPECT_EQ(r->text, "text");
    // An entry of length 0 is skipped and not counted.
    r = ParseRelayRequest(bytes({2, 0, 1}) + "a" + bytes({1}) + "b" + bytes({0}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numbers, (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(r->text, "");
    // Zero bytes inside a field are dropped.
    r = ParseRelayRequest(bytes({1, 3, '1', 0, '2', 0, 'x', 0, 'y'}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numbers, QList<QByteArray>{"12"});
    EXPECT_EQ(r->text, "xy");
}

TEST(RelayRequest, BlocksReachingPastTheirEndDoNotParse) {
    const QByteArray cases[] = {
        bytes({}),
        bytes({1}),                              // no entry, no callback length
        bytes({2, 1}) + "a",                     // one entry of two, then the end
        bytes({1, 5}) + "ab",                    // a number longer than the block
        bytes({1, 1}) + "a",                     // no callback length
        bytes({1, 1}) + "a" + bytes({4}) + "ab", // a callback longer than the block
        bytes({3, 0, 0, 0}),                     // only empty entries
    };
    for (const QByteArray& c : cases)
        EXPECT_FALSE(ParseRelayRequest(c)) << c.toHex().toStdString();
}

TEST(RelayRequest, BuildKeepsToTheFormatsLimits) {
    RelayRequest r{{"0101", "0202"}, "777", "hello"};
    const auto block = BuildRelayRequest(r);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, bytes({2, 4}) + "0101" + bytes({4}) + "0202" + bytes({3}) + "777hello");
    const auto back = ParseRelayRequest(*block);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numbers, r.numbers);
    r.numbers = QList<QByteArray>(256, "1");
    EXPECT_FALSE(BuildRelayRequest(r));
    r.numbers = {QByteArray(256, '1')};
    EXPECT_FALSE(BuildRelayRequest(r));
    r.numbers = {"1"};
    r.text = QByteArray(kMaxRelayBlock, 'x');
    EXPECT_FALSE(BuildRelayRequest(r));
}

TEST(ClientFilter, AddressesAndNetworks) {
    const auto filter = CClientFilter::Parse("192.168.1.7, 10.1.0.0/16;172.16.0.1/32");
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->Allows(*ParseIpv4("192.168.1.7")));
    EXPECT_FALSE(filter->Allows(*ParseIpv4("192.168.1.8")));
    EXPECT_TRUE(filter->Allows(*ParseIpv4("10.1.200.3")));
    EXPECT_FALSE(filter->Allows(*ParseIpv4("10.2.0.1")));
    EXPECT_FALSE(filter->Allows(*ParseIpv4("127.0.0.1")));
    // Empty: this machine only.
    const auto local = CClientFilter::Parse("  ");
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->Allows(*ParseIpv4("127.0.0.1")));
    EXPECT_FALSE(local->Allows(*ParseIpv4("8.8.8.8")));
    for (const char* bad : {"10.0.0.0/33", "host.example", "10.0.0/8", "1.2.3.4/x"})
        EXPECT_FALSE(CClientFilter::Parse(bad)) << bad;
    EXPECT_FALSE(CClientFilter::Nobody().Allows(*ParseIpv4("127.0.0.1")));
}

} // namespace relayrequesttest
