// The PBX's station messages, decoded into the station document.
//
// The receive step frames each message and checks that it names this console; every field is
// read through one bounds-checked reader over the message's own bytes. A message whose fixed
// fields, counts or counted texts do not fit ends the walk of the packet (the step traces
// that); an incomplete last entry of an entry list is left out.

#include "common/codepage.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/bytereader.h"
#include "stations/stadoc.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace stationmsg_detail {

// PBX text bytes with the zero bytes left out.
QString TextWithoutZeros(QByteArray bytes) {
    // The zeros are removed wherever they stand, not only at the end, and before decoding, so they
    // never reach the code page conversion.
    bytes.removeIf([](char c) { return c == 0; });
    return DecodeCodePage(bytes);
}

// A message or link-name text: carriage returns dropped.
QString TextWithoutReturns(QByteArray bytes) {
    bytes.removeIf([](char c) { return c == '\r'; });
    return DecodeCodePage(bytes);
}

// Result boxes, shown after the dispatch of the packet has returned.
struct ResultBox {
    const char* title;
    const char* text;
};
// The index into this table travels as the wParam of WM_STA_RESULT_BOX, so the rows must stay in
// the order of the enumeration below.
constexpr ResultBox kResultBoxes[] = {
    {"#:title_inform", "#:inform_wakeup_success"},
    {"#:title_error", "#:error_msg_wakeup_fail"},
    {"#:title_inform", "#:inform_chg_cos_success"},
    {"#:title_error", "#:error_msg_chg_cos_fail"},
};
// Each success box is followed by its failure box.
enum { kWakeUpSuccess, kWakeUpFail, kCosSuccess, kCosFail };

} // namespace stationmsg_detail

namespace stamsg = stationmsg_detail;

// Both entry points share one set of handlers; the last argument selects the long-id layouts here
// and the older ones in ParseStationMsgOld.
uint16_t CSTADoc::ParseStationMsg(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseStation(code, packet, offset, true);
}

uint16_t CSTADoc::ParseStationMsgOld(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseStation(code, packet, offset, false);
}

// Without a sink nothing is formatted. `bytes` may be null, and then only the time and the text
// are written; otherwise the whole message follows as two-digit hex values.
void CSTADoc::TraceIn(uint16_t category, const QString& text, const pbx::ByteReader* bytes) {
    ITraceSink* sink = host_.TraceSink();
    if (!sink)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QString line =
        QString::asprintf("(%02d/%02d %02d:%02d:%02d)  ", now.date().month(), now.date().day(),
                          now.time().hour(), now.time().minute(), now.time().second());
    line += text;
    line += QStringLiteral("<<  ");
    if (bytes) {
        for (size_t i = 0; i < bytes->size(); ++i)
            line += QString::asprintf("%02x  ", bytes->data()[i]);
    }
    sink->Trace(category, line.trimmed());
}

// The context is built anew for each call, so a change of the own number, the digit mode or the
// assigned identifier applies from the next call on.
uint16_t CSTADoc::ParseStation(uint16_t code, PacketView packet, uint32_t offset, bool longId) {
    const RxContext rx = RxContext::For(longId, host_.OwnNumber(), host_.EightDigitMode(),
                                        host_.AssignedId(), host_.TraceSink());
    return ReceiveMessage(rx, RxOwner::Station, *this, code, packet, offset);
}

std::span<const RxRoute<CSTADoc>> CSTADoc::RxRoutes() {
    using enum PbxMsg;
    // The table is static because the returned span only points at it. A code listed without a
    // handler is known but changes nothing.
    static constexpr RxRoute<CSTADoc> kRoutes[] = {
        {RxStnStatus, &CSTADoc::OnStationStatus},
        {RxNetStnStatus, &CSTADoc::OnNetStationStatus},
        {RxStnAsc, &CSTADoc::OnAscReply},
        {RxStnUnnamed4302}, // no effect
        {RxStnNumber, &CSTADoc::OnNumberReply},
        {RxStnName, &CSTADoc::OnNameReply},
        {RxStnMulti1, &CSTADoc::OnMulti1Reply},
        {RxStnWakeUp, &CSTADoc::OnWakeUp},
        {RxStnTempCos, &CSTADoc::OnTempCos},
        {RxStnMulti2, &CSTADoc::OnMulti2Reply},
        {RxStnMulti3, &CSTADoc::OnMulti3Reply},
        {RxStnDetailInfo, &CSTADoc::OnDetailReply},
        {RxStnCheckNetNum, &CSTADoc::OnCheckNetNumReply},
        {RxStnFeatureChange, &CSTADoc::OnFeatureChange},
        {RxStnMdnChange, &CSTADoc::OnMdnChangeEvent},
        {RxSuiteRoom, &CSTADoc::OnSuiteRoomReply},
        {RxRoomStatusRep, &CSTADoc::OnRoomStatusReply},
        {RxRoomStatus, &CSTADoc::OnRoomStatus},
    };
    return kRoutes;
}

