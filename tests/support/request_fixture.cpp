/*
 * Converts between spaced hex text and packet bytes, and strips the time stamp from trace lines.
 * Building and matching split their text with the same tokenizer, so one pattern can serve for
 * both.
 */
#include "request_fixture.h"

#include <QRegularExpression>

#include <cstdio>
#include <sstream>

namespace reqtest {

namespace {
std::vector<std::string> hexTokens(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}
} // namespace

Bytes Hex(const char* text) {
    Bytes bytes;
    for (const std::string& token : hexTokens(text))
        bytes.push_back(token == "ss" ? 0 : static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

bool MatchesHex(const Bytes& bytes, const char* pattern) {
    const std::vector<std::string> tokens = hexTokens(pattern);
    // Each token, "ss" included, stands for exactly one byte, so equal counts also keep the index
    // below within both vectors.
    if (tokens.size() != bytes.size())
        return false;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] != "ss" && std::stoul(tokens[i], nullptr, 16) != bytes[i])
            return false;
    return true;
}

std::string ToHex(const Bytes& bytes) {
    std::string text;
    char buf[4];
    for (uint8_t b : bytes) {
        // Two digits, the space and the terminator fill the four bytes of buf exactly.
        std::snprintf(buf, sizeof buf, "%02X ", b);
        text += buf;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

QString WithoutTimeStamp(const QString& line) {
    static const QRegularExpression stamp(R"(^\(\d\d/\d\d \d\d:\d\d:\d\d\)  )");
    const QRegularExpressionMatch m = stamp.match(line);
    // A line without a stamp gets a marker, so it can't pass for a stamped line with the same
    // text.
    return m.hasMatch() ? line.mid(m.capturedLength()) : QStringLiteral("<no time stamp>") + line;
}

} // namespace reqtest
