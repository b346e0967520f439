#pragma once
// Bounds-checked reading of received PBX bytes, shared by every parser of received messages.
//
// A reader covers one run of bytes (a packet, or one message cut out of it) and never reads
// outside it. Reads that do not fit give 0 (or fewer bytes) and mark the reader failed; the
// mark stays, so a parser reads the fields it needs, then asks ok() once before it acts.
// Numbers are big-endian, as the PBX sends them.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <span>

namespace pbx {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit ByteReader(QByteArrayView bytes)
        : ByteReader(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }
    // False once any read has reached past the end.
    bool ok() const { return ok_; }
    // True when `count` bytes from `at` lie inside the reader (never overflows).
    bool has(size_t at, size_t count) const { return at <= size_ && count <= size_ - at; }

    // The bytes [at, at + length) cut at this reader's end; the sub-reader starts unfailed.
    ByteReader sub(size_t at, size_t length) const {
        if (at >= size_)
            return ByteReader(data_ ? data_ + size_ : nullptr, 0);
        return ByteReader(data_ + at, length < size_ - at ? length : size_ - at);
    }

    // ---- reads at a fixed offset ----
    uint8_t u8(size_t at) { return fits(at, 1) ? data_[at] : 0; }
    uint16_t u16(size_t at) { return fits(at, 2) ? uint16_t(data_[at] << 8 | data_[at + 1]) : 0; }
    uint32_t u24(size_t at) {
        return fits(at, 3)
                   ? uint32_t(data_[at]) << 16 | uint32_t(data_[at + 1]) << 8 | data_[at + 2]
                   : 0;
    }
    uint32_t u32(size_t at) {
        return fits(at, 4) ? uint32_t(data_[at]) << 24 | uint32_t(data_[at + 1]) << 16 |
                                 uint32_t(data_[at + 2]) << 8 | data_[at + 3]
                           : 0;
    }
    // `count` bytes from `at`; empty (and failed) when they are not all there.
    QByteArray bytes(size_t at, size_t count) {
        if (!fits(at, count))
            return {};
        return QByteArray(reinterpret_cast<const char*>(data_ + at), qsizetype(count));
    }
    // The bytes from `at` to the end, or to the first zero byte when `stopAtZero`. An offset at
    // or past the end gives the empty array: a text that is absent is not a fault.
    QByteArray tail(size_t at, bool stopAtZero = false) const {
        if (at >= size_)
            return {};
        size_t end = at;
        while (end < size_ && !(stopAtZero && data_[end] == 0))
            ++end;
        return QByteArray(reinterpret_cast<const char*>(data_ + at), qsizetype(end - at));
    }

    // ---- sequential reads from the cursor ----
    size_t pos() const { return pos_; }
    void seek(size_t at) { pos_ = at; }
    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    void skip(size_t count) {
        if (fits(pos_, count))
            pos_ += count;
        else
            pos_ = size_;
    }
    uint8_t next8() { return advance(u8(pos_), 1); }
    uint16_t next16() { return advance(u16(pos_), 2); }
    uint32_t next32() { return advance(u32(pos_), 4); }
    QByteArray nextBytes(size_t count) { return advance(bytes(pos_, count), count); }
    // A counted text: one length byte, then that many bytes.
    QByteArray nextCounted() {
        const uint8_t n = next8();
        return ok_ ? nextBytes(n) : QByteArray();
    }

private:
    bool fits(size_t at, size_t count) {
        if (has(at, count))
            return true;
        ok_ = false;
        return false;
    }
    template <typename T> T advance(T value, size_t count) {
        pos_ = ok_ ? pos_ + count : size_;
        return value;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// One message of a received packet, as its header declares it.
struct PacketMessage {
    // Bytes the message declares it occupies: the length word's value plus the code and the
    // length word. 0 when the packet ends before the length word.
    uint32_t size = 0;
    // The packet holds every declared byte.
    bool whole = false;
    // The message's bytes from its first (code) byte, cut at the declared end and at the
    // packet's end.
    ByteReader bytes;
};

// Frames the message at `offset`: `codeBytes` is 1 for the one-byte codes (length word at
// [1..2]) and 2 for the others (length word at [2..3]).
inline PacketMessage ReadPacketMessage(ByteReader packet, size_t offset, int codeBytes) {
    PacketMessage m;
    const size_t header = size_t(codeBytes) + 2;
    if (!packet.has(offset, header))
        return m;
    m.size = uint32_t(packet.u16(offset + size_t(codeBytes))) + uint32_t(header);
    m.whole = packet.has(offset, m.size);
    m.bytes = packet.sub(offset, m.size);
    return m;
}

inline PacketMessage ReadPacketMessage(std::span<const uint8_t> packet, size_t offset,
                                       int codeBytes) {
    return ReadPacketMessage(ByteReader(packet), offset, codeBytes);
}

inline PacketMessage ReadPacketMessage(const QByteArray& packet, size_t offset, int codeBytes) {
    return ReadPacketMessage(ByteReader(QByteArrayView(packet)), offset, codeBytes);
}

} // namespace pbx
