// Attendant feature, speed-dial and key-set SMS requests.

#include "pbxlink/requests/msgpacket.h"

#include "common/codepage.h"
#include "common/shared.h"

namespace reqfeature {
constexpr int kRoomWidth = 4;   // short-id room number field
constexpr int kAmountWidth = 6; // prepaid amount field
// Short-id password field; a shorter password is filled up with blanks and a longer one is cut.
constexpr int kConfPasswordWidth = 5;
// Digits a packed number field holds: four bytes, or two.
constexpr qsizetype kLongDigits = 8;
constexpr qsizetype kShortDigits = 4;

// Packing keeps only the last digits that fit: a longer number would reach the PBX as another
// number, so it is refused instead.
bool Fits(const QString& number, qsizetype digits) {
    // Blanks around the number do not count, but every character inside it does, separators
    // included. An empty number fits.
    return number.trimmed().size() <= digits;
}
} // namespace reqfeature

QByteArray PackSpeedDigits(const QString& dial) {
    QByteArray packed;
    for (qsizetype i = 0; i < dial.size(); i += 2) {
        const int high = CharToKeyCode(dial[i]);
        // An odd count leaves the low nibble of the last byte 0, so three digits take two bytes.
        const int low = i + 1 < dial.size() ? CharToKeyCode(dial[i + 1]) : 0;
        packed.append(static_cast<char>((high << 4) | low));
    }
    return packed;
}

// ---- group 0x49: attendant features ----

bool CMsgPacket::ReqDayNightStateRead(QString console, uint8_t op) {
    // Both lengths count what follows the length word: an identifier of two or four bytes, then
    // the operation byte.
    AddHead(PbxMsg::DayNightStateRead, 3, 5, console);
    AddByte(op);
    return Finish(PbxMsg::DayNightStateRead);
}

bool CMsgPacket::ReqDayNightStateWrite(QString console, uint8_t op, const QByteArray& data) {
    const auto n = static_cast<uint16_t>(data.size());
    // The data size is added to the fixed part: four data bytes give 7 with the short identifier
    // and 9 with the long one.
    AddHead(PbxMsg::DayNightStateWrite, n + 3, n + 5, console);
    AddByte(op);
    AddBytes(data);
    return Finish(PbxMsg::DayNightStateWrite);
}

bool CMsgPacket::ReqBgm(QString console) {
    AddHead(PbxMsg::Bgm, console);
    return Finish(PbxMsg::Bgm);
}

bool CMsgPacket::ReqBgmForZQ(QString console, uint8_t op, uint8_t value) {
    AddCode(PbxMsg::BgmForZQ);
    // The console number goes out as packed digits in four bytes on every system, so AddHead(),
    // whose identifier varies in width, is not used here.
    AddLongNumber(console);
    AddByte(op);
    // With any other operation the value is ignored and the message is one byte shorter.
    if (op == 0x10)
        AddByte(value);
    return Finish(PbxMsg::BgmForZQ);
}

bool CMsgPacket::ReqRingMode(QString console, uint8_t op, uint8_t mode, const QByteArray& data) {
    // The zeros only reserve the length word. PatchLength() has to run after the last field and
    // before Finish(), which sends the bytes.
    AddHead(PbxMsg::RingMode, 0, 0, console); // patched
    AddByte(op);
    AddByte(mode);
    AddBytes(data);
    PatchLength();
    return Finish(PbxMsg::RingMode);
}

bool CMsgPacket::ReqParkNum(QString console) {
    AddHead(PbxMsg::ParkNum, 2, 4, console);
    return Finish(PbxMsg::ParkNum);
}

bool CMsgPacket::ReqFlexBtnPgm(QString console, uint8_t op, const QByteArray& data) {
    AddHead(PbxMsg::FlexBtnPgm, 0, 0, console); // patched
    // The button's first data byte goes before the operation; empty data gives 0 there.
    AddByte(data.isEmpty() ? 0 : static_cast<uint8_t>(data[0]));
    // The operation splits the data: 05 0A 0B with operation 10 goes out as 05 10 0A 0B.
    AddByte(op);
    if (data.size() > 1)
        AddBytes(data.mid(1));
    PatchLength();
    return Finish(PbxMsg::FlexBtnPgm);
}

