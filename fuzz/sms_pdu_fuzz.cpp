// Fuzz target: received SMS PDUs through the decoder and the receive side, and the encoder's
// PDUs back through the decoder.
//
// Checks: a decoded PDU stays within the limits of its fields; the bytes as a message-list line
// are parsed, grouped and decoded without fault; the bytes as text, encoded, decode to the text
// the chosen alphabet can carry.

#include "mobrel/emsreceive.h"
#include "mobrel/gsmalphabet.h"
#include "mobrel/pdudecoder.h"
#include "mobrel/smspdu.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkDecoded(const mobrel::DecodedPdu& pdu) {
    if (pdu.text.size() > 160 || pdu.address.size() > 21 || pdu.serviceCentre.size() > 23)
        std::abort();
    if (pdu.concatReference > 255 || pdu.concatTotal > 255 || pdu.concatSequence > 255)
        std::abort();
}

void roundTrip(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                           static_cast<qsizetype>(std::min<size_t>(size, 1200)));
    const std::u16string ucs = text.toStdU16String();
    mobrel::CSmsPdu encoder;
    encoder.SetFirstOctet(0x11);
    encoder.SetValidityPeriod(0x0B);
    encoder.SetConcatReference(static_cast<int>(size));
    encoder.SetDestination("+4512345678");
    const bool gsm = mobrel::IsGsmText(ucs.data(), ucs.size());
    encoder.SetCoding(gsm ? mobrel::kCodingGsm7 : mobrel::kCodingUcs2);
    encoder.AddText(ucs, 3, 0);
    const int segments = encoder.Segment();
    if (segments < 1 || segments > mobrel::kMaxEncoderSegments)
        return;
    QString back;
    for (int i = 0; i < segments; ++i) {
        const std::vector<uint8_t> pdu = encoder.SegmentPdu(i);
        const auto decoded = mobrel::DecodeSmsPdu(pdu.data(), pdu.size());
        if (!decoded || (segments > 1 && decoded->concatSequence != i + 1))
            std::abort();
        back += decoded->text;
    }
    QString expected = text;
    if (gsm) {
        std::vector<uint8_t> septets;
        mobrel::UcsToGsmSeptets(&septets, ucs.data(), ucs.size());
        expected =
            QString::fromStdU16String(mobrel::GsmSeptetsToUcs(septets.data(), septets.size()));
    }
    if (back != expected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto pdu = mobrel::DecodeSmsPdu(data, size))
        checkDecoded(*pdu);

    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    mobrel::CPduSegment segment;
    std::vector<std::string> notes;
    if (mobrel::ParseMessageListLine(line, segment, &notes)) {
        std::vector<mobrel::CEmsMessage> messages =
            mobrel::GroupReceivedSegments({segment, segment});
        for (mobrel::CEmsMessage& m : messages)
            mobrel::DecodeEmsMessage(m, &notes);
    }

    roundTrip(data, size);
    return 0;
}
