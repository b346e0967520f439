/*
 * Drives a station document through its download steps and compares the packets these produce,
 * byte for byte and in order. The context doubles as its own packet link, so whatever
 * CStationRequests sends ends up in one list.
 */
#include "stationfixture.h"

#include "stations/stationrequests.h"

using namespace stationtest;

namespace {

// The session a request is built in: a short-id system, PBX version 259.
class CapturingContext : public IRequestContext, public IPacketLink {
public:
    bool Send(const uint8_t* data, size_t length) override {
        // The QByteArray constructor copies the bytes, so the list stays valid once the caller's
        // buffer is gone.
        sent.push_back(
            Bytes().raw(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length))).b);
        return true;
    }
    IPacketLink* Link() override { return this; }
    ITraceSink* TraceSink() override { return nullptr; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    uint16_t SystemType() const override { return 16; }
    QString OwnNumber() const override { return QStringLiteral("1234"); }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return false; }
    uint8_t LocalIpByte(int) const override { return 0; }
    uint32_t PbxVersion() const override { return 259; }
    std::vector<QByteArray> sent;
};

} // namespace

TEST(StationRequests, TheDownloadSendsTheRequestPackets) {
    CapturingContext context;
    CStationRequests requests(context);
    DocFixture f;
    // The document is given a pointer to a local; requests is declared before f and so outlives
    // it.
    f.doc.SetRequests(&requests);
    f.host.netCheck = {"8001"};

    f.doc.SetStationCount(60);
    f.doc.RequestNextStationDetail(); // station index 0, sent as 1
    f.doc.LoadNetCheckCount();
    f.doc.RequestNextNetCheck();
    f.doc.RequestNextRoomStatus();
    f.Parse(ShortCodeMessage(0x93, Bytes().u16(7).u8(16).u8(2).u8(1).u8(0).u16(0).u8(0).b));

    // fromHex skips the spaces. The second word counts the bytes after it: 2 + 1 + 4 = 7 for
    // "8001". The last packet is triggered by the parsed message and carries its leading 7.
    const std::vector<QByteArray> expected = {
        QByteArray::fromHex("4309 0005 01aa 00 0001"),
        QByteArray::fromHex("430d 0007 01aa 04 38303031"),
        QByteArray::fromHex("4311 0005 01aa 0001 32"),
        QByteArray::fromHex("430b 0005 01aa 00 0007"),
    };
    EXPECT_EQ(context.sent, expected);
}
