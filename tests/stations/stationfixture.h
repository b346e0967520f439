/*
 * Stands in for the host, the request sender and the log-on download that the station document
 * talks to, and builds the byte messages fed to it. DocFixture wires these fakes around one
 * document: a test builds a message with Bytes, hands it to Parse and then reads what the fakes
 * recorded. Notices to the window travel through the message queue, so they reach the view only
 * once the posted messages are dispatched, which Notices does. The records pile up for the life of
 * the fixture, so a test that checks step by step has to clear them itself.
 */
#pragma once
// Fakes of what the station model needs of the program, and builders of PBX station messages.

#include "common/shared.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "stations/stadoc.h"
#include "stations/stationnotice.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace stationtest {

// Records every message it receives (posted ones once dispatched); a batch of station notices
// as one WM_STA_STATUS entry per notice.
class RecordingTarget : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        // A batch is spread into one entry per notice, with the rebuild flag as lParam 0 or 1, so
        // expected lists look the same however the notices travelled. Only the counter tells the
        // difference: two notices in one batch leave two entries and batches at 1.
        if (m.id == msg::WM_STA_STATUS_BATCH) {
            ++batches;
            for (const StationNotice& n : UnpackStationNotices(m.data))
                received.push_back({msg::WM_STA_STATUS, n.port, n.rebuild});
            return 0;
        }
        received.push_back({m.id, m.wParam, m.lParam});
        return 0;
    }
    struct Entry {
        uint32_t id;
        uintptr_t wParam;
        intptr_t lParam;
        bool operator==(const Entry&) const = default;
    };
    // The WM_STA_STATUS notices as (port, lParam).
    std::vector<std::pair<uint16_t, int>> StatusNotices() const {
        // Nothing is removed from the record here, so a second call returns the earlier notices
        // again, followed by the new ones.
        std::vector<std::pair<uint16_t, int>> out;
        for (const Entry& e : received) {
            if (e.id == msg::WM_STA_STATUS)
                out.emplace_back(uint16_t(e.wParam), int(e.lParam));
        }
        return out;
    }
    std::vector<Entry> received;
    int batches = 0;
};

class RecordingTrace : public ITraceSink {
public:
    void Trace(uint16_t category, const QString& line) override {
        lines.emplace_back(category, line);
    }
    std::vector<std::pair<uint16_t, QString>> lines;
};

class FakeHost : public IStationHost, public IStationRecordHost {
public:
    // With viewRegistered false the document finds no window, yet the view object lives on, so a
    // test can still read what had arrived before.
    msg::MessageTarget* StationView() override { return viewRegistered ? &view : nullptr; }
    // A record's own notices, when a test gives this host to the record directly.
    void OnStationChanged(uint16_t port, bool rebuild) override {
        // Written straight into the list, past the message queue: such an entry is there without a
        // dispatch and does not raise view.batches.
        if (viewRegistered)
            view.received.push_back({msg::WM_STA_STATUS, port, rebuild});
    }
    msg::MessageTarget* SessionTarget() override { return &sessionTarget; }
    ITraceSink* TraceSink() override { return &trace; }
    uint16_t SystemType() const override { return systemType; }
    bool EightDigitMode() const override { return eightDigit; }
    uint16_t AssignedId() const override { return assignedId; }
    QString OwnNumber() const override { return ownNumber; }
    bool IsLoggedOn() const override { return loggedOn; }
    int NameOrder() const override { return nameOrder; }
    QStringList NetCheckNumbers() const override { return netCheck; }
    // Drops the two-character prefix of a key, so "#:title_error" becomes "<title_error>". The
    // brackets let an expected text show which parts went through translation.
    QString Translate(const QString& key) override { return "<" + key.mid(2) + ">"; }
    uint16_t GetCOGroup(uint16_t co) override { return uint16_t(co + 1000); }
    QString GetStationNumber(uint16_t port) override { return "stn" + QString::number(port); }
    bool LookupStation(const QString& number, StationContact& contact) override {
        // Counted before the search, so misses count too. On a miss the contact is left as the
        // caller passed it.
        ++lookups;
        auto it = phoneBook.find(number);
        if (it == phoneBook.end())
            return false;
        contact = *it;
        return true;
    }
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        boxes.emplace_back(titleKey, textKey);
    }
    void OnStationDetail(const QString& number, const QString& forwardText,
                         const QString& messageText) override {
        details.push_back({number, forwardText, messageText});
    }

    RecordingTarget view;
    RecordingTarget sessionTarget;
    RecordingTrace trace;
    bool viewRegistered = true;
    uint16_t systemType = 16; // a short-id system of family 3
    bool eightDigit = false;
    uint16_t assignedId = 0;
    QString ownNumber = "100"; // packs to 0x1AA
    bool loggedOn = true;
    int nameOrder = 1;
    QStringList netCheck;
    QMap<QString, StationContact> phoneBook;
    int lookups = 0;
    std::vector<std::pair<QString, QString>> boxes;
    std::vector<QStringList> details;
};