bool CMsgPacket::ReqStnNameChange(QString console, uint8_t op, uint8_t subCode, uint16_t port,
                                  const QByteArray& name) {
    AddCode(PbxMsg::StnNameChange);
    // The two forms differ in more than the identifier: the long-id one puts a count byte before
    // the name, while the short-id one leaves the name's end to the length word.
    if (IsLongId()) {
        const QByteArray counted = name.left(kMaxCountedText);
        // The 9 is identifier 4, operation 1, sub-code 1, port 2 and count 1. The name is cut
        // before this sum so that the length word and the count byte agree; a name of 10 bytes
        // gives 19.
        AddWord(static_cast<uint16_t>(counted.size() + 9));
        AddId(console);
        AddByte(op);
        AddByte(subCode);
        AddWord(port);
        AddCounted(counted);
    } else {
        // Identifier 2, operation 1, sub-code 1 and port 2 make the 6; a name of 10 bytes gives
        // 16.
        AddWord(static_cast<uint16_t>(name.size() + 6));
        AddId(console);
        AddByte(op);
        AddByte(subCode);
        AddWord(port);
        AddBytes(name);
    }
    return Finish(PbxMsg::StnNameChange);
}

bool CMsgPacket::ReqAlarmClearInfo(QString console, uint16_t alarm) {
    // The alarm number travels only with the long identifier, hence 4 + 1 + 2 = 7 against 2 + 1 =
    // 3. On a short-id system the argument is ignored.
    AddHead(PbxMsg::AlarmClearInfo, 3, 7, console);
    AddByte(0x10);
    if (IsLongId())
        AddWord(alarm);
    return Finish(PbxMsg::AlarmClearInfo);
}

bool CMsgPacket::ReqPrepaidCallInfo(QString console, uint8_t op, const QString& firstStation,
                                    const QString& lastStation, const QString& amount) {
    // Only 0x10 selects the form with an amount. Any other operation is sent as 0x00 and its
    // amount is ignored, whatever its length.
    const bool write = op == 0x10;
    const QByteArray amountBytes = EncodeCodePage(amount);
    // The fixed length words hold a six-character amount; a longer one would shift the
    // fields after it, so it is refused rather than cut to another amount.
    if (write && amountBytes.size() > reqfeature::kAmountWidth)
        return Refuse();
    // An assigned identifier widens the stations only in the form without an amount; with an
    // amount, a short-id system keeps two-byte stations. The digit limit, the length word and the
    // fields below all follow this flag and must change together.
    const bool longStations = IsLongId() || (!write && UsesAssignedId());
    const qsizetype digits = longStations ? reqfeature::kLongDigits : reqfeature::kShortDigits;
    if (!reqfeature::Fits(firstStation, digits) || !reqfeature::Fits(lastStation, digits))
        return Refuse();
    AddCode(PbxMsg::PrepaidCallInfo);
    // With an amount: 2 + 1 + 2 + 2 + 6 = 13 for short identifiers and 4 + 1 + 4 + 4 + 6 = 19 for
    // long ones. Without it: 4 + 1 + 8 = 13 for long ones, 2 + 1 + 8 = 11 for a short identifier
    // with four-byte stations, and 2 + 1 + 4 = 7 for two-byte stations.
    if (write)
        AddWord(Len(13, 19));
    else
        AddWord(IsLongId() ? 13 : (longStations ? 11 : 7));
    AddId(console);
    AddByte(write ? 0x10 : 0x00);
    if (longStations) {
        AddLongNumber(firstStation);
        AddLongNumber(lastStation);
    } else {
        AddShortNumber(firstStation);
        AddShortNumber(lastStation);
    }
    if (write)
        AddPadded(amountBytes, reqfeature::kAmountWidth);
    return Finish(PbxMsg::PrepaidCallInfo); // never traced
}

bool CMsgPacket::ReqAccountCode(QString console, const QString& code) {
    // The cut comes before n is taken, so the length word and the count byte are based on the same
    // bytes.
    const QByteArray bytes = EncodeCodePage(code).left(kMaxCountedText);
    const auto n = static_cast<uint16_t>(bytes.size());
    AddHead(PbxMsg::AccountCode, n + 2, n + 4, console); // n + 3 / n + 5 bytes follow
    AddCounted(bytes);
    return Finish(PbxMsg::AccountCode);
}

