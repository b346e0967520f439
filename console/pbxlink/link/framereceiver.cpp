#include "pbxlink/link/framereceiver.h"

#include "msg/msg.h"

#include <algorithm>
#include <cstring>

bool BuildFrameBytes(uint16_t type, const uint8_t* payload, size_t length,
                     std::vector<uint8_t>& out) {
    out.clear();
    if (type > kFrameMaxType || length > kFrameMaxPayload)
        return false;
    out.reserve(length + 8);
    out.push_back(kFrameStart1);
    out.push_back(kFrameStart2);
    if (type <= 0x7E) {
        out.push_back(static_cast<uint8_t>(type + 0x80));
    } else {
        out.push_back(static_cast<uint8_t>(type >> 8));
        out.push_back(static_cast<uint8_t>(type & 0xFF));
    }
    // The check bits mark the first length byte: bit 7 stands for a clear bit 5, bit 6 for a
    // clear bit 0.
    uint8_t high = static_cast<uint8_t>(length >> 8);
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

namespace framereceiver_detail {

// Exactly one of bits 7 and 5 is set, and exactly one of bits 6 and 0.
bool LengthCheckBitsHold(uint8_t first) {
    const bool bit7 = first & 0x80, bit5 = first & 0x20, bit6 = first & 0x40, bit0 = first & 0x01;
    return bit7 != bit5 && bit6 != bit0;
}

} // namespace framereceiver_detail

int64_t CFrameReceiver::NowMs() const {
    return (clock_ ? *clock_ : msg::processClock()).nowMs();
}

void CFrameReceiver::FeedBytes(const uint8_t* bytes, size_t count) {
    if (count == 0)
        return;
    std::lock_guard guard(lock_);
    // The clock is read only around unfinished frames: a feed of whole frames needs no time.
    if (state_ != State::Start1 && NowMs() - lastByteMs_ >= kIdleLimitMs)
        ResetLocked(); // the rest of that frame is not coming
    FeedLocked(bytes, count);
    if (state_ == State::Start1)
        return;
    lastByteMs_ = NowMs();
    if (!watched_ && sink_) {
        watched_ = true;
        sink_->OnFrameUnfinished();
    }
}

void CFrameReceiver::FeedNewFrame(const uint8_t* bytes, size_t count) {
    {
        std::lock_guard guard(lock_);
        ResetLocked();
    }
    // A feed between the two locks would itself be the start of a frame: nothing is lost.
    FeedBytes(bytes, count);
}

void CFrameReceiver::Reset() {
    std::lock_guard guard(lock_);
    ResetLocked();
}

bool CFrameReceiver::OnIdleTimer() {
    const int64_t now = NowMs();
    std::lock_guard guard(lock_);
    if (state_ != State::Start1 && now - lastByteMs_ < kIdleLimitMs)
        return true;
    ResetLocked();
    watched_ = false;
    return false;
}

bool CFrameReceiver::InFrame() const {
    std::lock_guard guard(lock_);
    return state_ != State::Start1;
}

void CFrameReceiver::ResetLocked() {
    state_ = State::Start1;
    stored_ = 0;
    payloadCount_ = 0;
    length_ = 0;
    type_ = 0;
}

void CFrameReceiver::FeedLocked(const uint8_t* bytes, size_t count) {
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p < end) {
        switch (state_) {
        case State::Start1: {
            // Every byte before a start byte would only restart the receiver.
            const void* start = std::memchr(p, kFrameStart1, size_t(end - p));
            if (!start)
                return;
            p = static_cast<const uint8_t*>(start);
            if (const size_t whole = TryWholeFrameLocked(p, size_t(end - p))) {
                p += whole;
                break;
            }
            StepLocked(*p++);
            break;
        }
        case State::Payload: {
            const size_t take = std::min(size_t(end - p), size_t(length_ - payloadCount_));
            std::memcpy(buffer_ + stored_, p, take);
            stored_ += take;
            payloadCount_ = static_cast<uint16_t>(payloadCount_ + take);
            p += take;
            if (payloadCount_ == length_)
                state_ = State::Checksum;
            break;
        }
        default:
            StepLocked(*p++);
            break;
        }
    }
}

// A sound frame that lies whole in the block from its start byte on is handed on from the block
// (what the byte steps would deliver, without storing it). 0 when it is not such a frame: the
// byte steps then take it.
size_t CFrameReceiver::TryWholeFrameLocked(const uint8_t* p, size_t count) {
    // Start bytes, type, two length bytes, checksum and end byte: 7 bytes at least.
    if (count < 7 || p[1] != kFrameStart2)
        return 0;
    uint16_t type = 0;
    size_t at = 0; // the first length byte
    if (p[2] & 0x80) {
        type = p[2] & 0x7F;
        if (type == 0x7F)
            return 0;
        at = 3;
    } else {
        type = static_cast<uint16_t>(p[2] << 8 | p[3]);
        at = 4;
    }
    if (!framereceiver_detail::LengthCheckBitsHold(p[at]))
        return 0;
    const size_t length = size_t(p[at] & 0x3F) << 8 | p[at + 1];
    if (length > kFrameMaxPayload)
        return 0;
    const size_t total = at + 2 + length + 2;
    if (total > count || p[total - 1] != kFrameEnd)
        return 0;
    if (sink_)
        sink_->OnFrame(type, p + at + 2, static_cast<uint16_t>(length));
    return total;
}

// A start byte that broke a frame becomes the first byte of the next one.
void CFrameReceiver::RestartLocked() {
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
    case State::Length1:
        if (!framereceiver_detail::LengthCheckBitsHold(byte)) {
            RestartLocked();
        } else {
            lengthHigh_ = byte & 0x3F;
            state_ = State::Length2;
        }
        break;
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

void CFrameReceiver::DeliverLocked() {
    // Payload: after the two length bytes, before the checksum and end bytes.
    const size_t header = stored_ - length_ - 2;
    const uint16_t type = type_;
    const uint16_t length = length_;
    if (sink_)
        sink_->OnFrame(type, buffer_ + header, length);
    ResetLocked();
}
