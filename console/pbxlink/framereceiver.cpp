/*
 * Packs payloads into frames and recovers frames from a byte stream one byte at a time. The
 * receiver's public calls take the lock and then drive or reset a state machine, which stores each
 * byte and ends in delivery to the sink or in a restart. Its position survives between calls, so a
 * frame may arrive split over several feeds.
 */
#include "pbxlink/framereceiver.h"

bool BuildFrameBytes(uint16_t type, const uint8_t* payload, size_t length,
                     std::vector<uint8_t>& out) {
    out.clear();
    if (type > kFrameMaxType || length > kFrameMaxPayload)
        return false;
    out.reserve(length + 8);
    out.push_back(kFrameStart1);
    out.push_back(kFrameStart2);
    // Type 17 goes out as 0x91. Two bytes are needed from 0x7F on, since 0x7F + 0x80 is 0xFF,
    // which the receiver rejects; 0x7F is sent as 0x00 0x7F.
    if (type <= 0x7E) {
        out.push_back(static_cast<uint8_t>(type + 0x80));
    } else {
        out.push_back(static_cast<uint8_t>(type >> 8));
        out.push_back(static_cast<uint8_t>(type & 0xFF));
    }
    // The check bits mark the first length byte: bit 7 stands for a clear bit 5, bit 6 for a
    // clear bit 0.
    uint8_t high = static_cast<uint8_t>(length >> 8);
    // Length 300 is 0x012C: in 0x01 bit 5 is clear and bit 0 is set, so the bytes sent are 0x81
    // 0x2C.
    uint8_t first = high;
    if (!(high & 0x20))
        first |= 0x80;
    if (!(high & 0x01))
        first |= 0x40;
    out.push_back(first);
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    if (length > 0)
        out.insert(out.end(), payload, payload + length);
    out.push_back(kFrameChecksum);
    out.push_back(kFrameEnd);
    return true;
}

void CFrameReceiver::OnRxByte(uint8_t byte) {
    std::lock_guard guard(lock_);
    StepLocked(byte);
}

void CFrameReceiver::FeedBytes(const uint8_t* bytes, size_t count) {
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < count; ++i)
        StepLocked(bytes[i]);
}

void CFrameReceiver::Reset() {
    std::lock_guard guard(lock_);
    ResetLocked();
}

void CFrameReceiver::ResetLocked() {
    state_ = State::Start1;
    stored_ = 0;
    payloadCount_ = 0;
    length_ = 0;
    type_ = 0;
}

// A start byte that broke a frame becomes the first byte of the next one.
void CFrameReceiver::RestartLocked() {
    // Only the newest byte gets a second chance: in 0xBA 0xBA 0xEC the second 0xBA is fed again,
    // and the frame still opens.
    const bool refeed = stored_ > 0 && buffer_[stored_ - 1] == kFrameStart1;
    ResetLocked();
    if (refeed)
        StepLocked(kFrameStart1);
}

void CFrameReceiver::StepLocked(uint8_t byte) {
    // The length check below keeps every frame inside the buffer; this guards the invariant.
    if (stored_ >= sizeof buffer_) {
        ResetLocked();
        return;
    }
    buffer_[stored_++] = byte;
    switch (state_) {
    case State::Start1:
        if (byte == kFrameStart1)
            state_ = State::Start2;
        else
            RestartLocked();
        break;
    case State::Start2:
        if (byte == kFrameStart2)
            state_ = State::Type;
        else
            RestartLocked();
        break;
    case State::Type:
        if (byte & 0x80) {
            type_ = byte & 0x7F;
            if (type_ == 0x7F)
                RestartLocked();
            else
                state_ = State::Length1;
        } else {
            type_ = static_cast<uint16_t>(byte << 8);
            state_ = State::Type2;
        }
        break;
    case State::Type2:
        type_ = static_cast<uint16_t>(type_ | byte);
        state_ = State::Length1;
        break;
    case State::Length1: {
        // Each check bit must be the opposite of the bit it stands for: 0x81 passes and leaves 1
        // in lengthHigh_, while 0x01 breaks the frame.
        const bool bit7 = byte & 0x80, bit5 = byte & 0x20, bit6 = byte & 0x40, bit0 = byte & 0x01;
        if (bit7 == bit5 || bit6 == bit0) {
            RestartLocked();
        } else {
            lengthHigh_ = byte & 0x3F;
            state_ = State::Length2;
        }
        break;
    }
    case State::Length2:
        length_ = static_cast<uint16_t>(lengthHigh_ * 256 + byte);
        if (length_ > kFrameMaxPayload) {
            // More than any frame may carry: it would not fit the buffer.
            RestartLocked();
        } else if (length_ == 0) {
            state_ = State::Checksum;
        } else {
            payloadCount_ = 0;
            state_ = State::Payload;
        }
        break;
    case State::Payload:
        if (++payloadCount_ == length_)
            state_ = State::Checksum;
        break;
    case State::Checksum:
        state_ = State::End;
        break;
    case State::End:
        if (byte == kFrameEnd)
            DeliverLocked();
        else
            RestartLocked();
        break;
    }
}

// Counting back from the end works for both type widths: with a one-byte type and 3 payload bytes
// stored_ is 10, so the payload starts at 5. The sink gets a pointer into buffer_, which the next
// frame overwrites, so bytes needed later must be copied. It must not call back into this
// receiver, because the lock is not recursive.
void CFrameReceiver::DeliverLocked() {
    // Payload: after the two length bytes, before the checksum and end bytes.
    const size_t header = stored_ - length_ - 2;
    const uint16_t type = type_;
    const uint16_t length = length_;
    if (sink_)
        sink_->OnFrame(type, buffer_ + header, length);
    ResetLocked();
}
