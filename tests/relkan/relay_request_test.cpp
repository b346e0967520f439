// The relay request's format and the server's client list.
#include "relkan/clientfilter.h"
#include "relkan/relayrequest.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    RelayRequest r{{"0101", "0202"}, "777", QByteArray("hel\0lo", 6)};
    const auto block = BuildRelayRequest(r);
    ASSERT_TRUE(block);
    // The text ends with a zero byte; one inside it would end it early and is left out.
    EXPECT_EQ(*block,
              bytes({2, 4}) + "0101" + bytes({4}) + "0202" + bytes({3}) + "777hello" + bytes({0}));
    const auto back = ParseRelayRequest(*block);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numbers, r.numbers);
    EXPECT_EQ(back->text, "hello");
    r.numbers = QList<QByteArray>(256, "1");
    EXPECT_FALSE(BuildRelayRequest(r));
    r.numbers = {QByteArray(256, '1')};
    EXPECT_FALSE(BuildRelayRequest(r));
    // 2048 bytes with the zero byte fit; one more does not.
    r.numbers = {"1"};
    r.callback = "";
    r.text = QByteArray(kMaxRelayBlock - 5, 'x');
    ASSERT_TRUE(BuildRelayRequest(r));
    EXPECT_EQ(BuildRelayRequest(r)->size(), kMaxRelayBlock);
    r.text += 'x';
    EXPECT_FALSE(BuildRelayRequest(r));
}

// What a reader takes from `stream` handed over in pieces of `piece` bytes; `ended` after the
// last piece.
QList<CRelayStreamReader::Next> readAll(const QByteArray& stream, qsizetype piece, bool ended) {
    CRelayStreamReader reader;
    QList<CRelayStreamReader::Next> out;
    const auto take = [&](bool end) {
        for (;;) {
            CRelayStreamReader::Next next = reader.Take(end);
            if (next.kind == CRelayStreamReader::Next::kNone)
                return;
            out << next;
            if (next.kind == CRelayStreamReader::Next::kRefused)
                return;
        }
    };
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        reader.Append(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
        take(false);
    }
    if (ended)
        take(true);
    return out;
}

TEST(RelayStream, RequestsSplitOrJoinedComeOutWhole) {
    const RelayRequest sent[] = {
        {{"0101", "+4512"}, "777", "first"},
        {{"5"}, "", QByteArray(1600, 'a')}, // two of these exceed one 2048-byte block
        {{"6"}, "", QByteArray(1600, 'b')},
        {{"7"}, QByteArray(255, '9'), ""},
    };
    QByteArray stream;
    for (const RelayRequest& r : sent)
        stream += *BuildRelayRequest(r);
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(1460), stream.size()}) {
        const auto got = readAll(stream, piece, false);
        ASSERT_EQ(got.size(), qsizetype(std::size(sent))) << piece;
        for (qsizetype i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].kind, CRelayStreamReader::Next::kRequest) << piece;
            EXPECT_EQ(got[i].request.numbers, sent[i].numbers);
            EXPECT_EQ(got[i].request.callback, sent[i].callback);
            EXPECT_EQ(got[i].request.text, sent[i].text);
        }
    }
}

TEST(RelayStream, ARequestWithoutItsZeroByteEndsWhereTheSenderStopped) {
    // Numbers and callback whole, the text without the closing zero: nothing until the end.
    const QByteArray block = bytes({1, 1}) + "5" + bytes({0}) + "text";
    EXPECT_TRUE(readAll(block, 2, false).isEmpty());
    const auto got = readAll(block, 2, true);
    ASSERT_EQ(got.size(), 1);
    ASSERT_EQ(got[0].kind, CRelayStreamReader::Next::kRequest);
    EXPECT_EQ(got[0].request.text, "text");
    // A whole block of 2048 bytes is still one request.
    const QByteArray full = bytes({1, 1}) + "5" + bytes({0}) + QByteArray(kMaxRelayBlock - 4, 'x');
    ASSERT_EQ(readAll(full, 100, true).size(), 1);
    EXPECT_EQ(readAll(full, 100, true)[0].kind, CRelayStreamReader::Next::kRequest);
}

TEST(RelayStream, CutOrOverlongRequestsAreRefused) {
    const struct {
        QByteArray stream;
        bool ended;
        const char* reason;
    } cases[] = {
        {bytes({2, 1}) + "a", true, "cut short"},                     // one number of two
        {bytes({1, 1}) + "a" + bytes({9}) + "77", true, "cut short"}, // half a callback
        {bytes({1}) + QByteArray(kMaxRelayBlock, '\0'), false, "numbers and callback"},
        {bytes({1, 1}) + "a" + bytes({0}) + QByteArray(kMaxRelayBlock, 'x'), false, "longer than"},
    };
    for (const auto& c : cases) {
        const auto got = readAll(c.stream, 512, c.ended);
        ASSERT_EQ(got.size(), 1) << c.reason;
        EXPECT_EQ(got[0].kind, CRelayStreamReader::Next::kRefused) << c.reason;
        EXPECT_TRUE(QByteArray(got[0].reason).contains(c.reason)) << got[0].reason;
    }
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