bool CMsgPacket::ReqGetAllConfRoom(QString console) {
    AddHead(PbxMsg::GetAllConfRoom, console);
    return Finish(PbxMsg::GetAllConfRoom); // never traced
}

bool CMsgPacket::ReqActivateConfRoom(QString console, const QString& room,
                                     const QString& password) {
    const QByteArray roomBytes = EncodeCodePage(room);
    const QByteArray secret = EncodeCodePage(password);
    // A longer room text would move the password field; it is refused rather than cut to
    // another room's number.
    if (!IsLongId() && roomBytes.size() > reqfeature::kRoomWidth)
        return Refuse();
    if (IsLongId() && !reqfeature::Fits(room, reqfeature::kLongDigits))
        return Refuse();
    AddHead(PbxMsg::ActivateConfRoom, 0, 0, console); // patched
    if (IsLongId()) {
        AddLongNumber(room);
        const QByteArray counted = secret.left(kMaxCountedText);
        AddByte(static_cast<uint8_t>(counted.size()));
        // The mask opens after the count byte, so it covers just the password bytes. It holds a
        // single range: a second BeginSecret() in the same packet would replace the first.
        BeginSecret();
        AddBytes(counted);
        EndSecret();
    } else {
        AddPadded(roomBytes, reqfeature::kRoomWidth);
        // Exactly five bytes: the first five of the password, blanks for what it lacks.
        QByteArray field = secret.left(reqfeature::kConfPasswordWidth);
        // The cut above keeps the blank count from going negative. Blanks follow the password but
        // precede the room: room 12 is sent as two blanks and 12, password 12 as 12 and three
        // blanks.
        field.append(QByteArray(reqfeature::kConfPasswordWidth - field.size(), ' '));
        BeginSecret();
        AddBytes(field);
        EndSecret();
    }
    PatchLength();
    return Finish(PbxMsg::ActivateConfRoom);
}

bool CMsgPacket::ReqDeactivateConfRoom(QString console, const QString& room) {
    const QByteArray roomBytes = EncodeCodePage(room);
    // The same limits as in ReqActivateConfRoom(), so a room accepted there is accepted here too.
    if (!IsLongId() && roomBytes.size() > reqfeature::kRoomWidth)
        return Refuse();
    if (IsLongId() && !reqfeature::Fits(room, reqfeature::kLongDigits))
        return Refuse();
    // The room takes four bytes in both forms, as text or as packed digits, so only the identifier
    // changes the length.
    AddHead(PbxMsg::DeactivateConfRoom, 6, 8, console);
    if (IsLongId())
        AddLongNumber(room);
    else
        AddPadded(roomBytes, reqfeature::kRoomWidth);
    return Finish(PbxMsg::DeactivateConfRoom);
}

bool CMsgPacket::ReqSendPstnMsg(QString console, uint8_t kind, const QString& number,
                                const QString& text, const QString& senderNumber) {
    // All three texts are cut here, before their sizes are summed; AddCounted() would otherwise
    // shorten them after the length word was written.
    const QByteArray numberBytes = EncodeCodePage(number).left(kMaxCountedText);
    const QByteArray textBytes = EncodeCodePage(text).left(kMaxCountedText);
    const QByteArray senderBytes = EncodeCodePage(senderNumber).left(kMaxCountedText);
    const auto texts =
        static_cast<uint16_t>(numberBytes.size() + textBytes.size() + senderBytes.size());
    // The 6 is identifier 2, kind 1 and three count bytes; the long identifier makes it 8. Texts
    // of 10, 20 and 5 bytes give 41 or 43.
    AddHead(PbxMsg::SendPstnMsg, texts + 6, texts + 8, console);
    AddByte(kind);
    AddCounted(numberBytes);
    AddCounted(textBytes);
    AddCounted(senderBytes);
    return Finish(PbxMsg::SendPstnMsg);
}

bool CMsgPacket::ReqPstnSmsRead(QString console) {
    AddHead(PbxMsg::PstnSmsRead, console);
    return Finish(PbxMsg::PstnSmsRead);
}

