// The busy-lamp protocol: the announce and log-on packets and the lamp-state datagrams.

#include "pbxlink/busylamp/blfprotocol.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace blfprotocoltest {

// Stations by number: port and network flag; records what the lamp states set.
class FakeStations : public IBLFStations {
public:
    // An unknown number gives 0xFFFF, which is no port of this table.
    uint16_t GetPortByNumber(const QString& number) override {
        auto it = stations.find(number);
        return it == stations.end() ? 0xFFFF : it->second.first;
    }
    bool IsNetworkNumber(const QString& number) override {
        auto it = stations.find(number);
        return it != stations.end() && it->second.second;
    }
    // An entry appears only when a setter is called, so comparing the whole map also proves that
    // no other port was touched.
    void SetStatusFlag(uint16_t port, int flag) override { flags[port] = flag; }
    void SetNetStationStatus(uint16_t port, uint8_t status) override { statuses[port] = status; }

    std::map<QString, std::pair<uint16_t, bool>> stations{
        {"301", {5, true}}, {"100", {1, false}}, {"5551234", {9, true}}};
    std::map<uint16_t, int> flags;
    std::map<uint16_t, uint8_t> statuses;
};

// A lamp-state datagram: 36 unused bytes, the count, then the entries.
BLFBytes Datagram(uint16_t count, const std::vector<std::pair<QByteArray, uint8_t>>& entries) {
    // The unused bytes are filled with 0xEE instead of zero, so a parser that takes the count from
    // the wrong place can't pass by luck. The count is passed separately from the entries so that
    // tests can make the two disagree.
    BLFBytes d(blf::kEntriesAt, 0xEE);
    d[36] = uint8_t(count >> 8);
    d[37] = uint8_t(count & 0xFF);
    for (const auto& [number, state] : entries) {
        // Pads with zeros to 16 bytes and cuts anything longer, so with its state byte an entry is
        // 17 bytes.
        QByteArray text = number.leftJustified(16, '\0', true);
        d.insert(d.end(), text.begin(), text.end());
        d.push_back(state);
    }
    return d;
}

// The range must lie within the packet, as it is not checked here.
QByteArray Hex(const BLFBytes& bytes, size_t from, size_t count) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data() + from), qsizetype(count))
        .toHex(' ');
}

TEST(BLFPackets, AnnounceIsFortyEightBytesWithItsLengthAndAddress) {
    const BLFBytes a = BuildBLFAnnounce({192, 168, 1, 20}, 0x1234);
    ASSERT_EQ(a.size(), 48u);
    // Bytes 2 and 3 hold the packet's own length, high byte first: 0x0030 is 48. The id 0x1234
    // follows in the same order.
    EXPECT_EQ(Hex(a, 0, 6), "0b 09 00 30 12 34");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(a.data() + 6)), "Tarvo Attendant");
    EXPECT_EQ(a[6 + 15], 0); // zero-padded to 32
    // The address starts at byte 40: c0 a8 01 14 is 192.168.1.20.
    EXPECT_EQ(Hex(a, 38, 10), "00 03 c0 a8 01 14 23 29 00 00");
}

TEST(BLFPackets, LogOnIsSeventyBytesAndCutsNumbersToSixteen) {
    const BLFBytes l = BuildBLFLogon("2000", "12345678901234567890", 7);
    ASSERT_EQ(l.size(), 70u);
    EXPECT_EQ(Hex(l, 0, 6), "0b 03 00 46 00 07");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(l.data() + 6)), "QX KELMORANT");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(l.data() + 38), 16),
              QByteArray("2000").leftJustified(16, '\0'));
    // A number that fills its field has no closing zero, so the length 16 is given explicitly;
    // without it the string would run past the packet.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(l.data() + 54), 16), "1234567890123456");
    for (int i = 0; i < 50; ++i)
        EXPECT_LT(NextBLFPacketId(), 32768);
}

TEST(BLFLampStates, EveryStateMapsToItsStationStatus) {
    // The last three states are outside 1 to 6 and fall back to 0x40 with flag 0. State 5 has the
    // same status, so only its flag tells it apart.
    const std::pair<uint8_t, BLFStationStatus> table[] = {
        {1, {0x10, 0}}, {2, {0x41, 0}}, {3, {0x10, 0}}, {4, {0x01, 0}},   {5, {0x40, 1}},
        {6, {0x12, 0}}, {0, {0x40, 0}}, {7, {0x40, 0}}, {255, {0x40, 0}},
    };
    for (const auto& [state, expected] : table) {
        const BLFStationStatus s = BLFStateToStatus(state);
        // Cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(s.status, expected.status) << int(state);
        EXPECT_EQ(s.flag, expected.flag) << int(state);
    }
}

TEST(BLFLampStates, OnlyNetworkStationsChange) {
    FakeStations st;
    // One network station, one local and one unknown number: the result counts only the entry that
    // was applied.
    EXPECT_EQ(ParseBLFDatagram(Datagram(3, {{"301", 5}, {"100", 1}, {"999", 2}}), st), 1);
    EXPECT_EQ(st.statuses, (std::map<uint16_t, uint8_t>{{5, 0x40}}));
    EXPECT_EQ(st.flags, (std::map<uint16_t, int>{{5, 1}}));
}

TEST(BLFLampStates, NothingIsReadPastTheDatagram) {
    FakeStations st;
    // The count claims three entries, two are whole, the third is cut.
    BLFBytes d = Datagram(3, {{"301", 2}, {"5551234", 4}, {"301", 6}});
    d.pop_back();
    EXPECT_EQ(ParseBLFDatagram(d, st), 2);
    EXPECT_EQ(st.statuses, (std::map<uint16_t, uint8_t>{{5, 0x41}, {9, 0x01}}));
    // Fewer entries counted than carried: only the counted ones.
    FakeStations st2;
    EXPECT_EQ(ParseBLFDatagram(Datagram(1, {{"301", 2}, {"5551234", 4}}), st2), 1);
    // Too short for a count, or no entry at all.
    for (size_t size : {0, 1, 36, 37, 38, 54}) {
        BLFBytes cut = Datagram(1, {{"301", 5}});
        cut.resize(std::min(cut.size(), size));
        EXPECT_EQ(ParseBLFDatagram(cut, st2), 0) << size;
    }
}

TEST(BLFLampStates, ZeroBytesInsideTheNumberAreSkipped) {
    FakeStations st;
    // The length 5 is needed because the text would otherwise end at its first zero. The literal
    // is split so that the digits after \0 are not read as part of an octal escape. What remains
    // is "301", port 5, and state 4 gives 0x01.
    EXPECT_EQ(ParseBLFDatagram(Datagram(1, {{QByteArray("\0"
                                                        "3\0"
                                                        "01",
                                                        5),
                                             4}}),
                               st),
              1);
    EXPECT_EQ(st.statuses[5], 0x01);
}

} // namespace blfprotocoltest
