// The call information window against the test PBX: the console's session logs on over
// loopback, a station number is typed into the window's dial entry and the call key pressed, and
// the request arrives at the test PBX byte for byte; a call the console answered is transferred
// from the window, its keys reaching the test PBX in order with the pause before the release key
// on the manual clock.

#include "../session/sessionpbx.h"

#include "calls/callqueue.h"
#include "calls/gui/informhost.h"
#include "calls/gui/informview.h"
#include "common/wndregistry.h"
#include "directory/dialtarget.h"
#include "directory/phonebookdoc.h"
#include "pbxlink/replies/replyhandler.h"
#include "request_fixture.h"
#include "stations/stadoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace informpbxtest {

using namespace sessionpbx;
using pbxsim::Bytes;

// The main frame's part for the window, from the session itself.
class SessionInformHost : public IInformHost {
public:
    SessionInformHost(CSession& session, CFrameSettings& settings, CDirectoryService& directory)
        : session_(session), settings_(settings), directory_(directory), book_(directory) {}

    IRequestContext& RequestContext() override { return session_; }
    CSTADoc& Stations() override { return session_.StationDoc(); }
    uint8_t MyStatus() const override { return session_.ReplyHandler().GetMyStatus(); }
    CFrameSettings& Settings() override { return settings_; }
    IDirectoryHost& Directory() override { return directory_; }
    QString DialForm(const QString& stored) override {
        return GetDialForm(stored, book_, settings_.internationalCode);
    }
    QRect InformPane() const override { return QRect(3, 478, 323, 253); }
    QRect InformPaneOnScreen() const override { return InformPane(); }
    int FlashKeypadPopup(QChar) override { return -1; }
    void CloseKeypadPopup() override {}
    void KeypadCommand() override {}
    int ConfMode() const override { return 0; }
    void SetConfMode(int) override {}
    int FindParkEntry(const QString&) override { return -1; }
    void PickUpParkEntry(int) override {}
    void SelectStation(const QString&) override {}
    void SelectContact(const ContactInfo&) override {}
    QString ShowScheduleText(const QString& memo) override { return memo; }
    void ShowStationDetailText(const QString&) override {}

private:
    CSession& session_;
    CFrameSettings& settings_;
    CDirectoryService& directory_;
    CPhoneBookDoc book_;
};

class InformPbx : public SessionPbx {
protected:
    void TearDown() override {
        view.reset();
        host.reset();
        SessionPbx::TearDown();
    }
    // The session logged on to the test PBX, the window on top of it.
    void LogOnOver(pbxsim::Transport transport) {
        const bool udp = transport == pbxsim::Transport::Udp;
        pbxsim::LogonConfig config;
        config.longId = !udp;
        if (!udp)
            config.model = "WBQ 56M";
        ASSERT_NO_FATAL_FAILURE(Start(transport, udp ? 41 : 43, config, udp ? 16 : 103));
        settings.park = 41;
        settings.dlgOrInform = 20;
        settings.keypad = 11;
        settings.coAccessCode = "9";
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("inform.mdb"));
        LogOn();
        ASSERT_TRUE(LoggedOn());
        host = std::make_unique<SessionInformHost>(*session, settings, directory);
        view = std::make_unique<CInformView>(*host, registry, nullptr);
        view->resize(323, 253);
        view->ArrangeControls();
    }
    void Type(const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(view->DialEdit(), &press);
        }
    }
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(view->DialEdit(), &press);
    }
    std::vector<Bytes> Received(uint16_t code) const {
        std::vector<Bytes> out;
        for (const Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == code)
                out.push_back(p);
        return out;
    }
    // The key and station-key requests the test PBX received after its first `from` packets
    // (the session's own requests go on meanwhile).
    std::vector<Bytes> ReceivedSince(size_t from) const {
        const auto all = pbx.sim->Packets();
        std::vector<Bytes> keys;
        for (size_t i = from; i < all.size(); ++i) {
            const uint16_t code = pbxsim::CodeOf(all[i]);
            if (code == 0x90 || code == 0x91 || code == 0x4502)
                keys.push_back(all[i]);
        }
        return keys;
    }
    // Lets the loopback carry what was sent (the PBX receives on a thread of its own).
    void Settle() {
        PumpUntil([] { return false; }, 200ms);
    }
    // A call from outside on line 2, answered by the console: its own status becomes "in an
    // outside call".
    void AnswerOutsideCall() {
        CCallQueue& queue = session->CallQueue();
        for (const Bytes& p : pbx.calls->RingCo(2, "0555123"))
            pbx.sim->SendPayload(p);
        ASSERT_TRUE(PumpUntil([&] { return queue.GetList().size() == 1; }));
        ASSERT_TRUE(queue.AnswerCo(2));
        ASSERT_TRUE(
            PumpUntil([&] { return session->ReplyHandler().GetMyStatus() == CallFacts::kCoCall; }));
    }

    CWndRegistry registry;
    std::unique_ptr<SessionInformHost> host;
    std::unique_ptr<CInformView> view;
};