bool CSTADoc::OnReceived(RxMessage& message) {
    return RouteReceived(*this, RxRoutes(), message);
}

// Entries start at offset 3 and take 24 bytes in the long-id layout, 9 in the other. The loop runs
// while a whole entry fits, so a cut last entry is ignored and the message still counts as
// handled.
bool CSTADoc::OnStationStatus(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t entrySize = longId ? 24 : 9;
    for (size_t at = 3; m.has(at, entrySize); at += entrySize) {
        const uint16_t port = m.u16(at);
        uint8_t status = m.u8(at + (longId ? 3 : 2));
        // A zero status is stored as Invalid, and the test before the detail request below relies
        // on that.
        if (status == 0)
            status = StationStatus::Invalid;

        // What the record held before this entry.
        const uint8_t oldType = GetForwardType(port);
        const uint8_t oldDestKind = GetForwardDestKind(port);
        const int oldMessage = GetMessageWaiting(port);
        const uint16_t oldLinkPort = GetLinkPort(port);

        bool refresh = false;
        if (longId) {
            const uint8_t linkState = m.u8(at + 2);
            const uint8_t mdnState = m.u8(at + 4);
            const uint16_t linkPort = m.u16(at + 11);
            const uint32_t linkPacked = m.u32(at + 13);
            const uint8_t forwardType = m.u8(at + 18);
            const uint8_t refreshFlag = m.u8(at + 19);
            const uint8_t ascKind = m.u8(at + 20);
            const uint16_t ascValue = m.u16(at + 21);
            const int message = m.u8(at + 23) != 0 ? 1 : 0;
            SetStationStatusEx(port, status, forwardType != 0 ? 1 : 0, message);
            SetMdnStateByPort(port, mdnState);
            SetAsc(port, ascKind, ascValue);
            SetLink(port, linkState, linkPort, linkPacked);
            // Besides a change of link port, message or forward type, a set refresh flag or any
            // active forward asks for the detail: the entry supplies only the forward type here,
            // and the target is filled in by OnDetailReply.
            refresh = linkPort != oldLinkPort || message != oldMessage || forwardType != oldType ||
                      refreshFlag != 0 || forwardType != 0;
        } else {
            const uint8_t forwardType = m.u8(at + 3);
            const uint8_t destKind = m.u8(at + 4);
            const uint8_t ascKind = m.u8(at + 5);
            const uint16_t ascValue = m.u16(at + 6);
            const int message = m.u8(at + 8) != 0 ? 1 : 0;
            // In this layout a forward type of 255 also means that no forward is active, so the
            // flag is set only for the values between 0 and 255.
            SetStationStatusEx(port, status, (forwardType != 0 && forwardType != 255) ? 1 : 0,
                               message);
            SetAsc(port, ascKind, ascValue);
            refresh = message != oldMessage || forwardType != oldType || destKind != oldDestKind;
        }
        // Network stations and invalid ones are not asked for their detail. Without a request
        // object the status is still stored.
        if (refresh && IsNetworkStation(port) == 0 && status != StationStatus::Invalid && requests_)
            requests_->ReqStnDetailInfo(host_.OwnNumber(), 0, port);
    }
    return true;
}

