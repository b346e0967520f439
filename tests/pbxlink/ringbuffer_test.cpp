/*
 * Drives a byte ring from empty to full and back through its single-byte and block calls, checking
 * result codes, counts and order. Test bytes mostly come from a running index cut to eight bits,
 * so a lost or swapped byte breaks the sequence. The last case shares one small ring between a
 * producer thread and the consuming test thread.
 */
#include "pbxlink/link/ringbuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

TEST(RingBuffer, NewRingIsEmptyWithDefaultCapacity) {
    CRingBuffer ring;
    uint8_t b = 0;
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.GetByte(b), CRingBuffer::kEmpty);
    EXPECT_EQ(ring.GetCapacity(), 20480u);
}

TEST(RingBuffer, FullRingRefusesAndWrapsInOrder) {
    CRingBuffer ring;
    for (uint32_t i = 0; i < 20480; ++i)
        ASSERT_EQ(ring.PutByte(static_cast<uint8_t>(i)), CRingBuffer::kDone);
    EXPECT_FALSE(ring.IsEmpty());
    EXPECT_EQ(ring.PutByte(1), CRingBuffer::kFull);
    std::vector<uint8_t> more(100, 7);
    EXPECT_EQ(ring.PutBlock(more.data(), 100), 0u);

    // Ten out, ten in: the write index wraps and the order holds.
    uint8_t b = 0;
    for (uint32_t i = 0; i < 10; ++i) {
        ASSERT_EQ(ring.GetByte(b), CRingBuffer::kDone);
        EXPECT_EQ(b, static_cast<uint8_t>(i));
    }
    // The index runs on past 20479. As 20480 is 80 times 256, these ten bytes are 0 to 9, and the
    // ring then holds indexes 10 to 20489.
    for (uint32_t i = 20480; i < 20490; ++i)
        ASSERT_EQ(ring.PutByte(static_cast<uint8_t>(i)), CRingBuffer::kDone);
    EXPECT_EQ(ring.PutByte(0), CRingBuffer::kFull);
    std::vector<uint8_t> out(20480);
    ASSERT_EQ(ring.GetBlock(out.data(), 20480), 20480u);
    for (uint32_t i = 0; i < 20480; ++i)
        ASSERT_EQ(out[i], static_cast<uint8_t>(i + 10)) << i;
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(RingBuffer, GetBlockDeliversWhatIsHeld) {
    CRingBuffer ring;
    std::vector<uint8_t> in(37);
    std::iota(in.begin(), in.end(), 0);
    EXPECT_EQ(ring.PutBlock(in.data(), 37), 37u);
    std::vector<uint8_t> out(20480);
    EXPECT_EQ(ring.GetBlock(out.data(), 20480), 37u);
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(RingBuffer, WithoutStorageEverythingFails) {
    CRingBuffer ring;
    // At capacity 0 GetByte answers kNoStorage, not kEmpty, although IsEmpty is true, so a caller
    // can tell a ring without storage from a drained one. A later SetCapacity makes it usable
    // again.
    ring.SetCapacity(0);
    uint8_t b = 1;
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.PutByte(b), CRingBuffer::kNoStorage);
    EXPECT_EQ(ring.GetByte(b), CRingBuffer::kNoStorage);
    EXPECT_EQ(ring.PutBlock(&b, 1), 0u);
    EXPECT_FALSE(ring.PutAll(&b, 1));
    ring.SetCapacity(16);
    EXPECT_EQ(ring.PutByte(b), CRingBuffer::kDone);
}

TEST(RingBuffer, PutAllStoresAllOrNothing) {
    CRingBuffer ring;
    ring.SetCapacity(10);
    std::vector<uint8_t> six(6, 0xAA), five(5, 0xBB), four(4, 0xCC);
    EXPECT_TRUE(ring.PutAll(six.data(), 6));
    EXPECT_FALSE(ring.PutAll(five.data(), 5)); // one byte short: nothing goes in
    EXPECT_TRUE(ring.PutAll(four.data(), 4));  // exactly fills the ring
    EXPECT_EQ(ring.PutByte(0), CRingBuffer::kFull);
    std::vector<uint8_t> out(10);
    ASSERT_EQ(ring.GetBlock(out.data(), 10), 10u);
    // No 0xBB may appear: the refused block of five must not leave even the four bytes that would
    // have fitted.
    EXPECT_EQ(out,
              (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xCC, 0xCC, 0xCC, 0xCC}));
}

TEST(RingBuffer, ProducerAndConsumerThreadsKeepOrder) {
    CRingBuffer ring;
    ring.SetCapacity(64);
    constexpr uint32_t kCount = 20000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kCount;) {
            uint8_t chunk[7];
            for (uint32_t k = 0; k < 7; ++k)
                chunk[k] = static_cast<uint8_t>(i + k);
            const uint32_t n = std::min<uint32_t>(7, kCount - i);
            const uint32_t put = ring.PutBlock(chunk, n);
            if (put == 0)
                std::this_thread::yield(); // full: let the consumer run
            // A put may take fewer than n bytes. Advancing by the accepted count and rebuilding
            // the chunk from i sends the rest again, so no value is skipped.
            i += put;
        }
    });
    uint32_t got = 0;
    // Mismatches are gathered in a flag because a fatal assertion would leave the test with the
    // producer still joinable, and destroying such a std::thread ends the process.
    bool ordered = true;
    while (got < kCount) {
        uint8_t buf[64];
        const uint32_t n = ring.GetBlock(buf, 64);
        if (n == 0)
            std::this_thread::yield(); // empty: let the producer run
        for (uint32_t k = 0; k < n; ++k)
            ordered = ordered && buf[k] == static_cast<uint8_t>(got + k);
        got += n;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(ring.IsEmpty());
}
