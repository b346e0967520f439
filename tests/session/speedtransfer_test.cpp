// The speed-bin transfer without a window: one request per answer, the progress shown, the
// bins stored, the end and the cancel, the operator's stop, the refusal of bins the PBX cannot
// be sent, and the reply timer that ends a transfer the PBX stopped answering.

#include "directoryhostfake.h"
#include "request_fixture.h"

#include "directory/qvnschema.h"
#include "directory/speedprovisioning.h"
#include "msg/msg.h"
#include "session/speedtransfer.h"

#include <gtest/gtest.h>

namespace speedtransfer_test {

using reqtest::Bytes;

// The window's notices as texts: "refresh", then "progress <direction> <current>/<total>" or
// "idle", then "continue <direction>".
class RecordingView : public ISpeedTransferView {
public:
    void OnTransferNotice(const SpeedTransferNotice& n) override {
        if (n.refreshList)
            calls << "refresh";
        calls << (n.running
                      ? QString("progress %1 %2/%3").arg(n.direction).arg(n.current).arg(n.total)
                      : QString("idle"));
        if (n.confirm)
            calls << QString("continue %1").arg(n.direction);
    }
    QStringList calls;
};

class Host : public ISpeedTransferHost {
public:
    uint16_t SystemType() const override { return context.systemType; }
    QString OwnNumber() const override { return "1234"; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }
    IRequestContext& RequestContext() override { return context; }
    void ShowMessageBox(const QString& title, const QString& textKey) override {
        boxes << title + ": " + textKey;
    }
    void ShowMessageText(const QString& title, const QString& text) override {
        boxes << title + ": " + text;
    }
    QString Translate(const QString& key) override { return key; }
    ISpeedTransferView* SpeedTransferView() override { return &view; }

    reqtest::FakeContext context;
    RecordingView view;
    QStringList boxes;
};

class SpeedTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory.settings.systemType = 80;
        host.context.systemType = 80;
        ASSERT_TRUE(qvn::OpenQvnDatabase(database, ":memory:", 80));
        CSpeedProvisioning::Provision(database, {80});
        directory.db = &database;
    }
    // The codes of the requests sent since the last call.
    std::vector<uint16_t> sent() {
        std::vector<uint16_t> codes;
        for (const Bytes& b : host.context.link.sent)
            codes.push_back(uint16_t(b.at(0) << 8 | b.at(1)));
        last = host.context.link.sent;
        host.context.link.sent.clear();
        return codes;
    }
    // What the window was told once the work in hand is done.
    QStringList view() {
        msg::dispatchPosted();
        return std::exchange(host.view.calls, {});
    }
    QString name(const char* number) {
        return database
            .scalar("SELECT SPEEDNAME FROM Speed20Office WHERE SPEEDNO = ?", {QString(number)})
            .toString();
    }
    // Begin, the PBX's permission, the window's confirmation.
    void Start(int direction) {
        transfer.Begin(direction);
        EXPECT_EQ(sent(), std::vector<uint16_t>{kStart});
        transfer.OnSpeedUpDownStart(1);
        EXPECT_TRUE(
            host.view.calls.isEmpty()); // the confirmation comes after the answer's handling
        EXPECT_EQ(view().last(), QString("continue %1").arg(direction));
    }

    static constexpr uint16_t kBin = 0x4A01, kWrite = 0x4A02, kStart = 0x4A05, kEnd = 0x4A06,
                              kCancel = 0x4A07;
    msg::ManualClockScope clock;
    db::Database database;
    FakeDirectoryHost directory;
    Host host;
    CSpeedTransfer transfer{host, directory};
    std::vector<Bytes> last;
};

TEST_F(SpeedTransferTest, DownloadOneRequestPerAnswerThenTheEnd) {
    Start(CSpeedTransfer::kDownload);
    transfer.StartSpeedDownload({2002, 2000, 2001});
    EXPECT_EQ(sent(), std::vector<uint16_t>{kBin});
    EXPECT_EQ(reqtest::ToHex(last[0]).substr(12), "07 D2"); // 2002 first, in the list's order
    EXPECT_EQ(view(), (QStringList{"progress 0 1/3"}));
    transfer.OnSpeedBinReply(2002, "O'Hara", "123", 2, 5);
    EXPECT_EQ(name("2002"), "O'Hara");
    EXPECT_EQ(sent(), std::vector<uint16_t>{kBin});
    transfer.OnSpeedBinReply(2000, "", "", 0, 1); // an empty bin
    transfer.OnSpeedBinReply(2001, "Bo", "9", 1, 2);
    EXPECT_EQ(sent(), (std::vector<uint16_t>{kBin, kEnd}));
    // One notice for the two answers handled in one go: the last count.
    EXPECT_EQ(view(), (QStringList{"progress 0 3/3"}));
    transfer.OnSpeedUpDownEnd(1);
    EXPECT_EQ(view(), (QStringList{"refresh", "idle"}));
    EXPECT_EQ(host.boxes, QStringList{"#:title_inform: #:inform_spd_down_success"});
    EXPECT_EQ(transfer.GetState(), CSpeedTransfer::State::Idle);
    // A late answer of the finished transfer is ignored.
    transfer.OnSpeedBinReply(2001, "late", "", 0, 0);
    EXPECT_EQ(name("2001"), "Bo");
    EXPECT_TRUE(sent().empty());
}

