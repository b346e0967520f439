#pragma once
// A locked, fixed-capacity byte queue between a producer thread and a consumer thread (the
// link thread's transmit queue, the busy-lamp queues).

#include <cstdint>
#include <memory>
#include <mutex>

class CRingBuffer {
public:
    static constexpr uint32_t kDefaultCapacity = 20480;

    // Results of the byte operations.
    static constexpr int kDone = 0;
    static constexpr int kFull = -1;
    static constexpr int kEmpty = -2;
    static constexpr int kNoStorage = -4;

    CRingBuffer();
    virtual ~CRingBuffer();
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // Drops the contents and allocates `size` bytes; a size of 0 or a failed allocation leaves
    // the ring without storage, refusing every put and get.
    void SetCapacity(uint32_t size);
    uint32_t GetCapacity() const;

    int PutByte(uint8_t byte);
    int GetByte(uint8_t& byte);
    // Stores bytes in order up to the first one that does not fit; returns how many were stored.
    uint32_t PutBlock(const uint8_t* bytes, uint32_t count);
    // Stores all `count` bytes, or none when they do not all fit: a frame is never cut in two.
    bool PutAll(const uint8_t* bytes, uint32_t count);
    // Delivers up to `maximum` bytes in order; returns how many.
    uint32_t GetBlock(uint8_t* out, uint32_t maximum);
    // True when nothing can be read (empty, or no storage).
    bool IsEmpty() const;

private:
    enum State : int { kStateEmpty = 0, kStateFull = 1, kStateData = 2, kStateNoStorage = 3 };

    int PutLocked(uint8_t byte);
    int GetLocked(uint8_t& byte);
    uint32_t HeldLocked() const;

    mutable std::mutex lock_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t capacity_ = 0;
    uint32_t read_ = 0;
    uint32_t write_ = 0;
    State state_ = kStateNoStorage;
};
