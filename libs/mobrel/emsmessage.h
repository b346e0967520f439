#pragma once
// One message of the library: its elements (only text is ever encoded), its destination and the
// PDUs of its segments, built through the encoder's temporary files.

#include "mobrel/pdudecoder.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace mobrel {

class CSmsPdu;

// One segment: for sending, the PDU as upper-case hexadecimal text with its length in octets;
// for a received one also where it came from and its concatenation fields (-1 when unset).
struct CPduSegment {
    QString destination;
    QString pduHex;
    int length = 0;

    int index = -1;  // message index on the modem
    int status = -1; // as the modem lists it: 0 unread, 1 read, ...
    QString text;    // the list line's text field
    QString address;
    int reference = -1;
    int total = -1;
    int sequence = -1;
    SmsTimestamp timestamp;
};

struct CEmsElement {
    enum Kind { Text = 0, Picture = 1, Animation = 2, Sound = 3 };
    int kind = Text;
    int predefined = -1;
    QString file;
    QString text;

    // Adds a text element's text to the encoder (GSM 7-bit when it can, else UCS2); other kinds
    // add nothing.
    bool Encode(CSmsPdu& pdu) const;
};

class CEmsMessage {
public:
    enum State { New = -1, SendingOrFailed = 2, Sent = 3 };
    static constexpr int kSlots = 10;

    int state = New;
    int segmentCount = 0;
    std::array<std::unique_ptr<CPduSegment>, kSlots> segmentSlots;
    std::vector<CEmsElement> elements;
    QString folder;
    QString pagePath;
    QString destination;

    void AddText(const QString& text);
    void SetDestination(const QString& number) { destination = number; }

    // Encodes the message once into temporary files under newboxFolder and deletes them; the
    // result is the number of segments the text needs (0 when a file cannot be written).
    int CountSegments(const QString& newboxFolder) const;
    // Encodes the message and keeps each segment's PDU in its slot. Fails when a file cannot be
    // written or read, or when the text needs more than ten segments.
    bool BuildPdus(uint8_t firstOctet, uint8_t validityPeriod, int concatReference,
                   const QString& newboxFolder);
};

} // namespace mobrel
