/*
 * Builds reply messages byte by byte, high byte first, and runs them through the real handler over
 * recording fakes. `Reply` puts the frame round a payload, `ReplyBench::Parse` picks the parser
 * for the system type and collects what was posted, and `RunReplyCase` compares the size, the call
 * log and the trace. The bench's system type must be set before parsing and must match the layout
 * the message was built in. Each way of running a case gets its own bench, because the handler and
 * the logs keep state between parses.
 */
#include "reply_fixture.h"

#include "pbxlink/receive/pbxcatalog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace replytest {

Bytes Counted(const char* text) {
    const size_t n = std::strlen(text);
    // The count is a single byte, so the text may have at most 255 bytes. A longer one would be
    // announced with a wrapped count.
    Bytes bytes{uint8_t(n)};
    bytes.insert(bytes.end(), text, text + n);
    return bytes;
}

Bytes Fixed(const char* text, size_t width) {
    Bytes bytes(width, ' ');
    for (size_t i = 0; i < width && text[i]; ++i)
        bytes[i] = uint8_t(text[i]);
    return bytes;
}

Bytes Word(uint16_t value) {
    return {uint8_t(value >> 8), uint8_t(value)};
}

Bytes DWord(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool IsFixedSize(uint16_t code) {
    // This list has to agree with how the handler frames these codes. A code missing here would
    // get two extra bytes before its identifier, and the identifier would be read from the wrong
    // place.
    return code == 0x95 || code == 0x4902 || code == 0x4903 || code == 0x4904 || code == 0x4910;
}

Bytes Reply(uint16_t code, bool longId, const Bytes& payload, uint32_t id, int lengthDelta) {
    const Bytes identifier = longId ? DWord(id) : Word(uint16_t(id));
    // This code is a single byte. Going through `Word` would put a zero byte in front of it.
    if (code == 0x95)
        return Cat({{0x95}, identifier, payload});
    const Bytes head = Word(code);
    if (IsFixedSize(code))
        return Cat({head, identifier, payload});
    // Worked out as an int and cut to 16 bits only when written. Three payload bytes after a short
    // identifier count 5, and a delta of 40 makes the message announce 45 while 5 follow.
    const int length = int(identifier.size() + payload.size()) + lengthDelta;
    return Cat({head, Word(uint16_t(length)), identifier, payload});
}

uint16_t ReplyBench::Parse(uint16_t code, const Bytes& packet, uint32_t offset) {
    const std::span<const uint8_t> bytes(packet);
    const uint16_t used = IsLongIdSystem(ctx.systemType)
                              ? handler.ParseReplyTypeZQ(code, bytes, offset)
                              : handler.ParseReply(code, bytes, offset);
    // Delivery comes before the window's list is read, so what it adds there is logged too. Posts
    // therefore stand behind all direct calls in the log, whatever order the handler made them in.
    msg::dispatchPosted();
    for (const msg::Message& m : ctx.window.posted)
        ctx.log.Add("Post", int(m.id), int(m.wParam), int(m.lParam));
    // Emptied so that a second parse on the same bench does not log these posts again.
    ctx.window.posted.clear();
    return used;
}

QStringList ReplyBench::TraceLines() const {
    QStringList lines;
    for (const auto& [category, line] : ctx.trace.lines)
        lines << reqtest::WithoutTimeStamp(line);
    return lines;
}

namespace {

QString TracedName(uint16_t code) {
    // The name is looked up in the catalogue, so the cases need not repeat it. A code without a
    // row gives "?", which makes the comparison fail readably and avoids a null pointer.
    const PbxMessageInfo* info = FindPbxMessage(PbxDirection::Received, code);
    return QStringLiteral("[R:RXQVN3]->") + QLatin1String(info ? info->name : "?");
}

void PrepareBench(ReplyBench& bench, const ReplyCase& c) {
    // Set before the case's own setup runs, so that a setup can replace the system type.
    bench.ctx.systemType = c.longId ? kLongType : kShortType;
    if (c.setup)
        c.setup(bench);
}

} // namespace

void RunReplyCase(const ReplyCase& c) {
    SCOPED_TRACE(c.name);
    const uint16_t code = c.code;
    const Bytes message = Reply(code, c.longId, c.payload);
    {
        ReplyBench bench;
        PrepareBench(bench, c);
        // The three bytes in front check that the parser honours the offset, and the 49 01 behind
        // checks that it stops at its own message's end and leaves the next code alone.
        const Bytes packet = Cat({{0x93, 0x00, 0x00}, message, {0x49, 0x01}});
        EXPECT_EQ(bench.Parse(code, packet, 3), message.size());
        EXPECT_EQ(bench.ctx.log.calls, c.calls);
        const QStringList lines = bench.TraceLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(TracedName(code) + QLatin1String("<<")))
            << lines[0].toStdString();
        // The own-status message is traced under another category than the other replies.
        const uint16_t category = code == 0x95 ? 0x400 : 0x40;
        EXPECT_EQ(bench.ctx.trace.lines[0].first, category);
    }
    {
        ReplyBench bench;
        PrepareBench(bench, c);
        const Bytes other = Reply(code, c.longId, c.payload, kOtherId);
        EXPECT_EQ(bench.Parse(code, other), other.size());
        EXPECT_EQ(bench.ctx.log.calls, QStringList()) << "another console's reply";
        EXPECT_EQ(bench.TraceLines().size(), 1);
        // A status report for another console must not change this console's own status, which the
        // call log alone might not show.
        EXPECT_EQ(bench.handler.GetMyStatus(), CQVNReplyHandler::kStatusIdle);
    }
    {
        ReplyBench bench;
        PrepareBench(bench, c);
        // For a code with a length word, the word now announces one byte more than is there. For a
        // fixed-size code, the catalogue's size runs past the end.
        const Bytes cut(message.begin(), message.end() - 1);
        EXPECT_EQ(bench.Parse(code, cut), CQVNReplyHandler::kEndWalk) << "cut short";
        EXPECT_EQ(bench.ctx.log.calls, QStringList()) << "cut short";
        const QStringList lines = bench.TraceLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QLatin1String("cut short"))) << lines[0].toStdString();
    }
}

} // namespace replytest