TEST_F(InformPbx, TypedStationAndTheCallKeySendTheStationKeyOverTheConsolesOwnLink) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    // Port 3 of the test PBX is station 103.
    ASSERT_EQ(session->StationDoc().GetPortByNumber("103"), 3);
    const size_t before = Received(0x4502).size();
    Type("103");
    Press(Qt::Key_Return);
    ASSERT_TRUE(pbx.WaitForReceived(0x4502, before + 1));
    EXPECT_TRUE(reqtest::MatchesHex(Received(0x4502).back(), "45 02 00 06 2A AA ss ss 00 03"))
        << reqtest::ToHex(Received(0x4502).back());
}

TEST_F(InformPbx, TypedStationAndTheCallKeySendTheMakeCallThroughTheProtocolLibrary) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Linquor));
    Type("103");
    Press(Qt::Key_Return);
    ASSERT_TRUE(pbx.WaitForReceived(0x4928));
    EXPECT_EQ(Received(0x4928).back(),
              reqtest::Hex("49 28 00 0C 00 00 2A AA 00 00 00 03 03 31 30 33"));
}

TEST_F(InformPbx, AnAnsweredCallIsTransferredAndDirectTransferredWithItsPause) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver(pbxsim::Transport::Udp));
    ASSERT_NO_FATAL_FAILURE(AnswerOutsideCall());

    // Transfer to a station: the transfer key, then the station's key.
    size_t mark = pbx.sim->Packets().size();
    Type("104");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedSince(mark).size() >= 2; }));
    std::vector<Bytes> got = ReceivedSince(mark);
    EXPECT_EQ(got[0], reqtest::Hex("91 00 03 2A AA 63"));
    EXPECT_TRUE(reqtest::MatchesHex(got[1], "45 02 00 06 2A AA ss ss 00 04"))
        << reqtest::ToHex(got[1]);

    // Direct transfer of a new call to an outside number: the transfer key and the number with
    // the access code at once, the release key two seconds later.
    for (const Bytes& p : pbx.calls->EndCo(2))
        pbx.sim->SendPayload(p);
    ASSERT_TRUE(PumpUntil([&] { return session->CallQueue().GetList().empty(); }));
    ASSERT_NO_FATAL_FAILURE(AnswerOutsideCall());
    mark = pbx.sim->Packets().size();
    view->DialEdit()->clear();
    Type("0123");
    Press(Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedSince(mark).size() >= 2; }));
    got = ReceivedSince(mark);
    EXPECT_EQ(got[0], reqtest::Hex("91 00 03 2A AA 63"));
    EXPECT_EQ(got[1], reqtest::Hex("91 00 07 2A AA 98 99 90 91 92"));
    Advance(1999);
    Settle();
    EXPECT_EQ(ReceivedSince(mark).size(), 2u);
    Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedSince(mark).size() >= 3; }));
    EXPECT_EQ(ReceivedSince(mark)[2], reqtest::Hex("90 2A AA 6B"));
    // The test PBX took the transfer: the console is idle again.
    EXPECT_TRUE(
        PumpUntil([&] { return session->ReplyHandler().GetMyStatus() == CallFacts::kIdle; }));
}

} // namespace informpbxtest
