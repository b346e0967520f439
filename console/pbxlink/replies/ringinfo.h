#pragma once
// One ring report of the PBX as the reply parsers read it: which call, in which state, between
// which parties, on which outside line. The layouts without ports leave the ports at kNoPort.

#include <QString>

#include <cstdint>

enum RingKind : int {
    kRingIntercom = 0,
    kRingOutside = 1,
};

enum RingDirection : int {
    kRingOutgoing = 0, // the console's party calls
    kRingIncoming = 1, // the console's party is called
};

// Every member has its default, so a designated initialiser names only what a ring sets.
struct RingInfo {
    static constexpr uint16_t kNoPort = 0xFFFF;
    static constexpr uint16_t kNoCoLine = 0xFFFF;

    RingKind kind = kRingIntercom;
    uint8_t state = 0; // 1 ringing ... 7, as the PBX reports it
    RingDirection direction = kRingOutgoing;
    uint8_t subType = 0;
    uint16_t callerPort = kNoPort;
    QString callerNumber{};
    uint16_t calledPort = kNoPort;
    QString calledNumber{};
    uint16_t thirdPort = kNoPort;
    QString thirdNumber{};
    QString fromName{};
    QString did{};
    QString didName{};
    QString cli{};
    uint16_t coNumber = kNoCoLine; // kNoCoLine for an intercom call
};