bool CMsgPacket::ReqPstnSmsMsgEvtRep(QString console, uint8_t result, uint32_t messageId,
                                     uint8_t tag) {
    // This message has no length word; the six parameter bytes after the identifier are fixed in
    // number and order.
    AddHead(PbxMsg::PstnSmsMsgEvtRep, console);
    AddByte(result);
    AddDWord(messageId);
    AddByte(tag);
    return Finish(PbxMsg::PstnSmsMsgEvtRep);
}

bool CMsgPacket::ReqZQFlexBtnPgm(QString console, uint8_t op, const QByteArray& data) {
    AddCode(PbxMsg::ZQFlexBtnPgm);
    // Packed console number 4 and operation 1 make the 5. It holds on every system, because the
    // console number's width does not vary here.
    AddWord(static_cast<uint16_t>(data.size() + 5));
    AddLongNumber(console);
    AddByte(op);
    AddBytes(data);
    return Finish(PbxMsg::ZQFlexBtnPgm);
}

bool CMsgPacket::ReqVmibSlot(QString console, uint8_t value) {
    AddCode(PbxMsg::VmibSlot);
    AddWord(5);
    AddLongNumber(console);
    AddByte(value);
    return Finish(PbxMsg::VmibSlot);
}

bool CMsgPacket::ReqVmibGreeting(QString console, uint8_t op, uint8_t slot) {
    AddCode(PbxMsg::VmibGreeting);
    AddWord(6);
    AddLongNumber(console);
    AddByte(op);
    AddByte(slot);
    return Finish(PbxMsg::VmibGreeting);
}

bool CMsgPacket::ReqVmibGreetingStart(QString console, uint8_t op, uint8_t slot, uint8_t greeting,
                                      uint8_t recordType) {
    AddCode(PbxMsg::VmibGreetingStart);
    // Four bytes of console number and four single-byte parameters.
    AddWord(8);
    AddLongNumber(console);
    AddByte(op);
    AddByte(slot);
    AddByte(greeting);
    AddByte(recordType);
    return Finish(PbxMsg::VmibGreetingStart);
}

bool CMsgPacket::ReqAuthCodeInfo(QString console, uint8_t op, uint8_t kind) {
    AddHead(PbxMsg::AuthCodeInfo, 0, 0, console); // patched
    AddByte(op);
    AddByte(kind);
    PatchLength();
    return Finish(PbxMsg::AuthCodeInfo);
}

bool CMsgPacket::ReqAuthCodeSetting(QString console, uint8_t op, uint8_t kind, uint16_t index,
                                    const QString& code, const QByteArray& classes) {
    AddHead(PbxMsg::AuthCodeSetting, 0, 0, console); // patched
    AddByte(op);
    AddByte(kind);
    AddWord(index);
    // Other operations end at the index; code and classes are then ignored.
    if (op == 0x10) {
        const QByteArray secret = EncodeCodePage(code).left(kMaxCountedText);
        AddByte(static_cast<uint8_t>(secret.size()));
        BeginSecret();
        AddBytes(secret);
        EndSecret();
        // The classes have no count of their own, so they stay last, where the length word marks
        // their end.
        AddBytes(classes);
    }
    PatchLength();
    return Finish(PbxMsg::AuthCodeSetting);
}

bool CMsgPacket::ReqCancel(QString console, uint8_t op, const QString& firstStation,
                           const QString& lastStation) {
    AddCode(PbxMsg::Cancel);
    AddWord(0); // patched
    AddLongNumber(console);
    AddByte(op);
    // The station range goes out only with this operation: the patched length is 4 + 1 + 8 = 13
    // with it and 5 without.
    if (op == 0x10) {
        AddLongNumber(firstStation);
        AddLongNumber(lastStation);
    }
    PatchLength();
    return Finish(PbxMsg::Cancel);
}

bool CMsgPacket::CallControl(PbxMsg msg, const QString& console, bool withText, const QString& text,
                             uint16_t port, const QString& number) {
    AddCode(msg);
    AddWord(0); // patched
    AddLongNumber(console);
    if (!withText) {
        // The second zero stands where the text's count would be, so the port follows a flag and a
        // count in both forms. Without text, a number of 3 bytes gives a length of 4 + 1 + 1 + 2 +
        // 1 + 3 = 12.
        AddByte(0);
        AddByte(0);
    } else {
        AddByte(1);
        // An empty text still sends flag 1 with count 0, which differs from the form without text.
        AddCounted(EncodeCodePage(text));
    }
    AddWord(port);
    AddCounted(EncodeCodePage(number));
    PatchLength();
    return Finish(msg);
}

