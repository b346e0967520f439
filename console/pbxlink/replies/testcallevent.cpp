/*
 * Writes a ring-information message byte by byte and plays it through the reply handler, so a test
 * call goes through the same framing, tracing and console filter as a received one.
 * PlayTestRingMessage calls BuildTestRingMessage, which appends the fields through the Put helpers
 * and takes the state and direction bytes from StateOf. The order of the appends is the message
 * layout itself, so a moved or missing field shifts everything behind it.
 */
#include "pbxlink/replies/testcallevent.h"

#include "common/codepage.h"
#include "pbxlink/receive/consoleid.h"
#include "pbxlink/replies/replyhandler.h"

namespace testcall {

constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kMaxCounted = 255;

// High byte first, the order in which WordOr puts a word together: 300 (0x012C) goes out as 01 2C.
void PutWord(QByteArray& out, uint16_t value) {
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void PutDWord(QByteArray& out, uint32_t value) {
    PutWord(out, uint16_t(value >> 16));
    PutWord(out, uint16_t(value & 0xFFFF));
}

// The first `width` characters of the text, zero-filled when it is shorter.
void PutFixed(QByteArray& out, const QString& text, int width) {
    // The width counts encoded bytes. Cutting first keeps the fill count from going negative:
    // "101" at width 4 gets one zero, "12345" becomes "1234" and gets none.
    const QByteArray bytes = EncodeCodePage(text).left(width);
    out.append(bytes);
    out.append(QByteArray(width - bytes.size(), '\0'));
}

// A length byte and the characters (255 at most).
void PutCounted(QByteArray& out, const QString& text) {
    // The cut keeps the size within the one length byte; an empty text becomes a single zero byte.
    const QByteArray bytes = EncodeCodePage(text).left(kMaxCounted);
    out.append(char(bytes.size()));
    out.append(bytes);
}

struct StateAndDirection {
    uint8_t state;
    uint8_t direction;
};

// An outgoing outside call gives {1, 0} for Make and {3, 0} for Connect, an incoming one {2, 1}
// for Make. Intercom ignores `incoming`: its direction is 1 at every step.
StateAndDirection StateOf(const TestCallEvent& e) {
    const uint8_t state = e.step == TestCallEvent::Step::Connect      ? 3
                          : e.step == TestCallEvent::Step::Disconnect ? 4
                                                                      : 2;
    if (e.kind == TestCallEvent::Kind::Intercom)
        return {state, 1};
    // An outgoing outside call rings as state 1; every step keeps the call's direction.
    const uint8_t made = e.incoming ? 2 : 1;
    return {e.step == TestCallEvent::Step::Make ? made : state, uint8_t(e.incoming ? 1 : 0)};
}

} // namespace testcall

QByteArray BuildTestRingMessage(const TestCallEvent& event, const TestCallIdentity& identity) {
    using namespace testcall;
    const bool intercom = event.kind == TestCallEvent::Kind::Intercom;
    QByteArray m;
    m.append(char(0x49));
    m.append(char(intercom ? 0x09 : 0x0A));
    PutWord(m, 0); // the length word, set below
    // The console's identifier by the rule its requests and the receive step use.
    const ConsoleIdentity console = ConsoleIdentity::Of(identity.longId, identity.consoleNumber,
                                                        identity.eightDigit, identity.assignedId);
    // IsForThisConsole reads the identifier at offset 4 with these same widths, four bytes or two;
    // an event whose identifier differs is traced but not acted on.
    if (identity.longId)
        PutDWord(m, console.Value());
    else
        PutWord(m, uint16_t(console.Value()));
    const StateAndDirection sd = StateOf(event);
    m.append(char(sd.state));
    m.append(char(sd.direction));
    if (identity.longId) {
        if (intercom) {
            PutWord(m, kNoPort);
            PutCounted(m, event.caller);
            PutWord(m, kNoPort);
            PutCounted(m, event.called);
            PutWord(m, kNoPort);
            PutCounted(m, event.called);
        } else {
            m.append(char(0)); // sub-type
            PutWord(m, event.coLine);
            PutWord(m, kNoPort);
            PutCounted(m, event.called);
            PutWord(m, kNoPort);
            PutCounted(m, event.called);
            PutCounted(m, QStringLiteral("Test"));
            PutCounted(m, QString());
            PutCounted(m, event.caller);
            PutCounted(m, QString());
        }
    } else {
        // These are the widths Parse puts in fixedWidth, so the identity's eightDigit has to agree
        // with the context's EightDigitMode().
        const int width = identity.eightDigit ? 8 : 4;
        if (intercom) {
            PutFixed(m, event.caller, width);
            PutFixed(m, event.called, width);
            PutFixed(m, event.called, width);
        } else {
            m.append(char(0)); // sub-type
            PutFixed(m, event.called, width);
            PutFixed(m, event.called, width);
            PutWord(m, event.coLine);
            PutFixed(m, QStringLiteral("Test"), width);
            m.append(char(0)); // an empty counted text
            PutCounted(m, event.caller);
        }
    }
    // The parsers frame a reply by its length word, so every event carries its true length.
    const uint16_t length = uint16_t(m.size() - 4);
    // A four-digit intercom event in the short layout has 4 header bytes, 2 for the identifier, 2
    // for state and direction and 3 x 4 for the numbers: 20 bytes, so the word is 16, stored as 00
    // 10.
    m[2] = char(length >> 8);
    m[3] = char(length & 0xFF);
    return m;
}

// The code argument must match the first two bytes written by the builder, because the handler
// picks its table row and its parser from the argument.
uint16_t PlayTestRingMessage(CQVNReplyHandler& handler, const TestCallEvent& event,
                             const TestCallIdentity& identity) {
    const QByteArray message = BuildTestRingMessage(event, identity);
    const uint16_t code = event.kind == TestCallEvent::Kind::Intercom ? 0x4909 : 0x490A;
    return identity.longId ? handler.ParseReplyTypeZQ(code, message, 0)
                           : handler.ParseReply(code, message, 0);
}