// Keeps what was asked for and the own number of the latest request. The EXPECT checks inside the
// overrides fail the running test when a request comes with a b other than 0, or with send false,
// so the tests need not repeat them.
class FakeRequests : public IStationRequests {
public:
    void ReqStnDetailInfo(const QString& own, uint8_t b, uint16_t port) override {
        detail.push_back(port);
        EXPECT_EQ(b, 0);
        lastOwn = own;
    }
    void AddStnMultiReq(const QString& own, uint8_t b, uint16_t index, bool send) override {
        multi.push_back(index);
        EXPECT_EQ(b, 0);
        EXPECT_TRUE(send);
        lastOwn = own;
    }
    void ReqStnCheckNetNum(const QString& own, const QByteArray& number) override {
        netCheck.push_back(number);
        lastOwn = own;
    }
    void ReqRoomStatus(const QString& own, uint16_t start, uint8_t count) override {
        roomStatus.emplace_back(start, count);
        lastOwn = own;
    }
    std::vector<uint16_t> detail;
    std::vector<uint16_t> multi;
    std::vector<QByteArray> netCheck;
    std::vector<std::pair<uint16_t, uint8_t>> roomStatus;
    QString lastOwn;
};

class FakeDownload : public IStationDownload {
public:
    // Takes every reply that brings what was asked for; the others are kept by step.
    bool TakeReply(uint32_t step, bool answers) override {
        // The document's own verdict is handed straight back. A repeated reply, which answers
        // nothing, therefore lands in ignored with its step and leaves taken as it was.
        if (answers)
            ++taken;
        else
            ignored.push_back(step);
        return answers;
    }
    void OnStationInfoProgress(int percent) override {
        calls.push_back("info " + QString::number(percent));
    }
    void OnStationNumberProgress(int percent) override {
        calls.push_back("number " + QString::number(percent));
    }
    void OnStationStatusProgress(int percent) override {
        calls.push_back("status " + QString::number(percent));
    }
    void OnNetStationInfoDone(int lastPage) override {
        calls.push_back("suite " + QString::number(lastPage));
    }
    void ClearPending(uint32_t bits) override {
        // Written in hex: the bits 0x20000 appear as "clear 20000".
        calls.push_back("clear " + QString::number(bits, 16));
    }
    void ResetRetryCount() override { ++retryResets; }
    void RequestNext() override { calls.push_back("next"); }
    void SetSuiteRoomFound(int found) override {
        calls.push_back("found " + QString::number(found));
    }
    // The progress, paging and request callbacks share this one list, so a test can check their
    // order across kinds. Retry resets and replies are kept apart.
    QStringList calls;
    int retryResets = 0;
    int taken = 0;
    std::vector<uint32_t> ignored;
};

// Big-endian byte builder.
class Bytes {
public:
    Bytes& u8(unsigned v) {
        // Only the low eight bits are kept, which lets u16 pass on its values unmasked: 0x1AA
        // becomes 01 AA.
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& raw(const QByteArray& a) {
        b.append(a);
        return *this;
    }
    // The length is a single byte, so the text may have at most 255 bytes; 256 would be written as
    // 0.
    Bytes& counted(const QByteArray& a) { return u8(unsigned(a.size())).raw(a); }
    QByteArray b;
};

// The console id of the fixture's own number "100" in each layout.
inline QByteArray OwnId(bool longId) {
    // Only the width differs: 01 AA or 00 00 01 AA. The value has to match FakeHost::ownNumber, so
    // a test that changes the console's identity must pass its own id to Message.
    return longId ? Bytes().u32(0x1AA).b : Bytes().u16(0x1AA).b;
}

// A two-byte-code message: code, length word, the console id, then `fields`.
inline QByteArray Message(uint16_t code, bool longId, const QByteArray& fields,
                          const QByteArray& id = {}) {
    // A null id means "use the fixture's own". The length word counts the id and the fields but
    // not the four header bytes: three field bytes behind the short id give a length of 5 and a
    // message of 9 bytes.
    const QByteArray body = (id.isNull() ? OwnId(longId) : id) + fields;
    return Bytes().u16(code).u16(unsigned(body.size())).raw(body).b;
}

// A one-byte-code message: code, length word, then `body`.
inline QByteArray ShortCodeMessage(uint8_t code, const QByteArray& body) {
    // The header is three bytes here and no console id is added; a body that needs one has to
    // begin with it.
    return Bytes().u8(code).u16(unsigned(body.size())).raw(body).b;
}

// A document with fakes around it; `longId` selects system type 103 or a short-id type.
struct DocFixture {
    // This body runs after the members are built, so during the construction of doc the host still
    // reports type 16, even for a long-id fixture.
    explicit DocFixture(bool longId = false) { host.systemType = longId ? 103 : 16; }
    // Parses one message in the fixture's layout.
    uint16_t Parse(const QByteArray& packet, uint32_t offset = 0) {
        // 0x93 and 0x97 are complete codes; another first byte is joined with the next one, so 43
        // 04 gives 0x4304. The packet must then hold at least two bytes from the offset on.
        const uint8_t first = uint8_t(packet[offset]);
        const uint16_t code = (first == 0x93 || first == 0x97)
                                  ? first
                                  : uint16_t(first << 8 | uint8_t(packet[offset + 1]));
        return IsLongIdSystem(host.systemType) ? doc.ParseStationMsg(code, packet, offset)
                                               : doc.ParseStationMsgOld(code, packet, offset);
    }
    std::vector<std::pair<uint16_t, int>> Notices() {
        msg::dispatchPosted();
        return host.view.StatusNotices();
    }
    // The fakes must stay declared ahead of doc: members are constructed in this order and
    // destroyed in reverse, and doc is given references to all three.
    FakeHost host;
    FakeRequests requests;
    FakeDownload download;
    CSTADoc doc{host, &requests, &download};
};

} // namespace stationtest
