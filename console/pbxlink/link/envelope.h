#pragma once
// The envelope around every message exchanged with the protocol library (IP families), the
// options message the PBX sends inside one, and the address-registration record the console
// sends once per link opening.
//
// Envelope: 0xFA 0xFA 0xFA 0xFA, NAT flag, 1, type, then (sent) 0 and the data length in one
// byte, or (options received) the option list's length, high byte first; data from offset 9.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t kEnvelopeMark = 0xFA;
constexpr uint8_t kEnvelopeFrame = 0xA0;        // frame bytes
constexpr uint8_t kEnvelopeRegistration = 0x00; // the address-registration record
constexpr uint8_t kEnvelopeOptions = 7;         // received: an option list
constexpr size_t kEnvelopeHeader = 9;
constexpr size_t kEnvelopeChunk = 256; // most data bytes sent in one envelope
constexpr uint16_t kLibraryPbxPort = 5588;

// Builds one envelope around at most 256 data bytes (256 is written as 0).
void BuildEnvelope(uint8_t type, bool nat, const uint8_t* data, size_t length,
                   std::vector<uint8_t>& out);

// The PBX's answer about the eight-digit identifier.
struct IdMode {
    uint32_t eightDigit = 0; // 1: the PBX accepts the console's eight-digit number
    uint16_t id = 0;         // the identifier the PBX assigned
    bool operator==(const IdMode&) const = default;
};

// Reads items (127, len, 82, 1, flag) and (127, len, 83, 2, high, low) of an option list. A flag
// other than 1, or no flag, gives (0, 0). Nothing outside the list is read.
IdMode ParseOptionList(const uint8_t* list, size_t length);

// What a received envelope feeds.
class IEnvelopeReceiver {
public:
    virtual ~IEnvelopeReceiver() = default;
    virtual void FeedBytes(const uint8_t* bytes, size_t count) = 0; // the frame receiver
    virtual void OnIdMode(uint32_t eightDigit, uint16_t id) = 0;
};

// Checks one received message: options go to OnIdMode, frame bytes (type 0xA0, any amount, so a
// frame may span envelopes) to FeedBytes; anything else is dropped.
void HandleReceivedEnvelope(const uint8_t* data, size_t length, IEnvelopeReceiver& receiver);

// The inputs of the address-registration record. Addresses and ports are host values.
struct RegistrationInputs {
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 4> localAddress{}; // first octet first
    uint16_t signallingPort = 0;
    uint32_t mappedAddress = 0;
    uint16_t mappedPort = 0;
    uint32_t natFlag = 0;
    uint32_t consoleNumber = 0; // packed dial digits
    int family = 1;             // 1 or 2
    int eightDigitUse = 0;
};

// 38 bytes for family 2, 43 for family 1 with eight-digit use, 41 for family 1 without.
std::vector<uint8_t> BuildRegistrationRecord(const RegistrationInputs& in);