// Each entry is a length byte, that many number bytes and one status byte. A number of 3 bytes
// therefore takes 5 in all, and the step at the end of the loop is the length plus 2.
bool CSTADoc::OnNetStationStatus(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t countAt = longId ? 7 : 5;
    const uint8_t count = m.u8(countAt);
    if (!m.ok())
        return false;
    size_t at = countAt + 1;
    for (int i = 0; i < count && m.has(at, 1); ++i) {
        const uint8_t n = m.u8(at);
        // An empty number has no status byte: only its length byte is skipped, yet it uses up one
        // of the counted entries.
        if (n == 0) {
            ++at;
            continue;
        }
        if (!m.has(at + 1, size_t(n) + 1))
            break; // an entry cut by the message end
        const QString number = stamsg::TextWithoutZeros(m.bytes(at + 1, n));
        const uint8_t code = m.u8(at + 1 + n);
        SetStatusByNumber(number, code);
        at += size_t(n) + 2;
    }
    return true;
}

// The fields sit two bytes further on in the long-id layout, and `d` carries that shift here and
// in the handlers below that use it.
bool CSTADoc::OnAscReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint8_t kind = m.u8(7 + d);
    const uint16_t port = m.u16(8 + d);
    const uint16_t identifier = m.u16(10 + d);
    if (!m.ok())
        return false;
    // The identifier goes through GetAscValue first, unlike in the status entries, which store
    // their value as it arrives.
    SetAsc(port, kind, GetAscValue(identifier));
    return true;
}

// The packed number is 16 bits wide in both layouts of this reply.
bool CSTADoc::OnNumberReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint16_t port = m.u16(7 + d);
    const uint16_t packed = m.u16(9 + d);
    if (!m.ok())
        return false;
    SetPackedNumber(port, packed);
    return true;
}

bool CSTADoc::OnNameReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint16_t port = m.u16(7 + d);
    if (!m.ok())
        return false;
    // The name has no length of its own; it is read from its offset towards the end of the
    // message.
    SetStationName(port, DecodeCodePage(m.tail(9 + d, true)));
    return true;
}

// All fields are read into locals and checked once before the document is touched, so a message
// that is too short leaves no half-filled record. The other replies with fixed fields work the
// same way.
bool CSTADoc::OnMulti1Reply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const uint16_t port = longId ? m.u16(9) : m.u16(7);
    const uint32_t packed = longId ? m.u32(11) : m.u16(9);
    const QString name = DecodeCodePage(m.tail(longId ? 15 : 11, true));
    if (!m.ok())
        return false;
    // The detail reply of older PBX software: it creates and completes the record as its newer
    // twin does, so the log-on download also ends on such PBXs. Only a detail not yet received
    // answers the download's request: a repeated reply moves nothing.
    const bool answers = !HasDetail(port);
    AddStation(port, packed, 0);
    {
        auto guard = Lock();
        CSTAInfo* s = FindStation(port);
        // Only a local station whose detail has not been received is counted as active, so a
        // repeated reply cannot raise the count twice. The lock covers the search and the changes
        // together.
        if (s && s->GetNetworkFlag() != 1 && !s->GetDetailReceived()) {
            s->SetPackedNumber(packed);
            s->SetNumberText(UnpackDialDigits(packed));
            // The PBX reports only stations in service.
            s->SetActiveFlag(1);
            ++activeCount_;
        }
    }
    SetStationName(port, name);
    LoadContactForPort(port);
    SetDetailReceived(port, true);
    // Ports count from 0, so the port plus one serves as the position: port 49 of 200 reports 50
    // of 200.
    if (TakeDownloadReply(IStationDownload::kStepStationDetail, answers))
        ReportProgress(&IStationDownload::OnStationInfoProgress, int(port) + 1, stationCount_);
    return true;
}

// The result picks a row of the box table: zero takes `successBox` itself, any other value the row
// after it. A failed class-of-service change thus posts 2 + 1 = 3.
bool CSTADoc::OnResultWord(pbx::ByteReader& m, size_t at, int successBox) {
    const uint16_t result = m.u16(at);
    if (!m.ok())
        return false;
    // A modal box inside the parser would nest a message loop in the dispatch: it is shown
    // once the packet has been handled.
    msg::postMessage(this, msg::WM_STA_RESULT_BOX, uintptr_t(successBox + (result == 0 ? 0 : 1)),
                     0);
    return true;
}

