// The scanning frame receiver against a plain byte-by-byte receiver of the same format: both
// must deliver the same frames from the fuzz corpus and from streams of sound, broken and cut
// frames, whatever the sizes of the blocks the bytes arrive in.

#include "pbxlink/link/framereceiver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace framereferencetest {

using Bytes = std::vector<uint8_t>;

struct Received {
    uint16_t type;
    Bytes payload;
    bool operator==(const Received&) const = default;
};

// The frame format stepped one byte at a time, nothing skipped, nothing delivered from the input.
class ByteStepReceiver {
public:
    void Feed(const Bytes& bytes) {
        for (uint8_t b : bytes)
            Step(b);
    }
    std::vector<Received> frames;

private:
    enum class State { Start1, Start2, Type, Type2, Length1, Length2, Payload, Checksum, End };

    void Reset() {
        state_ = State::Start1;
        stored_.clear();
    }
    void Restart() {
        const bool refeed = !stored_.empty() && stored_.back() == 0xBA;
        Reset();
        if (refeed)
            Step(0xBA);
    }
    void Step(uint8_t b) {
        stored_.push_back(b);
        switch (state_) {
        case State::Start1:
            b == 0xBA ? void(state_ = State::Start2) : Restart();
            break;
        case State::Start2:
            b == 0xEC ? void(state_ = State::Type) : Restart();
            break;
        case State::Type:
            if (b & 0x80) {
                type_ = b & 0x7F;
                type_ == 0x7F ? Restart() : void(state_ = State::Length1);
            } else {
                type_ = uint16_t(b << 8);
                state_ = State::Type2;
            }
            break;
        case State::Type2:
            type_ = uint16_t(type_ | b);
            state_ = State::Length1;
            break;
        case State::Length1:
            if (bool(b & 0x80) == bool(b & 0x20) || bool(b & 0x40) == bool(b & 0x01)) {
                Restart();
            } else {
                high_ = b & 0x3F;
                state_ = State::Length2;
            }
            break;
        case State::Length2:
            length_ = size_t(high_) * 256 + b;
            if (length_ > kFrameMaxPayload)
                Restart();
            else
                state_ = length_ == 0 ? State::Checksum : State::Payload;
            count_ = 0;
            break;
        case State::Payload:
            if (++count_ == length_)
                state_ = State::Checksum;
            break;
        case State::Checksum:
            state_ = State::End;
            break;
        case State::End:
            if (b == 0xBC) {
                const auto begin = stored_.end() - 2 - std::ptrdiff_t(length_);
                frames.push_back({type_, Bytes(begin, begin + std::ptrdiff_t(length_))});
                Reset();
            } else {
                Restart();
            }
            break;
        }
    }

    State state_ = State::Start1;
    Bytes stored_;
    uint16_t type_ = 0;
    uint8_t high_ = 0;
    size_t length_ = 0;
    size_t count_ = 0;
};

class RecordingSink : public IFrameSink {
public:
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override {
        frames.push_back({type, Bytes(payload, payload + length)});
    }
    std::vector<Received> frames;
};

// The receiver's frames when the stream arrives in blocks of random sizes up to `maxBlock`.
std::vector<Received> ReceiveInBlocks(const Bytes& stream, std::mt19937& random, size_t maxBlock) {
    RecordingSink sink;
    CFrameReceiver rx(&sink);
    std::uniform_int_distribution<size_t> size(1, maxBlock);
    for (size_t at = 0; at < stream.size();) {
        const size_t n = std::min(size(random), stream.size() - at);
        rx.FeedBytes(stream.data() + at, n);
        at += n;
    }
    return sink.frames;
}

void ExpectSameAsByteSteps(const Bytes& stream, std::mt19937& random, const std::string& what) {
    ByteStepReceiver reference;
    reference.Feed(stream);
    for (size_t maxBlock : {size_t(1), size_t(7), size_t(300), size_t(5000), stream.size() + 1})
        ASSERT_EQ(ReceiveInBlocks(stream, random, maxBlock), reference.frames)
            << what << ", blocks up to " << maxBlock;
}

Bytes Frame(uint16_t type, const Bytes& payload) {
    Bytes out;
    EXPECT_TRUE(BuildFrameBytes(type, payload.data(), payload.size(), out));
    return out;
}

TEST(FrameReference, FuzzCorpusGivesTheSameFrames) {
    namespace fs = std::filesystem;
    const fs::path corpus = fs::path(TARVO_SOURCE_DIR) / "fuzz" / "corpus" / "frame_receiver";
    std::mt19937 random(1);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSameAsByteSteps(bytes, random, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Sound frames of every kind with broken ones, cut ones and loose start bytes between them, and
// the whole stream with random bytes changed.
TEST(FrameReference, MixedAndDamagedStreamsGiveTheSameFrames) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 60; ++round) {
        Bytes stream;
        for (int piece = 0; piece < 40; ++piece) {
            Bytes payload(size_t(byte(random)) * (kind(random) == 0 ? 16 : 1));
            for (uint8_t& b : payload)
                b = uint8_t(kind(random) < 3 ? 0xBA : byte(random));
            const uint16_t type = kind(random) < 7 ? 17 : uint16_t(byte(random) * 129 % 0x8000);
            Bytes f = Frame(type, payload);
            switch (kind(random)) {
            case 0: // cut short
                f.resize(f.size() / 2);
                break;
            case 1: // a loose start byte or two ahead of it
                f.insert(f.begin(), {0xBA, 0x00, 0xBA});
                break;
            case 2: // a bad end byte
                f.back() = 0xBA;
                break;
            case 3: // an overlong announcement
                f[f[2] & 0x80 ? 3 : 4] = 0x9F;
                break;
            default:
                break;
            }
            stream.insert(stream.end(), f.begin(), f.end());
        }
        ExpectSameAsByteSteps(stream, random, "round " + std::to_string(round));
        for (int i = 0; i < 20; ++i)
            stream[size_t(byte(random)) * stream.size() / 256] = uint8_t(byte(random));
        ExpectSameAsByteSteps(stream, random, "damaged round " + std::to_string(round));
    }
}

} // namespace framereferencetest
