/*
 * Builds one outgoing PBX message in a byte buffer, high byte first, and hands it to the link. A
 * request method appends the code, a length word where the message has one, the console identifier
 * and the parameters. Finish() then traces the bytes before it sends them, because Send() empties
 * the buffer. Send() and Refuse() also reset the secret mask, whose positions index the buffer and
 * mean nothing without it.
 */
#include "pbxlink/requests/msgpacket.h"

#include "common/shared.h"

namespace {
// Only requests on the GUI thread use it, so it needs no lock.
uint16_t g_sequence = 44;
} // namespace

CMsgPacket::CMsgPacket(IRequestContext& context) : context_(context) {}

void CMsgPacket::AddWord(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    bytes_.push_back(static_cast<uint8_t>(value));
}

void CMsgPacket::AddDWord(uint32_t value) {
    AddWord(static_cast<uint16_t>(value >> 16));
    AddWord(static_cast<uint16_t>(value));
}

bool CMsgPacket::Send() {
    IPacketLink* link = context_.Link();
    const bool result = link && link->Send(bytes_.data(), bytes_.size());
    // Swapping with an empty vector also frees the storage, which clear() would keep. This runs
    // after a failed send too, so a retry has to build the request again.
    std::vector<uint8_t>().swap(bytes_);
    mask_ = {};
    return result;
}

uint16_t CMsgPacket::NextSequence() {
    ++g_sequence;
    if (g_sequence > 47)
        g_sequence = 44;
    return g_sequence;
}

void CMsgPacket::TracePacket(uint16_t category, const QString& text) const {
    // The line is built only for a sink: without a trace view nothing would show it.
    if (ITraceSink* sink = context_.TraceSink())
        sink->Trace(category, PbxTraceLine(text, ">>  ", bytes_, mask_));
}

// ---- field helpers ----

bool CMsgPacket::IsLongId() const {
    return IsLongIdSystem(context_.SystemType());
}

ConsoleIdentity CMsgPacket::Identity(const QString& console) const {
    return ConsoleIdentity::Of(IsLongId(), console, context_.EightDigitMode(),
                               context_.AssignedId());
}

bool CMsgPacket::UsesAssignedId() const {
    return Identity(QString()).UsesAssignedId();
}

void CMsgPacket::AddCode(PbxMsg msg) {
    const uint16_t code = PbxMessage(msg).code;
    if (code > 0xFF)
        AddWord(code);
    else
        AddByte(static_cast<uint8_t>(code));
}

void CMsgPacket::AddHead(PbxMsg msg, const QString& console) {
    AddCode(msg);
    AddId(console);
}

void CMsgPacket::AddHead(PbxMsg msg, uint16_t shortIdLength, uint16_t longIdLength,
                         const QString& console) {
    AddCode(msg);
    AddWord(Len(shortIdLength, longIdLength));
    AddId(console);
}

void CMsgPacket::AddId(const QString& console) {
    const ConsoleIdentity identity = Identity(console);
    if (identity.Width() == 4)
        AddDWord(identity.Value());
    else
        AddWord(static_cast<uint16_t>(identity.Value()));
}

void CMsgPacket::AddLongNumber(const QString& number) {
    AddDWord(::PackDialDigits(number));
}

void CMsgPacket::AddShortNumber(const QString& number) {
    AddWord(static_cast<uint16_t>(::PackDialDigits(number)));
}

void CMsgPacket::AddIpv4() {
    for (int n = 1; n <= 4; ++n)
        AddByte(context_.LocalIpByte(n));
}

void CMsgPacket::AddBytes(const QByteArray& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void CMsgPacket::AddCounted(const QByteArray& bytes) {
    // Cutting first keeps the count byte equal to what follows: 300 bytes go out as count 255 and
    // 255 bytes, where the cast alone would give 44.
    const QByteArray cut = bytes.left(kMaxCountedText);
    AddByte(static_cast<uint8_t>(cut.size()));
    AddBytes(cut);
}

// Blanks go in front, so the text ends at the field's right edge. A text wider than the field is
// added whole, so callers check the width beforehand.
void CMsgPacket::AddPadded(const QByteArray& text, int width) {
    for (qsizetype i = text.size(); i < width; ++i)
        AddByte(' ');
    AddBytes(text);
}

void CMsgPacket::AddSelector(uint8_t mode, uint16_t count) {
    if (mode == 0 || mode == 2)
        AddWord(count);
    else if (mode == 1)
        AddWord(1);
}

void CMsgPacket::AddWordsThenBytes(std::span<const uint16_t> list, size_t tailBytes) {
    // The last tailBytes entries are single bytes. A list shorter than its tail (which no
    // caller sends) gets zero bytes for the missing leading values rather than a read past
    // its end.
    const size_t words = list.size() > tailBytes ? list.size() - tailBytes : 0;
    for (size_t i = 0; i < words; ++i)
        AddWord(list[i]);
    // Starts at the number of tail entries the list does have. One entry with a tail of 3 gives
    // words 0, so two zero bytes go out and then the entry.
    for (size_t i = list.size() - words; i < tailBytes; ++i)
        AddByte(0);
    for (size_t i = words; i < list.size(); ++i)
        AddByte(static_cast<uint8_t>(list[i]));
}

void CMsgPacket::PatchLength() {
    if (bytes_.size() < 4)
        return;
    // The length leaves out the first four bytes, two of code and two of length word, so this
    // suits only messages that start that way. A two-byte identifier and one parameter make 7
    // bytes in all and a length of 3.
    const auto length = static_cast<uint16_t>(bytes_.size() - 4);
    bytes_[2] = static_cast<uint8_t>(length >> 8);
    bytes_[3] = static_cast<uint8_t>(length);
}

void CMsgPacket::TraceAs(PbxMsg msg) const {
    const PbxMessageInfo& info = PbxMessage(msg);
    if (info.name)
        TracePacket(info.category, TimeStamp() + kSentTracePrefix + QString::fromLatin1(info.name));
}

bool CMsgPacket::Finish(PbxMsg msg) {
    TraceAs(msg);
    return Send();
}

bool CMsgPacket::Refuse() {
    std::vector<uint8_t>().swap(bytes_);
    mask_ = {};
    return false;
}