// Returns 1 for a message it handled and 0 for the rest. The range test on wParam comes before the
// table is indexed, so an unknown box number is left unhandled.
intptr_t CSTADoc::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_STA_NOTICE_FLUSH) {
        FlushNotices();
        return 1;
    }
    if (m.id == msg::WM_STA_RESULT_BOX && m.wParam < std::size(stamsg::kResultBoxes)) {
        const stamsg::ResultBox& box = stamsg::kResultBoxes[m.wParam];
        host_.ShowMessageBox(QLatin1StringView(box.title), QLatin1StringView(box.text));
        return 1;
    }
    return 0;
}

// Kind 0 carries a wake-up setting; every other kind is taken as the result of a request and leads
// to a box.
bool CSTADoc::OnWakeUp(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint8_t kind = m.u8(6 + d);
    if (!m.ok())
        return false;
    if (kind == 0) {
        const uint16_t selector = m.u16(8 + d);
        const uint16_t port = m.u16(10 + d);
        const uint8_t mode = m.u8(14 + d);
        const uint8_t hour = m.u8(15 + d);
        const uint8_t minute = m.u8(16 + d);
        if (!m.ok())
            return false;
        // A selector of 0 changes nothing, but the message is still accepted so that the walk of
        // the packet goes on.
        if (selector > 0)
            SetWakeUp(port, mode, hour, minute);
        return true;
    }
    return OnResultWord(m, 7 + d, stamsg::kWakeUpSuccess);
}

bool CSTADoc::OnTempCos(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint8_t kind = m.u8(6 + d);
    if (!m.ok())
        return false;
    if (kind == 0) {
        const uint16_t port = m.u16(7 + d);
        const uint8_t cos = m.u8(9 + d);
        if (!m.ok())
            return false;
        SetTempCos(port, cos);
        return true;
    }
    // Kinds other than 0 and 0x10 are accepted without effect; returning false would end the walk
    // of the packet.
    return kind == 0x10 ? OnResultWord(m, 7 + d, stamsg::kCosSuccess) : true;
}

bool CSTADoc::OnMulti2Reply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint16_t port = m.u16(7 + d);
    const uint8_t mode = m.u8(9 + d);
    const uint8_t hour = m.u8(10 + d);
    const uint8_t minute = m.u8(11 + d);
    const uint8_t cos = m.u8(12 + d);
    if (!m.ok())
        return false;
    SetWakeUp(port, mode, hour, minute);
    SetTempCos(port, cos);
    return true;
}

// The two layouts fill the same locals, and only after the common check is anything stored. The
// link fields and the MDN station list exist in the long-id layout only.
bool CSTADoc::OnMulti3Reply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    uint16_t port = 0;
    uint32_t packed = 0;
    uint8_t rawType = 0, messageFlag = 0, active = 0, status = 0;
    uint8_t linkState = 0;
    uint16_t linkPort = 0;
    uint32_t linkPacked = 0;
    std::vector<uint16_t> mdnStations;
    QString name;
    if (longId) {
        port = m.u16(9);
        packed = m.u32(12);
        rawType = m.u8(16);
        messageFlag = m.u8(17);
        active = m.u8(18);
        status = m.u8(19);
        linkState = m.u8(20);
        linkPort = m.u16(21);
        linkPacked = m.u32(23);
        // From here on the fields have variable length, so they are read in sequence: a count,
        // that many 16-bit station ports, then the counted name.
        m.seek(27);
        const uint8_t count = m.next8();
        // Testing the reader in each round stops the loop at the first read past the end, however
        // large the count byte is.
        for (int i = 0; i < count && m.ok(); ++i)
            mdnStations.push_back(m.next16());
        name = stamsg::TextWithoutZeros(m.nextCounted()).trimmed();
    } else {
        port = m.u16(7);
        // With eight-digit numbers the packed number takes 4 bytes instead of 2, which moves the
        // later fields from base 12 to base 14.
        const bool longNumber = host_.EightDigitMode();
        packed = longNumber ? m.u32(10) : m.u16(10);
        const size_t b = longNumber ? 14 : 12;
        rawType = m.u8(b);
        messageFlag = m.u8(b + 2);
        active = m.u8(b + 3);
        status = m.u8(b + 4);
        name = DecodeCodePage(m.tail(b + 5, true)).trimmed();
    }
    if (!m.ok())
        return false;

    // Only a detail not yet received answers the download's request: a repeated reply
    // refreshes the record and moves nothing.
    const bool answers = !HasDetail(port);
    if (longId) {
        const QString number = UnpackDialDigits(packed);
        // Each listed station gets a row that ties it to this port, with the port's unpacked
        // number and status.
        for (uint16_t stationPort : mdnStations)
            AddMdnRow(stationPort, port, number, status);
    }
    AddStation(port, packed, 0);
    // Only an active byte of exactly 1 marks the station active; any other value counts as
    // inactive.
    ApplyStationDetail(port, rawType, status, packed, name, messageFlag, active == 1 ? 1 : 0);
    if (longId)
        SetLink(port, linkState, linkPort, linkPacked);
    LoadContactForPort(port);
    SetDetailReceived(port, true);
    if (TakeDownloadReply(IStationDownload::kStepStationDetail, answers))
        ReportProgress(&IStationDownload::OnStationInfoProgress, int(port) + 1, stationCount_);
    return true;
}

