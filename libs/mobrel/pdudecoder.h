#pragma once
// Decoding of received SMS PDUs (SMS-DELIVER and SMS-SUBMIT, with the service-centre address in
// front, as a modem lists them). Every octet is checked against the end of the PDU before it is
// read; a short or inconsistent PDU is refused as a whole.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mobrel {

inline constexpr uint8_t kCoding8Bit = 4;

// A service-centre time stamp as sent: two-digit year, and the zone in quarter hours.
struct SmsTimestamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zoneQuarters = 0;
    bool valid = false; // every digit decimal and every field in range

    // The moment as a date and time with the zone's offset (20yy); invalid when not valid.
    QDateTime ToDateTime() const;
};

struct DecodedPdu {
    enum class Kind { Deliver, Submit };
    Kind kind = Kind::Deliver;
    QString serviceCentre;
    uint8_t firstOctet = 0;
    uint8_t messageReference = 0; // SMS-SUBMIT
    QString address;              // originating (deliver) or destination (submit)
    uint8_t protocolId = 0;
    uint8_t dataCoding = 0;
    uint8_t coding = 0;     // 0 GSM 7-bit, 4 8-bit, 8 UCS2
    SmsTimestamp timestamp; // SMS-DELIVER
    int concatReference = -1;
    int concatTotal = 0;
    int concatSequence = 0;
    QString text;
    std::vector<uint8_t> unsupportedElements; // header elements passed over, by identifier
};

std::optional<DecodedPdu> DecodeSmsPdu(const uint8_t* data, size_t size);

// The alphabet a data coding scheme selects (0, 4 or 8); reserved codings read as GSM 7-bit and
// compressed text is kept as octets.
uint8_t CodingOfDcs(uint8_t dcs);

// Hexadecimal text (upper-case digits) to octets, stopping at the first pair that is not; the
// stop is described in note ("Stopped. Invalid input, ..."), which stays empty otherwise.
std::vector<uint8_t> HexToOctets(QByteArrayView hex, std::string* note = nullptr);

} // namespace mobrel
