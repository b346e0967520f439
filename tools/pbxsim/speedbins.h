#pragma once
// The test PBX's speed-dial bins: a store of bins by speed number that the console's speed-bin
// transfer reads and writes. The PBX grants the transfer (or refuses it), answers a read with
// the bin (or "empty"), keeps a written bin and answers with it, and acknowledges the end and
// the cancel. It can fall silent, as a PBX that stops answering does.
//
// Like the other parts, Answer() is a function of the state and one packet of the console; the
// part keeps its own lock, so a test reads the store while the test PBX's thread answers.

#include "pbxsim.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pbxsim {

struct SpeedBin {
    uint8_t coType = 0;    // 0 none, 1 CO line, 2 CO group, 3 net (103/104: toll free)
    uint16_t coNumber = 0; // the line or group (103/104: the tenancy)
    std::string digits;    // dial characters: 0-9 * # P S F
    std::string name;
    bool operator==(const SpeedBin&) const = default;
};

namespace speed {
constexpr uint16_t SPDBIN_REQ = 0x4A01;
constexpr uint16_t SPDBIN_WRITE_REQ = 0x4A02;
constexpr uint16_t SPDBIN_EMPTY = 0x4A03;
constexpr uint16_t SPDBIN = 0x4A04;
constexpr uint16_t UPDOWN_START = 0x4A05; // request and answer
constexpr uint16_t UPDOWN_END = 0x4A06;
constexpr uint16_t UPDOWN_CANCEL = 0x4A07;
constexpr uint16_t ACCESS_NAK = 0x4A08;
} // namespace speed

class SpeedBinPbx {
public:
    // `longId`: the console identifier is four bytes (system types 103 and 104).
    explicit SpeedBinPbx(bool longId = false) : longId_(longId) {}

    void SetBin(uint16_t number, const SpeedBin& bin);
    std::optional<SpeedBin> Bin(uint16_t number) const;
    // Refuses the next starts (with the access refusal); answers nothing at all while silent;
    // falls silent by itself after answering `bins` more bin requests (-1: never).
    void SetRefuseStart(bool refuse);
    void SetSilent(bool silent);
    void SetSilentAfter(int bins);
    // Whether a transfer runs (granted, not yet ended or cancelled), and how they ended.
    bool InTransfer() const;
    int Ends() const;
    int Cancels() const;

    // The answers to one packet of the console (none for a packet of another group).
    std::vector<Bytes> Answer(const Bytes& packet);

private:
    Bytes Reply(uint16_t code, const Bytes& id, const Bytes& fields, bool withLength) const;
    Bytes BinMessage(const Bytes& id, uint16_t number, const SpeedBin& bin) const;

    mutable std::mutex lock_;
    bool longId_;
    bool refuse_ = false;
    bool silent_ = false;
    int silentAfter_ = -1;
    bool inTransfer_ = false;
    int ends_ = 0;
    int cancels_ = 0;
    std::map<uint16_t, SpeedBin> bins_;
};

} // namespace pbxsim