// Reads the forward, wake-up, class-of-service, absence and message fields of one station into
// locals, then stores them and passes the texts on to the host. The older layout has fixed offsets
// except after a forward target given as text.
bool CSTADoc::OnDetailReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    uint16_t port = 0;
    // The long-id layout gives the forward target as text only, so the kind and port keep these
    // starting values there.
    uint8_t forwardType = 0, destKind = 255;
    uint16_t destPort = 0xFFFF;
    QString destText;
    uint8_t mode = 0, hour = 0, minute = 0, cos = 0, ascKind = 0, messageFlag = 0;
    uint16_t ascValue = 0;
    QString messageText, linkName;
    if (longId) {
        port = m.u16(9);
        // The fields after this point follow counted texts, so their offsets are not fixed. The
        // unused texts must still be read, because that is what moves the reader past them.
        m.seek(12);
        m.nextCounted(); // not used
        m.skip(9);
        m.nextCounted(); // not used
        m.skip(2);
        forwardType = m.next8();
        destText = DecodeCodePage(m.nextCounted()).trimmed();
        m.skip(1);
        mode = m.next8();
        hour = m.next8();
        minute = m.next8();
        cos = m.next8();
        ascKind = m.next8();
        ascValue = m.next16();
        messageFlag = m.next8();
        messageText = stamsg::TextWithoutReturns(m.nextCounted());
        linkName = stamsg::TextWithoutReturns(m.nextCounted());
    } else {
        const uint8_t mark = m.u8(6);
        port = m.u16(7);
        forwardType = m.u8(9);
        destKind = m.u8(10);
        size_t at = 0; // first of the fields from the wake-up mode on
        size_t textAt = 0;
        // The target is a counted text only when the mark is the character '0' and the kind is 5;
        // otherwise it is a port at offset 11. A text of 4 bytes puts the wake-up mode at 17 and
        // the message text at 26, against 14 and 23 for a port.
        if (mark != '0' || destKind != 5) {
            destPort = m.u16(11);
            at = 14;
            textAt = 23;
        } else {
            const uint8_t n = m.u8(11);
            destText = DecodeCodePage(m.bytes(12, n)).trimmed();
            at = n > 0 ? 12 + size_t(n) + 1 : 13;
            textAt = n > 0 ? 12 + size_t(n) + 10 : 21;
        }
        mode = m.u8(at);
        hour = m.u8(at + 1);
        minute = m.u8(at + 2);
        cos = m.u8(at + 3);
        ascKind = m.u8(at + 4);
        ascValue = m.u16(at + 5);
        messageFlag = m.u8(at + 7);
        messageText = stamsg::TextWithoutReturns(m.tail(textAt)).trimmed();
    }
    if (!m.ok())
        return false;
    // Outside the long-id layouts the detail counts only while logged on.
    if (!longId && !host_.IsLoggedOn())
        return true;

    SetForward(port, forwardType, destKind, destPort, destText);
    // The forward is set through the document by port; the remaining fields need the record itself
    // and are dropped when there is none for this port.
    CSTAInfo* s = FindStation(port);
    if (!s)
        return true;
    s->SetWakeUp(mode, hour, minute);
    s->SetTempCos(cos);
    s->SetAsc(ascKind, ascValue);
    // The older layout brings no link name, so the stored one is kept there and not overwritten
    // with an empty text.
    if (longId)
        s->SetLinkName(linkName);
    s->SetMessageWaiting(messageFlag != 0 ? 1 : 0);
    s->SetMessageText(messageText);
    // The forward text is read back from the record, so it must come after SetForward to show the
    // new target.
    host_.OnStationDetail(s->GetNumber(), s->GetForwardTargetText(), messageText);
    return true;
}

