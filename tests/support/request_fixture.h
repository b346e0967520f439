#pragma once
// A request context without the session: a link that records what it is given, a trace sink
// that keeps the lines, a target for the session timers, and settable session state.

#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace reqtest {

using Bytes = std::vector<uint8_t>;

// "41 05 00 02" -> bytes; "ss" stands for any byte (a sequence value) and reads as 0.
Bytes Hex(const char* text);
// Whether bytes match a pattern of Hex(), with "ss" matching anything.
bool MatchesHex(const Bytes& bytes, const char* pattern);
std::string ToHex(const Bytes& bytes);

class RecordingLink : public IPacketLink {
public:
    bool Send(const uint8_t* data, size_t length) override {
        sent.emplace_back(data, data + length);
        return result;
    }
    // The message code of every request sent (one-byte codes as they are).
    std::vector<uint16_t> Codes() const {
        std::vector<uint16_t> codes;
        for (const Bytes& b : sent)
            codes.push_back(b[0] >= 0x90 ? b[0] : uint16_t(b[0] << 8 | b[1]));
        return codes;
    }
    std::vector<Bytes> sent;
    bool result = true; // what the link answers: false as if closed
};

class RecordingTrace : public ITraceSink {
public:
    void Trace(uint16_t category, const QString& line) override {
        lines.emplace_back(category, line);
    }
    std::vector<std::pair<uint16_t, QString>> lines;
};

class FakeContext : public IRequestContext {
public:
    IPacketLink* Link() override { return linkOpen ? &link : nullptr; }
    ITraceSink* TraceSink() override { return traceOn ? &trace : nullptr; }
    msg::MessageTarget* SessionTarget() override { return &window; }
    uint16_t SystemType() const override { return systemType; }
    QString OwnNumber() const override { return ownNumber; }
    bool EightDigitMode() const override { return eightDigit; }
    uint16_t AssignedId() const override { return assignedId; }
    bool IsLoggedOn() const override { return loggedOn; }
    uint8_t LocalIpByte(int n) const override { return n >= 1 && n <= 4 ? ip[n - 1] : 0; }
    uint32_t PbxVersion() const override { return pbxVersion; }

    RecordingLink link;
    RecordingTrace trace;
    msg::MessageTarget window;
    bool linkOpen = true;
    bool traceOn = true;
    uint16_t systemType = 16; // short-id layout
    bool eightDigit = false;
    uint16_t assignedId = 0;
    QString ownNumber = QStringLiteral("1234");
    bool loggedOn = true;
    std::array<uint8_t, 4> ip{0xC0, 0xA8, 0x00, 0x05};
    uint32_t pbxVersion = 0;
};

// The console number of every request test: identifier 12 34 (short) or 00 00 12 34 (long).
inline const QString kConsole = QStringLiteral("1234");

// Short-id and long-id system types used throughout.
constexpr uint16_t kShortIdType = 16; // family 3
constexpr uint16_t kLongIdType = 103; // family 2
constexpr uint16_t kFamily1Type = 64;

// The part of a send-trace line after its time stamp.
QString WithoutTimeStamp(const QString& line);

} // namespace reqtest