TEST_F(SpeedTransferTest, UploadSendsTheRowsAndRefusesWhatTheKeyCodesCannotCarry) {
    Start(CSpeedTransfer::kUpload);
    transfer.StartSpeedUpload({{"2005", "Ann", "+1 (555) 010-9999", "", "co group"}});
    EXPECT_EQ(sent(), std::vector<uint16_t>{kWrite});
    // 2005, CO group (2), CO number 0, then the eleven digits as key codes.
    EXPECT_EQ(reqtest::ToHex(last[0]).substr(18), "07 D5 02 00 00 15 55 A1 A9 99 90 00 41 6E 6E");
    transfer.OnSpeedBinReply(2005, {}, {}, 0, 0);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kEnd});
    transfer.OnSpeedUpDownEnd(1);
    EXPECT_EQ(host.boxes.last(), "#:title_inform: #:inform_spd_up_success");

    // A comma or a small letter has no key code: the whole upload is refused and cancelled.
    Start(CSpeedTransfer::kUpload);
    transfer.StartSpeedUpload({{"2006", "ok", "123", "", ""}, {"2007", "x", "12,3", "", ""}});
    EXPECT_EQ(sent(), std::vector<uint16_t>{kCancel});
    EXPECT_TRUE(host.boxes.last().contains("[ 2007 ]"));
    EXPECT_EQ(transfer.GetState(), CSpeedTransfer::State::Idle);
}

TEST_F(SpeedTransferTest, StopAndDeclineAndNoEntries) {
    // The stop during the last request: the answer is met by the cancel, not the end.
    Start(CSpeedTransfer::kDownload);
    transfer.StartSpeedDownload({2000});
    sent();
    transfer.Stop();
    transfer.OnSpeedBinReply(2000, "A", "1", 0, 0);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kCancel});
    view();
    transfer.OnSpeedUpDownCancel(1);
    EXPECT_EQ(view(), (QStringList{"refresh", "idle"}));
    EXPECT_FALSE(transfer.StopRequested()); // cleared for the next transfer

    // Not confirmed: cancelled.
    Start(CSpeedTransfer::kDownload);
    transfer.Decline();
    EXPECT_EQ(sent(), std::vector<uint16_t>{kCancel});

    // Reset before the window was asked: it is not asked any more.
    transfer.Begin(CSpeedTransfer::kDownload);
    transfer.OnSpeedUpDownStart(1);
    transfer.ResetSpeedTransfer();
    EXPECT_EQ(view(), QStringList{"idle"});
    EXPECT_EQ(sent(), std::vector<uint16_t>{kStart}); // and the PBX is not asked either

    // Confirmed with no entries left: the transfer mode ends at once.
    Start(CSpeedTransfer::kDownload);
    transfer.StartSpeedDownload({});
    EXPECT_EQ(sent(), std::vector<uint16_t>{kEnd});
}

TEST_F(SpeedTransferTest, RefusalsAndAFailedEndGiveTheControlsBack) {
    transfer.Begin(CSpeedTransfer::kUpload);
    transfer.OnSpeedUpDownStart(0);
    EXPECT_EQ(host.boxes.last(), "Speed Data: #:warning_cannot_updown_speed");
    EXPECT_EQ(transfer.GetState(), CSpeedTransfer::State::Idle);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kStart}); // nothing more

    Start(CSpeedTransfer::kDownload);
    transfer.StartSpeedDownload({2000});
    transfer.OnSpeedBinReply(2000, "", "", 0, 1);
    view();
    transfer.OnSpeedUpDownEnd(0);
    EXPECT_EQ(host.boxes.last(), "#:title_warning: #:warning_cannot_updown_speed");
    EXPECT_TRUE(view().contains("idle"));
    EXPECT_EQ(transfer.GetState(), CSpeedTransfer::State::Idle);
}

TEST_F(SpeedTransferTest, ASilentPbxEndsTheTransferAndIsSentTheCancel) {
    // Silent at the start.
    transfer.Begin(CSpeedTransfer::kDownload);
    sent();
    clock.clock.advance(CSpeedTransfer::kReplyMs - 1);
    EXPECT_TRUE(sent().empty());
    clock.clock.advance(1);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kCancel});
    EXPECT_EQ(host.boxes.last(), "Speed Data: #:warning_speed_transfer_no_answer");

    // Silent in the middle: each answer gives the next request its own time.
    Start(CSpeedTransfer::kDownload);
    transfer.StartSpeedDownload({2000, 2001});
    sent();
    clock.clock.advance(CSpeedTransfer::kReplyMs - 1);
    transfer.OnSpeedBinReply(2000, "", "", 0, 1);
    clock.clock.advance(CSpeedTransfer::kReplyMs - 1);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kBin});
    view();
    clock.clock.advance(1);
    EXPECT_EQ(sent(), std::vector<uint16_t>{kCancel});
    EXPECT_EQ(view(), (QStringList{"refresh", "idle"}));
    // Its late answer changes nothing.
    transfer.OnSpeedBinReply(2001, "late", "", 0, 0);
    EXPECT_EQ(name("2001"), "");
    EXPECT_TRUE(sent().empty());
}

} // namespace speedtransfer_test
