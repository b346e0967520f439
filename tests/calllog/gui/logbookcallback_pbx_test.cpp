// Calling back from the log book against the test PBX: the console's session logs on over
// loopback, a row of the window is double-clicked or chosen with Enter, and the request arrives
// at the test PBX byte for byte.

#include "logbookfixture.h"

#include "pbxlink/replies/replyhandler.h"
#include "request_fixture.h"
#include "stations/stadoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace logbookcallbackpbxtest {

using namespace logbookwindowtest;
using linktest::PumpUntil;
using pbxsim::Bytes;

class LogBookPbx : public LogBookWindowBase {
protected:
    void LogOnOver(pbxsim::Transport transport) {
        const bool udp = transport == pbxsim::Transport::Udp;
        pbxsim::LogonConfig config;
        config.longId = !udp;
        if (!udp)
            config.model = "WBQ 56M";
        ASSERT_NO_FATAL_FAILURE(Start(transport, udp ? 91 : 95, config, udp ? 16 : 103));
        settings.coAccessCode = "9";
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("logbookpbx.mdb"));
        LogOn();
        ASSERT_TRUE(LoggedOn());
    }
    // The requests the test PBX received after its first `from` packets.
    std::vector<Bytes> ReceivedSince(size_t from, uint16_t code) const {
        const auto all = pbx.sim->Packets();
        std::vector<Bytes> out;
        for (size_t i = from; i < all.size(); ++i)
            if (pbxsim::CodeOf(all[i]) == code)
                out.push_back(all[i]);
        return out;
    }
    void DoubleClick(int row, int column) {
        const QRect cell = List().visualRect(Model().index(row, column));
        QMouseEvent click(QEvent::MouseButtonDblClick, cell.center(),
                          List().viewport()->mapToGlobal(cell.center()), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &click);
    }
    void Enter() {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&List(), &key);
    }
};

TEST_F(LogBookPbx, OutsideCallerAsKeysAndAStationByItsButtonOverTheConsolesOwnLink) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    ASSERT_TRUE(PumpUntil([&] { return session->ReplyHandler().GetMyStatus() == '@'; }));
    Store(Call("0123", "103", "I", "CO", "Noans", "2024-03-05", "09:00:00"));
    Store(Call("103", "104", "O", "ICM", "Ans", "2024-03-05", "10:00:00"));
    OpenWindow();

    // The outside caller: its number with the CO access code, as key strokes.
    size_t mark = pbx.sim->Packets().size();
    DoubleClick(0, 1);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedSince(mark, 0x91).empty(); }));
    EXPECT_EQ(ReceivedSince(mark, 0x91).front(), reqtest::Hex("91 00 07 2A AA 98 99 90 91 92"));

    // Enter on an internal call: the caller's station button (port 3 is station 103).
    ASSERT_EQ(session->StationDoc().GetPortByNumber("103"), 3);
    mark = pbx.sim->Packets().size();
    List().SelectRow(1);
    Enter();
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedSince(mark, 0x4502).empty(); }));
    EXPECT_TRUE(
        reqtest::MatchesHex(ReceivedSince(mark, 0x4502).front(), "45 02 00 06 2A AA ss ss 00 03"))
        << reqtest::ToHex(ReceivedSince(mark, 0x4502).front());
}

TEST_F(LogBookPbx, TheZQFamilyCallsTheStationOfTheStoredPortThroughTheProtocolLibrary) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Linquor));
    LogViewRow row = Call("103", "104", "O", "ICM", "Ans", "2024-03-05", "10:00:00");
    row.calledPort = "00004";
    Store(row);
    OpenWindow();
    const size_t mark = pbx.sim->Packets().size();
    DoubleClick(0, 3);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedSince(mark, 0x4928).empty(); }));
    EXPECT_EQ(ReceivedSince(mark, 0x4928).front(),
              reqtest::Hex("49 28 00 0C 00 00 2A AA 00 00 00 04 03 31 30 34"));
}

} // namespace logbookcallbackpbxtest
