#pragma once
// The reply handler without the main frame (over the recording neighbours of replyfakes.h) and
// builders of reply messages in both identifier layouts.

#include "common/shared.h"
#include "pbxlink/replies/replyhandler.h"
#include "replyfakes.h"
#include "request_fixture.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace replytest {

using Bytes = std::vector<uint8_t>;

// ---- message builders ----

// A counted text: its length byte, then its bytes.
Bytes Counted(const char* text);
// A text of exactly `width` bytes, blank-padded (or cut).
Bytes Fixed(const char* text, size_t width);
Bytes Word(uint16_t value);
Bytes DWord(uint32_t value);
// Joins byte runs.
Bytes Cat(std::initializer_list<Bytes> parts);

// A reply as the PBX sends it: code, the length word (unless the code is one of the replies
// without it), the console identifier in the layout's width, the payload. The length word
// counts the identifier and the payload, plus `lengthDelta`.
Bytes Reply(uint16_t code, bool longId, const Bytes& payload, uint32_t id = kOwnId,
            int lengthDelta = 0);

// Whether the code's reply carries no length word.
bool IsFixedSize(uint16_t code);

// A handler over a fake context, and the walk of one message of a packet.
struct ReplyBench {
    FakeReplyContext ctx;
    CQVNReplyHandler handler{ctx};

    // Parses the message at `offset` with the parser of the context's system type; what the
    // main window got posted is added to the call log as "Post(id, wParam, lParam)".
    uint16_t Parse(uint16_t code, const Bytes& packet, uint32_t offset = 0);
    // The trace lines without their time stamps.
    QStringList TraceLines() const;
};

// Puts the console into eight-digit mode with its own identifier assigned (a case's setting).
inline void EightDigit(ReplyBench& b) {
    b.ctx.eightDigit = true;
    b.ctx.assignedId = uint16_t(kOwnId);
}

// One reply in one layout, the calls it makes on the neighbours (in order) and the setting it
// needs (run before the parse).
struct ReplyCase {
    const char* name;
    uint16_t code;
    bool longId;
    Bytes payload;
    QStringList calls;
    std::function<void(ReplyBench&)> setup = nullptr;
};

// Runs a case three ways: addressed to this console (after three bytes of another message and
// before the next one: the consumed length, the calls, one trace line), addressed to another
// console (the same length, one trace line, no call), and cut one byte short at the packet's
// end (the walk ends, no call).
void RunReplyCase(const ReplyCase& c);

} // namespace replytest
