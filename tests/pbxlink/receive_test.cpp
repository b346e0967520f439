// The one receive step: the console identifier checked by the rule the requests are built by,
// the catalogue's framing of every received code, and the trace line that hides secrets on
// every path (whole, cut short, dropped for fields past its end).

#include "pbxlink/receive/receive.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace receivetest {

using reqtest::Bytes;

// An owner that counts what reaches it and can report fields past the message's end.
class CountingOwner : public IRxOwner {
public:
    int calls = 0;
    // Returning false from `OnReceived` is how an owner says that a field runs past the message's
    // end. A test clears this flag to drive that path without building a malformed message.
    bool fieldsFit = true;
    bool OnReceived(RxMessage&) override {
        ++calls;
        return fieldsFit;
    }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A message with a length word: code, length, then the rest.
Bytes WithLength(uint16_t code, const Bytes& rest) {
    // The length word counts only `rest`, not the four bytes of code and length before it. Six
    // bytes after code 0x4105 give 41 05 00 06 and a message of ten bytes.
    return Cat(
        {{uint8_t(code >> 8), uint8_t(code), uint8_t(rest.size() >> 8), uint8_t(rest.size())},
         rest});
}

// Ties the two directions together: the identifier is read out of a request really sent, and the
// same bytes are then offered to the receive step. If either side changed its packing alone, one
// of the two halves would fail.
TEST(ReceiveStep, ConsoleIdentifierIsTheOneTheRequestsCarry) {
    struct Case {
        const char* name;
        bool longId;
        const char* number;
        bool eightDigit;
        uint16_t assigned;
        Bytes id;
    };
    // The short form keeps the last four digits, so "912345" becomes 23 45. The long form packs up
    // to eight digits, one per half byte, with zeros in front. A dialled 0 is packed as A to tell
    // it from that padding: "20001234" gives 2A AA 12 34. The assigned identifier counts only for
    // the short form in eight-digit mode, and only when it is not zero.
    const Case cases[] = {
        {"short", false, "1234", false, 0, {0x12, 0x34}},
        {"short, more than four digits", false, "912345", false, 0, {0x23, 0x45}},
        {"eight-digit mode, assigned", false, "12345678", true, 0x0150, {0x01, 0x50}},
        // Before the PBX assigns one, the requests carry the packed number, and so do the
        // answers to them.
        {"eight-digit mode, none assigned", false, "1234", true, 0, {0x12, 0x34}},
        {"long", true, "1234", false, 0, {0x00, 0x00, 0x12, 0x34}},
        {"long, eight-digit mode", true, "20001234", true, 0x0150, {0x2A, 0xAA, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request side.
        reqtest::FakeContext ctx;
        ctx.systemType = c.longId ? reqtest::kLongIdType : reqtest::kShortIdType;
        ctx.eightDigit = c.eightDigit;
        ctx.assignedId = c.assigned;
        CMsgPacket(ctx).ReqSysMyId(QString::fromLatin1(c.number));
        ASSERT_EQ(ctx.link.sent.size(), 1u);
        const Bytes& request = ctx.link.sent[0];
        // Skips the four bytes ahead of the identifier. Comparing up to the end also proves that
        // nothing follows it in this request.
        EXPECT_EQ(Bytes(request.begin() + 4, request.end()), c.id);

        // The receive side: a log-on state for that identifier reaches the owner, one for
        // another identifier does not, and both are consumed whole.
        const RxContext rx = RxContext::For(c.longId, QString::fromLatin1(c.number), c.eightDigit,
                                            c.assigned, nullptr);
        Bytes other = c.id;
        // Flipping the lowest bit of the last byte gives an identifier that differs as little as
        // possible, such as 12 35 for 12 34. A comparison that left out the last byte would let it
        // through.
        other.back() ^= 0x01;
        for (const Bytes& id : {c.id, other}) {
            CountingOwner owner;
            // Code 0x4006 carries no length word, so the identifier stands right behind the code.
            // The message is four bytes in the short layout and six in the long one.
            const Bytes message = Cat({{0x40, 0x06}, id});
            // The full size comes back for the other console's message too. The caller advances by
            // this value, so anything else would make it lose the messages that follow in the
            // packet.
            EXPECT_EQ(ReceiveMessage(rx, RxOwner::LogOn, owner, 0x4006, message, 0),
                      message.size());
            EXPECT_EQ(owner.calls, id == c.id ? 1 : 0);
        }
    }
}

TEST(ReceiveStep, FramesByTheCatalogue) {
    // All rows run in the short layout, where this console is 12 34.
    const RxContext rx = RxContext::For(false, QStringLiteral("1234"), false, 0, nullptr);
    struct Case {
        const char* name;
        RxOwner owner;
        uint16_t code;
        Bytes packet;
        uint16_t used;
        int calls;
    };
    // The trailing 0xEE and 0x95 bytes stand for the next message and must not be counted. For
    // 0x4001 the length word includes itself, so a length of 5 uses 2 + 5 = 7 bytes. For 0x4101 it
    // does not, so a length of 3 uses 4 + 3 = 7. With a one-byte code, a length of 1 uses 3 + 1 =
    // 4. The largest length word comes with all of its bytes, yet the total of 65538 does not fit
    // the 16-bit `used`, so the walk has to end.
    const Case cases[] = {
        {"fixed size", RxOwner::LogOn, 0x4002, {0x40, 0x02, 0x12, 0x34, 9, 0xEE}, 5, 1},
        {"length word plus two",
         RxOwner::LogOn,
         0x4001,
         {0x40, 0x01, 0, 5, 0x12, 0x34, 1, 0xEE},
         7,
         1},
        {"one-byte code and length word", RxOwner::Station, 0x93, {0x93, 0, 1, 7, 0x95}, 4, 1},
        {"another console", RxOwner::SysInfo, 0x4101, WithLength(0x4101, {0x43, 0x21, 0}), 7, 0},
        {"the layout has no such code", RxOwner::Station, 0x430F, WithLength(0x430F, {0x12, 0x34}),
         kEndWalk, 0},
        {"another owner's code", RxOwner::Reply, 0x4101, WithLength(0x4101, {0x12, 0x34}), kEndWalk,
         0},
        {"too short for its identifier", RxOwner::CoLine, 0x4401, WithLength(0x4401, {0x12}),
         kEndWalk, 0},
        {"cut by the packet's end",
         RxOwner::CoLine,
         0x4401,
         {0x44, 0x01, 0, 9, 0x12, 0x34},
         kEndWalk,
         0},
        {"no length word", RxOwner::Station, 0x97, {0x97, 0}, kEndWalk, 0},
        {"largest length word", RxOwner::Station, 0x93, Cat({{0x93, 0xFF, 0xFF}, Bytes(0xFFFF)}),
         kEndWalk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingOwner owner;
        EXPECT_EQ(ReceiveMessage(rx, c.owner, owner, c.code, c.packet, 0), c.used);
        // Checked apart from the returned size, because another console's message is consumed
        // whole and still must not reach the owner.
        EXPECT_EQ(owner.calls, c.calls);
    }
}

// The bytes of a trace line after "<<  ".
QString DumpOf(const QString& line) {
    // A line without the marker and a line with nothing behind it both give an empty string, so an
    // empty result means that no bytes were dumped.
    const qsizetype at = line.indexOf(QLatin1String("<<"));
    return at < 0 ? QString() : line.mid(at + 2).trimmed();
}

// Each row goes through one trace sink three ways, so the line counts below build on each other
// until the sink is cleared in the last part.
TEST(ReceiveStep, SecretsStayHiddenOnEveryPath) {
    // "pw" (70 77) and "987" (39 38 37) are the secrets.
    struct Case {
        const char* name;
        bool longId;
        RxOwner owner;
        uint16_t code;
        Bytes message;
        const char* dump;
    };
    // The expected dumps show how much is hidden in a whole message. Code 0x4926 in the short
    // layout hides only the three digits and leaves their count 03 readable. In the long layout it
    // hides all eight bytes after the identifier.
    const Case cases[] = {
        {"administrator password", false, RxOwner::SysInfo, 0x4105,
         WithLength(0x4105, {0x12, 0x34, 0, 9, 'p', 'w'}),
         "41  05  00  06  12  34  00  09  **  **"},
        {"administrator password, long id", true, RxOwner::SysInfo, 0x4105,
         WithLength(0x4105, {0, 0, 0x12, 0x34, 0, 9, 'p', 'w'}),
         "41  05  00  08  00  00  12  34  00  09  **  **"},
        {"authorization code", false, RxOwner::Reply, 0x4926,
         WithLength(0x4926, {0x12, 0x34, 0, 1, 0, 3, 3, '9', '8', '7'}),
         "49  26  00  0a  12  34  00  01  00  03  03  **  **  **"},
        {"authorization code, long id", true, RxOwner::Reply, 0x4926,
         WithLength(0x4926, {0, 0, 0x12, 0x34, 0, 1, 0, 3, 3, '9', '8', '7'}),
         "49  26  00  0c  00  00  12  34  **  **  **  **  **  **  **  **"},
        {"room password, long id", true, RxOwner::Reply, 0x4913,
         WithLength(0x4913, {0, 0, 0x12, 0x34, 0, 0, 0, 0x1A, 1, 0, 2, 'p', 'w'}),
         "49  13  00  0d  00  00  12  34  00  00  00  1a  01  00  02  **  **"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reqtest::RecordingTrace trace;
        const RxContext rx = RxContext::For(c.longId, QStringLiteral("1234"), false, 0, &trace);

        // Whole, and acted on: the secret's bytes alone are hidden.
        CountingOwner owner;
        ASSERT_EQ(ReceiveMessage(rx, c.owner, owner, c.code, c.message, 0), c.message.size());
        // A message that is taken writes exactly one line. The assertion must stop the test here,
        // since the next line indexes the list.
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_EQ(DumpOf(trace.lines[0].second), QLatin1String(c.dump));

        // Dropped for its fields: the second line dumps nothing.
        owner.fieldsFit = false;
        EXPECT_EQ(ReceiveMessage(rx, c.owner, owner, c.code, c.message, 0), kEndWalk);
        // One line from the first call and two from this one: the usual dump, written with the
        // secret hidden, and then the note that the message was dropped.
        ASSERT_EQ(trace.lines.size(), 3u);
        EXPECT_EQ(DumpOf(trace.lines[1].second), QLatin1String(c.dump));
        EXPECT_TRUE(
            trace.lines[2].second.contains(QLatin1String("(fields past its end, dropped)")));
        EXPECT_EQ(DumpOf(trace.lines[2].second), QString());

        // Cut short at every length: everything after the identifier is hidden.
        for (size_t keep = 1; keep < c.message.size(); ++keep) {
            // Cleared once per length, while the loop below parses two messages. That is why the
            // check reads the last line and not the first.
            trace.lines.clear();
            Bytes cut(c.message.begin(), c.message.begin() + keep);
            Bytes longer = c.message; // or announcing more than it holds
            // Index 3 is the low byte of the length word. `keep` is at least 1, so the message
            // always announces more than it holds. The sums stay far below 256 (at most 13 + 16),
            // so the byte cannot wrap round to a smaller length.
            longer[3] = uint8_t(longer[3] + keep);
            for (const Bytes& bad : {cut, longer}) {
                EXPECT_EQ(ReceiveMessage(rx, c.owner, owner, c.code, bad, 0), kEndWalk);
                const QString line = trace.lines.back().second;
                EXPECT_TRUE(line.contains(QLatin1String("(cut short, dropped)")));
                // The dump separates bytes with two blanks, so each element is one byte and its
                // index is the byte's offset in the message.
                const QStringList bytes = DumpOf(line).split(QLatin1String("  "));
                // Code and length word take four bytes, then the identifier takes four or two.
                // From there on even bytes that the whole message shows, such as the 00 09 before
                // the password, must be starred. A cut that ends before this offset has nothing to
                // check.
                const size_t payload = c.longId ? 8 : 6;
                for (size_t i = payload; i < size_t(bytes.size()); ++i)
                    EXPECT_EQ(bytes[qsizetype(i)], QLatin1String("**")) << keep << " " << i;
            }
        }
    }
}

// Some codes are left out of the trace, and that has to hold for the cut-short note as well as for
// the dump.
TEST(ReceiveStep, UntracedMessagesWriteNoLineOnAnyPath) {
    reqtest::RecordingTrace trace;
    const RxContext rx = RxContext::For(false, QStringLiteral("1234"), false, 0, &trace);
    CountingOwner owner;
    // A length of zero is valid: the message is its three header bytes and still reaches the
    // owner.
    EXPECT_EQ(ReceiveMessage(rx, RxOwner::CoLine, owner, 0x94, Bytes{0x94, 0, 0}, 0), 3);
    // Announces nine bytes and holds none, so the walk ends without reaching the owner.
    EXPECT_EQ(ReceiveMessage(rx, RxOwner::CoLine, owner, 0x94, Bytes{0x94, 0, 9}, 0), kEndWalk);
    EXPECT_EQ(ReceiveMessage(rx, RxOwner::Station, owner, 0x4302, WithLength(0x4302, {0, 0}), 0),
              6);
    EXPECT_TRUE(trace.lines.empty());
    // The first and third messages arrive, the cut one does not. The identifier bytes 00 00 of the
    // third are not this console's, so 0x4302 is delivered without that comparison.
    EXPECT_EQ(owner.calls, 2);
}

TEST(ReceiveStep, EveryReceivedRowHasAnOwnerAndOneRowPerLayout) {
    // Pairs of code and layout already claimed by a row. The same code may appear twice in the
    // catalogue as long as the two rows serve different layouts.
    std::set<std::pair<uint16_t, bool>> seen;
    for (const PbxMessageInfo& row : PbxCatalogue()) {
        if (row.direction != PbxDirection::Received)
            continue;
        SCOPED_TRACE(row.code);
        EXPECT_NE(row.owner, RxOwner::None);
        for (bool longId : {false, true}) {
            const PbxMessageInfo* found = FindReceivedMessage(row.code, longId);
            // A row for both layouts always belongs. Otherwise the comparison gives true when the
            // row's layout is the one being looked up: a long-only row gives true == true for
            // long, and a short-only row gives false == false for short.
            const bool inLayout = row.frame.layouts == RxLayouts::Both ||
                                  (row.frame.layouts == RxLayouts::LongIdOnly) == longId;
            // Compares addresses, not contents: the lookup must return this very row. For a layout
            // that the row does not serve it may return another row or nothing.
            EXPECT_EQ(found == &row, inLayout);
            if (inLayout) {
                // `insert` reports false for a pair that is already present, which would mean two
                // rows compete for one code in one layout.
                EXPECT_TRUE(seen.insert({row.code, longId}).second);
            }
        }
    }
}

} // namespace receivetest
