/*
 * Keeps a byte queue in one heap block: bytes go in at write_ and come out at read_ in the same
 * order. Equal indexes could mean full or empty, so state_ tells the two apart and every
 * successful put or get updates it. The byte and block calls take lock_ once and then use the
 * Locked helpers, which must run with it held because std::mutex is not recursive.
 */
#include "pbxlink/link/ringbuffer.h"

#include <new>

CRingBuffer::CRingBuffer() {
    SetCapacity(kDefaultCapacity);
}

CRingBuffer::~CRingBuffer() = default;

void CRingBuffer::SetCapacity(uint32_t size) {
    std::lock_guard guard(lock_);
    buffer_.reset();
    read_ = write_ = 0;
    capacity_ = size;
    if (size > 0)
        buffer_.reset(new (std::nothrow) uint8_t[size]);
    // After a failed allocation capacity_ still holds the requested size, so only state_ tells
    // whether there is storage.
    state_ = buffer_ ? kStateEmpty : kStateNoStorage;
}

uint32_t CRingBuffer::GetCapacity() const {
    std::lock_guard guard(lock_);
    return capacity_;
}

int CRingBuffer::PutLocked(uint8_t byte) {
    if (state_ == kStateNoStorage)
        return kNoStorage;
    if (state_ == kStateFull)
        return kFull;
    buffer_[write_] = byte;
    write_ = (write_ + 1) % capacity_;
    // With capacity 4, a put at index 3 wraps write_ to 0; if read_ is 0 as well, the ring is now
    // full.
    state_ = write_ == read_ ? kStateFull : kStateData;
    return kDone;
}

int CRingBuffer::GetLocked(uint8_t& byte) {
    if (state_ == kStateNoStorage)
        return kNoStorage;
    if (state_ == kStateEmpty)
        return kEmpty;
    byte = buffer_[read_];
    read_ = (read_ + 1) % capacity_;
    state_ = read_ == write_ ? kStateEmpty : kStateData;
    return kDone;
}

uint32_t CRingBuffer::HeldLocked() const {
    switch (state_) {
    case kStateFull:
        return capacity_;
    case kStateData:
        // Adding capacity_ before subtracting handles a wrapped write_: capacity 10, read_ 8 and
        // write_ 3 give (3 + 10 - 8) % 10 = 5 bytes.
        return (write_ + capacity_ - read_) % capacity_;
    default:
        return 0;
    }
}

int CRingBuffer::PutByte(uint8_t byte) {
    std::lock_guard guard(lock_);
    return PutLocked(byte);
}

int CRingBuffer::GetByte(uint8_t& byte) {
    std::lock_guard guard(lock_);
    return GetLocked(byte);
}

// The block operations hold the lock for the whole block: the result is the same as byte by
// byte, without a lock round trip per byte.
uint32_t CRingBuffer::PutBlock(const uint8_t* bytes, uint32_t count) {
    std::lock_guard guard(lock_);
    uint32_t n = 0;
    while (n < count && PutLocked(bytes[n]) == kDone)
        ++n;
    return n;
}

bool CRingBuffer::PutAll(const uint8_t* bytes, uint32_t count) {
    std::lock_guard guard(lock_);
    // The room is checked under the same lock as the puts, so no put in the loop below can fail.
    if (state_ == kStateNoStorage || count > capacity_ - HeldLocked())
        return false;
    for (uint32_t n = 0; n < count; ++n)
        PutLocked(bytes[n]);
    return true;
}

uint32_t CRingBuffer::GetBlock(uint8_t* out, uint32_t maximum) {
    std::lock_guard guard(lock_);
    uint32_t n = 0;
    while (n < maximum && GetLocked(out[n]) == kDone)
        ++n;
    return n;
}

bool CRingBuffer::IsEmpty() const {
    std::lock_guard guard(lock_);
    return state_ == kStateEmpty || state_ == kStateNoStorage;
}
