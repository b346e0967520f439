/*
 * Rebuilds received messages from a modem's listing in three steps. ParseMessageListLine turns one
 * line into a CPduSegment, GroupReceivedSegments copies such records into message slots, and
 * DecodeEmsMessage joins the texts of a message's slots. A PDU is decoded twice: while parsing,
 * for the address, time stamp and concatenation fields, and at the end for the text, from the
 * pduHex kept in the record. No state is held between calls.
 */
#include "mobrel/emsreceive.h"

#include "mobrel/pdudecoder.h"

#include <cstdio>

namespace mobrel {

namespace emsrx {

constexpr qsizetype kMaxListText = 256;

// Reads what follows the first colon, so "+CMGL: 3" gives 3 and a plain "1" gives 1. On failure
// out has already been overwritten with 0.
bool decimalField(QByteArray field, int& out) {
    field = field.trimmed();
    if (const qsizetype colon = field.indexOf(':'); colon >= 0) // "+CMGL: 3"
        field = field.mid(colon + 1).trimmed();
    bool ok = false;
    out = field.toInt(&ok, 10);
    return ok;
}

// The list line's text: base64 of UCS-2 characters (low byte first, as the modem driver
// stored them).
QString listText(QByteArray field) {
    field.replace('"', QByteArray());
    const auto decoded =
        QByteArray::fromBase64Encoding(field, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray& bytes = *decoded;
    QString text;
    // Two bytes make one character: "QQA=" decodes to 41 00, which is U+0041, the letter A. An odd
    // last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size() && text.size() < kMaxListText; i += 2)
        text += QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

QByteArray trimTrailingBreaks(QByteArray text) {
    while (!text.isEmpty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.chop(1);
    return text;
}

} // namespace emsrx

bool ParseMessageListLine(const QByteArray& line, CPduSegment& out,
                          std::vector<std::string>* notes) {
    // The fields end at whichever break comes first, so the split at commas never reaches into the
    // PDU part.
    qsizetype lineEnd = line.size();
    for (const char stop : {'\r', '\n'})
        if (const qsizetype i = line.indexOf(stop); i >= 0 && i < lineEnd)
            lineEnd = i;
    const QList<QByteArray> fields = line.left(lineEnd).split(',');
    // Filled apart from out, so a refused line leaves the caller's record as it was.
    CPduSegment segment;
    if (fields.size() < 2 || !emsrx::decimalField(fields[0], segment.index) ||
        !emsrx::decimalField(fields[1], segment.status))
        return false;
    if (fields.size() > 2)
        segment.text = emsrx::listText(fields[2]);

    // The PDU starts two characters after the first CR, which skips a CR LF pair. A line without a
    // CR keeps an empty pduHex and is still accepted.
    if (const qsizetype cr = line.indexOf('\r'); cr >= 0 && cr + 2 <= line.size())
        segment.pduHex = QString::fromLatin1(emsrx::trimTrailingBreaks(line.mid(cr + 2)));
    std::string note;
    const QByteArray hex = segment.pduHex.toLatin1();
    const std::vector<uint8_t> octets = HexToOctets(hex, &note);
    if (!note.empty() && notes)
        notes->push_back(note);
    segment.length = static_cast<int>(octets.size());
    // A PDU that cannot be decoded does not fail the line: the address stays empty and reference
    // stays -1, so grouping makes the record a message of its own.
    if (const auto pdu = DecodeSmsPdu(octets.data(), octets.size())) {
        segment.address = pdu->address;
        segment.timestamp = pdu->timestamp;
        if (pdu->concatReference >= 0) {
            segment.reference = pdu->concatReference;
            segment.total = pdu->concatTotal;
            segment.sequence = pdu->concatSequence;
        }
    }
    out = std::move(segment);
    return true;
}

std::vector<CEmsMessage> GroupReceivedSegments(const std::vector<CPduSegment>& segments) {
    std::vector<CEmsMessage> messages;
    // The reference and total of each message, beside it.
    std::vector<std::pair<int, int>> keys;
    for (const CPduSegment& s : segments) {
        if (s.reference < 0) {
            CEmsMessage message;
            message.segmentSlots[0] = std::make_unique<CPduSegment>(s);
            messages.push_back(std::move(message));
            // Keeps keys in step with messages. This pair matches no later segment, because the
            // search below runs only for references of 0 or more.
            keys.emplace_back(-1, -1);
            continue;
        }
        if (s.sequence < 1 || s.sequence > CEmsMessage::kSlots)
            continue;
        const size_t slot = static_cast<size_t>(s.sequence - 1);
        // keys.size() stands for "not found". After the append it is also the index of the new
        // message, since both vectors grow together.
        size_t found = keys.size();
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == std::make_pair(s.reference, s.total))
                found = i;
        if (found == keys.size()) {
            messages.emplace_back();
            keys.emplace_back(s.reference, s.total);
        }
        auto& target = messages[found].segmentSlots[slot];
        if (!target)
            target = std::make_unique<CPduSegment>(s);
    }
    return messages;
}

QString DecodeEmsMessage(CEmsMessage& message, std::vector<std::string>* notes) {
    QString text;
    // An empty slot leaves no mark in the text: with slots 0 and 2 filled, their texts are joined
    // directly.
    for (const auto& slot : message.segmentSlots) {
        if (!slot)
            continue;
        std::string note;
        const std::vector<uint8_t> octets = HexToOctets(slot->pduHex.toLatin1(), &note);
        if (!note.empty() && notes)
            notes->push_back(note);
        const auto pdu = DecodeSmsPdu(octets.data(), octets.size());
        if (!pdu)
            continue;
        for (const uint8_t id : pdu->unsupportedElements) {
            char line[64];
            std::snprintf(line, sizeof line, "Not supported IE (type 0x%02X) Ignored\n", id);
            if (notes)
                notes->push_back(line);
        }
        text += pdu->text;
    }
    // Added even when the text is empty, and once more on each further call for the same message.
    CEmsElement element;
    element.text = text;
    message.elements.push_back(std::move(element));
    return text;
}

} // namespace mobrel