bool CMsgPacket::ReqMakeCall(QString console, bool withText, const QString& text, uint16_t port,
                             const QString& number) {
    return CallControl(PbxMsg::MakeCall, console, withText, text, port, number);
}

bool CMsgPacket::ReqAnswerCall(QString console, bool withText, const QString& text, uint16_t port,
                               const QString& number) {
    return CallControl(PbxMsg::AnswerCall, console, withText, text, port, number);
}

// ---- group 0x4A: speed dial ----

bool CMsgPacket::ReqSpdBin(QString console, uint16_t bin) {
    AddHead(PbxMsg::SpdBin, console);
    AddWord(bin);
    return Finish(PbxMsg::SpdBin);
}

bool CMsgPacket::ReqSpdBinWrite(QString console, uint16_t bin, uint8_t binType, uint16_t number,
                                const QString& dial, const QString& name) {
    AddHead(PbxMsg::SpdBinWrite, 0, 0, console); // patched
    AddWord(bin);
    AddByte(binType);
    AddWord(number);
    AddBytes(PackSpeedDigits(dial));
    AddByte(0); // ends the digits
    // The name carries neither a count nor an end byte, so it has to stay the last field. With a
    // two-byte identifier, five dial digits and a name of 4 bytes, the patched length is 2 + 2 + 1
    // + 2 + 3 + 1 + 4 = 15.
    AddBytes(EncodeCodePage(name));
    PatchLength();
    return Finish(PbxMsg::SpdBinWrite);
}

bool CMsgPacket::ReqSpdUpDownStart(QString console, uint16_t value) {
    // Start carries one word after the identifier, while the end and cancel requests carry the
    // identifier alone; none of the three has a length word.
    AddHead(PbxMsg::SpdUpDownStart, console);
    AddWord(value);
    return Finish(PbxMsg::SpdUpDownStart);
}

bool CMsgPacket::ReqSpdUpDownEnd(QString console) {
    AddHead(PbxMsg::SpdUpDownEnd, console);
    return Finish(PbxMsg::SpdUpDownEnd);
}

bool CMsgPacket::ReqSpdUpDownCancel(QString console) {
    AddHead(PbxMsg::SpdUpDownCancel, console);
    return Finish(PbxMsg::SpdUpDownCancel);
}

// ---- group 0x4B: key-set SMS and CO control ----

bool CMsgPacket::ReqSctlCoLineDrop(QString console, uint16_t coLine) {
    AddHead(PbxMsg::SctlCoLineDrop, console);
    AddWord(coLine);
    return Finish(PbxMsg::SctlCoLineDrop);
}

bool CMsgPacket::ReqSmsToKeyset(QString console, uint8_t mode, uint16_t count,
                                std::span<const uint16_t> stations, const QString& text) {
    AddHead(PbxMsg::SmsToKeyset, 0, 0, console); // patched
    AddByte(mode);
    // Modes 0 and 2 send the count as the caller gave it, mode 1 sends 1, and other modes send no
    // count word. The station list follows in full in every mode.
    AddSelector(mode, count);
    for (uint16_t station : stations)
        AddWord(station);
    // The count byte holds encoded bytes, not characters, and a text over 255 bytes is cut. Mode 1
    // with one station and 5 text bytes gives 2 + 1 + 2 + 2 + 1 + 5 = 13 with a two-byte
    // identifier.
    AddCounted(EncodeCodePage(text));
    PatchLength();
    return Finish(PbxMsg::SmsToKeyset);
}

bool CMsgPacket::ReqSmsDataDelete(QString console, uint16_t value, uint8_t number) {
    // Value 2 and number 1 on top of an identifier of 2 or 4 bytes.
    AddHead(PbxMsg::SmsDataDelete, 5, 7, console);
    AddWord(value);
    AddByte(number);
    return Finish(PbxMsg::SmsDataDelete); // never traced
}

bool CMsgPacket::ReqGetSms(QString console, uint16_t value) {
    AddHead(PbxMsg::GetSms, 4, 6, console);
    AddWord(value);
    return Finish(PbxMsg::GetSms); // never traced
}