// The fields after the number move with its length: in the older layout a number of 3 bytes fills
// 7 to 9, the found byte is at 10 and the port at 11.
bool CSTADoc::OnCheckNetNumReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint8_t n = m.u8(6 + d);
    const QString number = DecodeCodePage(m.bytes(7 + d, n));
    const uint8_t found = m.u8(7 + d + n);
    const uint16_t port = m.u16(8 + d + n);
    if (!m.ok())
        return false;

    // The answer to the number in flight counts once; a repeated or late one (another number)
    // neither counts nor skips the next number.
    const QStringList numbers = host_.NetCheckNumbers();
    // The count of replies taken is also the index of the number in flight. It is tested against
    // the stored count and against the current list before indexing, because the list is fetched
    // anew from the host for each reply.
    const bool answers = netCheckReplies_ >= 0 && netCheckReplies_ < netCheckCount_ &&
                         netCheckReplies_ < numbers.size() &&
                         number.trimmed() == numbers[netCheckReplies_].trimmed();
    if (!TakeDownloadReply(IStationDownload::kStepNetCheck, answers))
        return true;
    ++netCheckReplies_;
    // A number that was not found, or came with port 0 or 0xFFFF, adds no station. It has still
    // been counted above, so the progress reaches its end.
    if (found == 1 && port != 0 && port != 0xFFFF) {
        AddNetStation(port);
        SetNumberText(port, number);
        // The contact is looked up by the number just stored, and the detail is then marked as
        // received because the reply completes the record.
        LoadContactForNumber(port, number);
        SetDetailReceived(port, true);
    }
    ReportProgress(&IStationDownload::OnStationNumberProgress, netCheckReplies_, netCheckCount_);
    return true;
}

bool CSTADoc::OnFeatureChange(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const bool longId = r.longId;
    const size_t d = longId ? 2 : 0;
    const uint16_t port = m.u16(6 + d);
    const uint16_t feature = m.u16(8 + d);
    const uint8_t rawType = m.u8(11 + d);
    if (!m.ok())
        return false;
    // Only feature 0x101 changes the station kind; other features are accepted without effect.
    if (feature == 0x101)
        SetKindByFeature(port, rawType);
    return true;
}

// The offsets are the same whether or not the long-id flag is set. The add byte is passed on as it
// came, and OnMdnChange acts on it.
bool CSTADoc::OnMdnChangeEvent(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const uint16_t mdnPort = m.u16(8);
    const uint32_t packed = m.u32(10);
    const uint8_t add = m.u8(14);
    const uint16_t stationPort = m.u16(15);
    if (!m.ok())
        return false;
    OnMdnChange(mdnPort, packed, add, stationPort);
    return true;
}

