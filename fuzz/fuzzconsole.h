#pragma once
// The console's receiving side for the fuzz targets: the real log-on and system-information
// managers, station document, CO line manager, reply handler and call queue, walked by the
// real packet walk, with recording fakes only where the program's windows, dialogs and link
// would be. Requests the models send go through the real request builders into a link that
// counts them; trace lines are built and checked.

#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "calls/colinehost.h"
#include "calls/queuehost.h"
#include "common/framesettings.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/packetdispatch.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyrequests.h"
#include "pbxlink/replies/replytargets.h"
#include "session/colinedownload.h"
#include "session/logmanager.h"
#include "session/sessionhost.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"
#include "stations/stationhost.h"
#include "stations/stationrequests.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzzconsole {

// The session state one fuzz input starts from (its first byte).
struct Setup {
    bool acknowledged = false; // the log-on counts as accepted before any 0x40 message
    bool loggedOn = false;
    bool longId = false;     // system type 103 instead of 16
    bool eightDigit = false; // the PBX put the console into eight-digit mode...
    bool assigned = false;   // ...and assigned it identifier 0x0101
    bool trace = false;      // a trace view is open
    bool stationDoc = true;  // the station document is there

    static Setup FromByte(uint8_t flags);
};

// Every received-message path of the console, around one session.
class Console : public IRequestContext,
                public IPacketLink,
                public ITraceSink,
                public ISessionHost,
                public IStationHost,
                public ICOLineHost,
                public IQueueHost,
                public IPacketHandlers {
public:
    explicit Console(const Setup& setup);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Walks one received packet, then delivers what the models posted (result boxes) and lets
    // the session timers run.
    void Receive(std::span<const uint8_t> packet);

    size_t requestsSent = 0;
    size_t traceLines = 0;

    // ---- shared by the hosts ----
    uint16_t SystemType() const override;
    bool EightDigitMode() const override { return setup_.eightDigit; }
    uint16_t AssignedId() const override { return setup_.assigned ? 0x0101 : 0; }
    ITraceSink* TraceSink() override { return setup_.trace ? this : nullptr; }
    msg::MessageTarget* SessionTarget() override { return &sessionTarget_; }
    QString OwnNumber() const override { return number_; }
    bool IsLoggedOn() const override { return setup_.loggedOn; }
    QString Translate(const QString& key) override { return key; }
    void ShowMessageBox(const QString&, const QString&) override { ++boxes_; }
    IRequestContext& RequestContext() override { return *this; }

    // ---- IRequestContext, IPacketLink, ITraceSink ----
    IPacketLink* Link() override { return this; }
    uint8_t LocalIpByte(int n) const override { return uint8_t(n); }
    uint32_t PbxVersion() const override { return log_.GetPbxVersion(); }
    bool Send(const uint8_t* data, size_t length) override;
    void Trace(uint16_t category, const QString& line) override;

    // ---- ISessionHost ----
    void SetSessionNumber(const QString& number) override { number_ = number; }
    QString UserType() const override { return {}; }
    void ShowMessageText(const QString&, const QString&) override { ++boxes_; }
    void OnLogOnResult(int result) override;
    void SetAliveMissCount(int) override {}
    void SetBLFUse(uint8_t) override {}
    void SetBLFServer(int, const std::array<uint8_t, 4>&, uint16_t, uint16_t) override {}
    void PostLogOff() override {}
    bool RunHotDeskPasswordDialog() override { return false; }
    bool RunStationPasswordDialog(int, QString&) override { return false; }
    void CompleteLogOn() override { setup_.loggedOn = true; }
    void SetMyId(uint16_t id) override;
    void SetCustomMessage(int, const QString&) override {}
    void OnSystemSettingReply(bool) override {}
    CSTADoc* StationDocument() override { return &stations_; }
    ICOLineDownload* COLineDownload() override { return &coDownload_; }
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList&) override;
    void OnSpeedBinReply(uint16_t, const QString&, const QString&, uint8_t, uint16_t) override {}
    void OnSpeedUpDownStart(int) override {}
    void OnSpeedUpDownEnd(int) override {}
    void OnSpeedUpDownCancel(int) override {}

    // ---- IStationHost ----
    msg::MessageTarget* StationView() override { return &stationView_; }
    int NameOrder() const override { return 1; }
    QStringList NetCheckNumbers() const override;
    uint16_t GetCOGroup(uint16_t co) override { return coLines_.GetCOGroup(co); }
    bool LookupStation(const QString&, StationContact&) override { return false; }
    void OnStationDetail(const QString&, const QString&, const QString&) override {}

    // ---- ICOLineHost ----
    msg::MessageTarget* COLineWindow() override { return &coLineWindow_; }
    QString GetStationNumber(uint16_t port) override { return stations_.GetStationNumber(port); }
    uint8_t GetMyStatus() override;
    bool RunNumberInput(QString*) override { return false; }

    // ---- IQueueHost ----
    const CFrameSettings& Settings() const override { return settings_; }
    CSTADoc* Stations() override { return &stations_; }
    uint16_t MyId() const override;
    bool LookupNumberSources(const QString&, CallerContact*, int*) override { return false; }
    bool IsSuiteRoomFound() const override { return sysInfo_.IsSuiteRoomFound() != 0; }
    CCOClassManager* COLines() override { return &coLines_; }
    ICallLogEvents* CallLog() override { return nullptr; }
    IHuntGroupTree* HuntGroupTree() override { return nullptr; }
    void FocusDialEdit() override {}
    IParkWindow* ParkWindow() override { return nullptr; }
    void ShowErrorBox(const QString&, const QString&) override { ++boxes_; }
    bool IsOnCall() const override;
    bool IsOnCoCall() const override;
    int PendingStationFlag() const override;
    uint16_t PendingStationPort() const override;
    void ClearPendingStation() override;
    void SetParkCallIsCo(int flag) override;
    bool ParkCallIsCo() const override;

    // ---- IPacketHandlers ----
    bool IsAcknowledged() const override;
    RxContext ReceiveContext() override;
    IRxOwner* Owner(RxOwner owner) override;

private:
    class Replies;

    Setup setup_;
    QString number_ = QStringLiteral("100");
    int boxes_ = 0;
    msg::ManualClock clock_;
    msg::MessageTarget sessionTarget_; // the session's timers
    msg::MessageTarget mainWindow_;
    msg::MessageTarget stationView_;
    msg::MessageTarget coLineWindow_;
    CFrameSettings settings_;

    CSysInfoManagerClass sysInfo_{*this};
    CLogManagerClass log_{*this, sysInfo_};
    CStationRequests stationRequests_{*this};
    CSTADoc stations_{*this, &stationRequests_, &sysInfo_};
    CCOClassManager coLines_{this, &sysInfo_};
    CCOLineDownload coDownload_{coLines_, &sysInfo_};
    CCallQueue queue_{*this};
    // The reply handler with its context (defined with the console).
    std::unique_ptr<Replies> replies_;
};

} // namespace fuzzconsole
