/*
 * Turns a message's text elements into PDUs by letting CSmsPdu write numbered segment files.
 * CountSegments and BuildPdus each set up an encoder of their own, run every element's Encode over
 * it, call WriteSegmentFiles and only then ask for SegmentCount. Counting uses fixed settings and
 * leaves the message unchanged; building reads the files back and fills segmentSlots and
 * segmentCount. File names come from a fixed base in the given folder, so runs of the same kind
 * must not overlap there.
 */
#include "mobrel/emsmessage.h"

#include "mobrel/gsmalphabet.h"
#include "mobrel/smspdu.h"

#include <QFile>

namespace mobrel {

namespace emsmsg {

// The encoder's settings for counting; a build takes the sender's.
constexpr uint8_t kCountFirstOctet = 0x11;
constexpr uint8_t kCountValidity = 169;

void removeFiles(const QString& base, int from, int to) {
    for (int i = from; i <= to; ++i)
        QFile::remove(base + QString::number(i));
}

} // namespace emsmsg

bool CEmsElement::Encode(CSmsPdu& pdu) const {
    if (kind != Text)
        return true;
    const std::u16string ucs = text.toStdU16String();
    // One character that IsGsmText rejects moves the whole element to UCS2.
    pdu.SetCoding(IsGsmText(ucs.data(), ucs.size()) ? kCodingGsm7 : kCodingUcs2);
    pdu.AddText(ucs, 3, 0);
    return true;
}

void CEmsMessage::AddText(const QString& text) {
    CEmsElement element;
    element.text = text;
    elements.push_back(std::move(element));
}

int CEmsMessage::CountSegments(const QString& newboxFolder) const {
    CSmsPdu pdu;
    pdu.SetFirstOctet(emsmsg::kCountFirstOctet);
    pdu.SetValidityPeriod(emsmsg::kCountValidity);
    pdu.SetDestination(destination);
    pdu.SetServiceCentre(QString());
    for (const CEmsElement& e : elements)
        e.Encode(pdu);
    const QString base = newboxFolder + "tmp.pdu";
    const bool written = pdu.WriteSegmentFiles(base);
    const int n = pdu.SegmentCount();
    if (!written) // beyond the encoder's room nothing is written, but the need is known
        return n > kMaxEncoderSegments ? n : 0;
    emsmsg::removeFiles(base, 1, n);
    return n;
}

bool CEmsMessage::BuildPdus(uint8_t firstOctet, uint8_t validityPeriod, int concatReference,
                            const QString& newboxFolder) {
    // Old slots are emptied first, so a rebuild that needs fewer segments keeps no leftovers.
    for (auto& slot : segmentSlots)
        slot.reset();
    segmentCount = 0;
    CSmsPdu pdu;
    pdu.SetFirstOctet(firstOctet);
    pdu.SetValidityPeriod(validityPeriod);
    pdu.SetConcatReference(concatReference);
    pdu.SetDestination(destination);
    pdu.SetServiceCentre(QString());
    for (const CEmsElement& e : elements)
        e.Encode(pdu);
    const QString base = newboxFolder + "tmppdu.pdu";
    if (!pdu.WriteSegmentFiles(base))
        return false;
    const int n = pdu.SegmentCount();
    if (n > kSlots) {
        emsmsg::removeFiles(base, 1, n);
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        QFile file(base + QString::number(i));
        if (!file.open(QIODevice::ReadOnly)) {
            // Files before i are already deleted, so removal starts at i. Slots filled so far stay
            // filled, but segmentCount is still 0.
            emsmsg::removeFiles(base, i, n);
            return false;
        }
        const QByteArray octets = file.readAll();
        file.close();
        QFile::remove(file.fileName());
        auto segment = std::make_unique<CPduSegment>();
        // Two digits per octet: 20 octets give 40 characters of pduHex and a length of 20.
        segment->pduHex = QString::fromLatin1(octets.toHex().toUpper());
        segment->length = static_cast<int>(octets.size());
        segment->destination = destination;
        segmentSlots[static_cast<size_t>(i - 1)] = std::move(segment);
    }
    segmentCount = n;
    return true;
}

} // namespace mobrel