// A message is either the end marker or a page with one suite: the first room is the main one, the
// rest are its members. A page changes the paging state only if the download accepts it as the
// awaited reply.
bool CSTADoc::OnSuiteRoomReply(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const uint8_t lastPageMark = m.u8(7);
    if (!m.ok())
        return false;

    // The end marker is recognised by its exact size of 11 together with 0xFF in bytes 7 and 8; a
    // page of another size is read as rooms even if it holds those bytes.
    const bool endMarker = m.size() == 11 && lastPageMark == 0xFF && m.u8(8) == 0xFF;
    if (endMarker) {
        if (download_ && TakeDownloadReply(IStationDownload::kStepSuiteRooms, true)) {
            download_->ClearPending(kPendingSuiteRooms);
            download_->RequestNext();
        }
        return true;
    }

    // A packed room number takes 4 bytes with eight-digit numbers and 2 otherwise. An incomplete
    // room at the end of the page is left out.
    const size_t roomSize = host_.EightDigitMode() ? 4 : 2;
    std::vector<QString> rooms;
    for (size_t at = 8; m.has(at, roomSize); at += roomSize)
        rooms.push_back(UnpackDialDigits(roomSize == 4 ? m.u32(at) : m.u16(at)));

    // A page answered twice (a repeated datagram, a retry crossing a slow answer) describes a
    // suite already kept: the paging does not move on twice.
    const bool repeated =
        !rooms.empty() && std::any_of(suites_.begin(), suites_.end(), [&](const auto& suite) {
            return suite->GetMainNumber() == rooms.front();
        });
    if (!TakeDownloadReply(IStationDownload::kStepSuiteRooms, !repeated))
        return true;

    // A mark of 0 means that this was the last page; it is turned into 1 here and again for the
    // download manager below.
    SetSuiteRoomDone(lastPageMark == 0 ? 1 : 0);
    ++suitePageIndex_;
    if (!rooms.empty()) {
        const QString mainNumber = rooms.front();
        const uint16_t mainPort = GetPortByNumber(mainNumber);
        const QString mainName = GetStationDisplayName(mainPort);
        if (SetSuiteRoom(mainNumber, mainNumber, SuiteRole::Main, mainPort, mainName))
            ++suitesFound_;
        auto suite = std::make_unique<CSTASuiteInfo>(mainNumber);
        // Starts at 1 because the first room is the main one. For rooms 101, 102 and 103, the
        // members 102 and 103 are both stored with the port and name of 101.
        for (size_t i = 1; i < rooms.size(); ++i) {
            suite->AddMember(mainNumber, rooms[i]);
            if (SetSuiteRoom(mainNumber, rooms[i], SuiteRole::Member, mainPort, mainName) &&
                download_)
                download_->SetSuiteRoomFound(1);
        }
        // The suite is complete before the lock is taken, so the lock covers only the append and
        // is released before the download manager is called.
        auto guard = Lock();
        suites_.push_back(std::move(suite));
    }
    if (download_)
        download_->OnNetStationInfoDone(lastPageMark == 0 ? 1 : 0);
    return true;
}

// The states are applied even when the download does not take the reply; only the counting depends
// on that. Freshness has to be worked out first, because the loop below adds the ports to the seen
// set.
bool CSTADoc::OnRoomStatusReply(RxMessage& r) {
    // A page counts once, and only as the answer to the page in flight.
    const bool fresh = ApplyRoomStates(r.m);
    if (!TakeDownloadReply(IStationDownload::kStepRoomStatus, fresh))
        return true;
    const pbx::ByteReader& m = r.m;
    // A port raises the count only when it is new to the set, so a port listed twice in a page or
    // sent again in a later one counts once.
    for (size_t at = 6; m.has(at, 3); at += 3)
        if (roomStatusSeen_.insert(uint16_t(m.data()[at] << 8 | m.data()[at + 1])).second)
            ++roomStatusCount_;
    ReportProgress(&IStationDownload::OnStationStatusProgress, roomStatusCount_, stationCount_);
    return true;
}

// A status sent outside the download updates the rooms but leaves the seen set alone, so a later
// download page with the same ports still counts as fresh.
bool CSTADoc::OnRoomStatus(RxMessage& r) {
    ApplyRoomStates(r.m);
    return true;
}

// Entries of 3 bytes start at offset 6: the port with its high byte first, then the state. The
// bytes 00 65 02 set port 101 to state 2. The size test in the loop guards the direct access to
// the data.
bool CSTADoc::ApplyRoomStates(const pbx::ByteReader& m) {
    bool fresh = false; // a state the download has not counted yet
    for (size_t at = 6; m.has(at, 3); at += 3) {
        const uint16_t port = uint16_t(m.data()[at] << 8 | m.data()[at + 1]);
        SetRoomStatus(port, m.data()[at + 2]);
        // One port not yet counted is enough to make the whole page fresh; a page without entries
        // is never fresh.
        fresh = fresh || !roomStatusSeen_.contains(port);
    }
    return fresh;
}
