/*
 * Tests build a Session, which wires the log-on and system-information managers to one recording
 * host, and read the host's public fields afterwards. A packet goes from a builder through Log or
 * Sys into the manager's parser, and what the manager asks for comes back as recorded calls or as
 * packets on the context's link. The context's system type picks both the identifier width and the
 * parser, so it has to be set before packets are built. The station document does not exist until
 * MakeStationDocument runs.
 */
#pragma once
// The session managers without the session object: a host that records what the managers ask of
// it, a real station document behind a small host, and builders of the PBX's log-on and system
// messages in both identifier layouts.

#include "request_fixture.h"

#include "common/shared.h"
#include "pbxlink/receive/consoleid.h"
#include "session/logmanager.h"
#include "session/sessionhost.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"
#include "stations/stationrequests.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace sessiontest {

using reqtest::Bytes;

// Codes of the requests a packet starts with (one-byte codes as they are).
inline uint16_t CodeOf(const Bytes& packet) {
    if (packet.empty())
        return 0;
    // A first byte of 0x90 or more is a whole code: 91 05 gives 0x91, while 45 03 gives 0x4503.
    if (packet[0] >= 0x90)
        return packet[0];
    // A lone byte below 0x90 is returned as it is, so the second byte is not read past the end.
    return packet.size() < 2 ? packet[0] : uint16_t(packet[0] << 8 | packet[1]);
}

class FakeProgress : public ITaskProgress {
public:
    explicit FakeProgress(std::vector<std::pair<int, int>>& log) : log_(log) {}
    void SetProgress(int percent, int task) override { log_.emplace_back(percent, task); }

private:
    // Borrowed from the host: the entries stay readable after the manager has destroyed the
    // progress object, and the vector must outlive it.
    std::vector<std::pair<int, int>>& log_;
};

// A CO line manager with a given number of lines whose names are all answered at once.
class FakeCoLines : public ICOLineDownload {
public:
    uint16_t GetCOCount() const override { return count; }
    void SetCOCount(uint32_t c) override { count = uint16_t(c); }
    void CreateCOs(uint32_t) override {}
    void SetCONameCount(uint32_t c) override { nameCount = c; }
    void SetTrunkBaseNum(uint32_t, uint16_t, uint32_t, uint16_t) override {}
    // Requests are counted and nothing answers them; whether the names are complete depends on
    // namesDone alone.
    void RequestNextName() override { ++nameRequests; }
    void RequestNextBinName() override { ++binNameRequests; }
    bool AllNamesReceived() const override { return namesDone; }
    bool AllBinNamesReceived() const override { return binNamesDone; }
    // Clears the line count only; nameCount and the request counters keep their values across a
    // reset.
    void RemoveAll() override { count = 0; }

    uint16_t count = 0;
    uint32_t nameCount = 0;
    int nameRequests = 0;
    int binNameRequests = 0;
    bool namesDone = true;
    bool binNamesDone = true;
};

// What the station document needs, kept to the log-on download.
class StationHost : public IStationHost {
public:
    // System type, digit mode and assigned identifier are read through the context at each call,
    // so a later change of layout is seen here as well.
    explicit StationHost(reqtest::FakeContext& context) : context_(context) {}
    msg::MessageTarget* StationView() override { return nullptr; }
    msg::MessageTarget* SessionTarget() override { return context_.SessionTarget(); }
    ITraceSink* TraceSink() override { return nullptr; }
    uint16_t SystemType() const override { return context_.SystemType(); }
    bool EightDigitMode() const override { return context_.EightDigitMode(); }
    uint16_t AssignedId() const override { return context_.AssignedId(); }
    QString OwnNumber() const override { return number; }
    // Stays false even when a test sets loggedOn on the session host.
    bool IsLoggedOn() const override { return false; }
    int NameOrder() const override { return 1; }
    QStringList NetCheckNumbers() const override { return netCheck; }
    QString Translate(const QString& key) override { return key; }
    uint16_t GetCOGroup(uint16_t) override { return 0; }
    bool LookupStation(const QString&, StationContact&) override { return false; }
    void ShowMessageBox(const QString&, const QString&) override {}
    void OnStationDetail(const QString&, const QString&, const QString&) override {}

    // Separate from the session host's number: both start as kConsole, but SetSessionNumber does
    // not change this one.
    QString number = reqtest::kConsole;
    QStringList netCheck;

private:
    reqtest::FakeContext& context_;
};

class FakeSessionHost : public ISessionHost {
public:
    IRequestContext& RequestContext() override { return context; }
    uint16_t SystemType() const override { return context.systemType; }
    QString OwnNumber() const override { return number; }
    bool EightDigitMode() const override { return context.eightDigit; }
    uint16_t AssignedId() const override { return context.assignedId; }
    bool IsLoggedOn() const override { return loggedOn; }
    void SetSessionNumber(const QString& n) override { number = n; }
    QString UserType() const override { return userType; }
    // The brackets show that a text went through translation: key "a" comes back as "<a>", while
    // an untranslated key is recorded bare.
    QString Translate(const QString& key) override { return "<" + key + ">"; }
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        boxes.emplace_back(titleKey, textKey);
    }
    // Shares one list with ShowMessageBox, which keeps the order of the calls; the entry does not
    // tell which of the two was used.
    void ShowMessageText(const QString& titleKey, const QString& text) override {
        boxes.emplace_back(titleKey, text);
    }
    void OnLogOnResult(int result) override {
        results.push_back(result);
        // The run starts inside the manager's own callback, after the result is recorded. It needs
        // result 1, the flag and a set sysInfo; otherwise the result is just stored.
        if (startRunOnAccept && result == 1 && sysInfo)
            sysInfo->StartRequests(CSysInfoManagerClass::kLogOnRequests);
    }
    void SetAliveMissCount(int count) override { missCount = count; }
    void SetBLFUse(uint8_t use) override { blfUse = use; }
    void SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                      uint16_t second) override {
        // Holds the latest call only; blfServerCalls shows whether there were several.
        blfServer = {use, address, port, second};
        ++blfServerCalls;
    }
    void PostLogOff() override { ++logOffPosts; }
    bool RunHotDeskPasswordDialog() override {
        ++hotDeskDialogs;
        return hotDeskSends;
    }
    bool RunStationPasswordDialog(int maxLength, QString& password) override {
        stationDialogLimits.push_back(maxLength);
        // The password is handed over even when the dialog is set to report false, and it is not
        // cut to maxLength, which is merely recorded.
        password = stationPassword;
        return stationDialogOk;
    }
    void CompleteLogOn() override { ++completions; }
    void SetMyId(uint16_t id) override { myIds.push_back(id); }
    void SetCustomMessage(int index, const QString& text) override {
        customMessages.emplace_back(index, text);
    }
    void OnSystemSettingReply(bool item1) override { settingReplies.push_back(item1); }
    // Null until MakeStationDocument has run.
    CSTADoc* StationDocument() override { return doc.get(); }
    ICOLineDownload* COLineDownload() override { return &coLines; }
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks) override {
        ++progressOpened;
        progressTasks = tasks;
        // Each opening gets a new object on the same list, so a second run's entries follow the
        // first's, whereas progressTasks keeps the last task list.
        return std::make_unique<FakeProgress>(progress);
    }
    void OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number_, uint8_t kind,
                         uint16_t value) override {
        speedBins.push_back({bin, name, number_, kind, value});
    }
    // Start, end and cancel share one list, marked S, E and C, so a test can check their order
    // relative to each other.
    void OnSpeedUpDownStart(int result) override { speedEvents.emplace_back('S', result); }
    void OnSpeedUpDownEnd(int result) override { speedEvents.emplace_back('E', result); }
    void OnSpeedUpDownCancel(int result) override { speedEvents.emplace_back('C', result); }

    // The station document the download pages stations into.
    void MakeStationDocument() {
        // The document is built from the host and the requests, so both come first. sysInfo is
        // passed as it stands at this moment; Session's constructor sets it.
        stationHost = std::make_unique<StationHost>(context);
        stationRequests = std::make_unique<CStationRequests>(context);
        doc = std::make_unique<CSTADoc>(*stationHost, stationRequests.get(), sysInfo);
    }
    // Codes of the requests sent so far.
    std::vector<uint16_t> SentCodes() const {
        // One code per packet, in sending order, taken from the packet's first bytes.
        std::vector<uint16_t> codes;
        for (const Bytes& p : context.link.sent)
            codes.push_back(CodeOf(p));
        return codes;
    }
    bool TimerSet(int id) const { return context.window.isTimerSet(id); }

    // Declared ahead of the station objects that refer to it, so it is destroyed after them.
    reqtest::FakeContext context;
    QString number = reqtest::kConsole;
    bool loggedOn = false;
    QString userType;
    std::vector<std::pair<QString, QString>> boxes;
    std::vector<int> results;
    // -1 means never set, which a test can tell from a count of 0.
    int missCount = -1;
    // An int rather than the byte it receives, so that -1 can mean never set.
    int blfUse = -1;
    struct BlfServer {
        int use;
        std::array<uint8_t, 4> address;
        uint16_t port;
        uint16_t second;
        bool operator==(const BlfServer&) const = default;
    };
    BlfServer blfServer{};
    int blfServerCalls = 0;
    int logOffPosts = 0;
    int hotDeskDialogs = 0;
    bool hotDeskSends = false;
    std::vector<int> stationDialogLimits;
    QString stationPassword;
    bool stationDialogOk = false;
    int completions = 0;
    std::vector<uint16_t> myIds;
    std::vector<std::pair<int, QString>> customMessages;
    std::vector<bool> settingReplies;
    std::unique_ptr<StationHost> stationHost;
    std::unique_ptr<CStationRequests> stationRequests;
    // Declared after its host and requests: members are destroyed in reverse order, so the
    // document goes while both still exist.
    std::unique_ptr<CSTADoc> doc;
    FakeCoLines coLines;
    int progressOpened = 0;
    QStringList progressTasks;
    std::vector<std::pair<int, int>> progress;
    struct SpeedBin {
        uint16_t bin;
        QString name;
        QString number;
        uint8_t kind;
        uint16_t value;
    };
    std::vector<SpeedBin> speedBins;
    std::vector<std::pair<char, int>> speedEvents;
    // Not owned; it points to the manager that sits beside this host in Session.
    CSysInfoManagerClass* sysInfo = nullptr;
    bool startRunOnAccept = false;
};

// The managers around one fake host, as the main frame holds them.
struct Session {
    Session() {
        // The host is constructed before the manager, so it can get the pointer only here, once
        // both exist.
        host.sysInfo = &sysInfo;
        host.context.window.setClock(&clock);
    }
    // Call it before Id, Log or Sys, which read the system type each time; bytes built earlier
    // keep the short layout.
    void LongId() { host.context.systemType = reqtest::kLongIdType; }
    bool IsLongId() const { return IsLongIdSystem(host.context.systemType); }
    // The console's own identifier bytes in the current layout.
    Bytes Id() const { return IdOf(host.number); }
    Bytes IdOf(const QString& number) const {
        const uint32_t id = ConsoleIdentity::Of(IsLongId(), number, host.context.eightDigit,
                                                host.context.assignedId)
                                .Value();
        // High byte first: 0x2AAA becomes 00 00 2A AA here and 2A AA in the short layout, which
        // keeps the low 16 bits.
        if (IsLongId())
            return {uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
        return {uint8_t(id >> 8), uint8_t(id)};
    }
    uint16_t Log(const Bytes& packet) {
        return IsLongId() ? log.ParseLogMsg(CodeOf(packet), packet, 0)
                          : log.ParseLogMsgOld(CodeOf(packet), packet, 0);
    }
    uint16_t Sys(const Bytes& packet) {
        return IsLongId() ? sysInfo.ParseSysMsg(CodeOf(packet), packet, 0)
                          : sysInfo.ParseSysMsgOld(CodeOf(packet), packet, 0);
    }

    // The order of these members matters: the host's window points to the clock, sysInfo is built
    // on the host, and log on both host and sysInfo.
    msg::ManualClock clock;
    FakeSessionHost host;
    CSysInfoManagerClass sysInfo{host};
    CLogManagerClass log{host, sysInfo};
};

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// code, identifier, data (a message without a length word).
inline Bytes Plain(uint16_t code, const Bytes& id, const Bytes& data = {}) {
    // Code 0x4503, identifier 2A AA and data 00 02 give 45 03 2A AA 00 02.
    return Cat({{uint8_t(code >> 8), uint8_t(code)}, id, data});
}

// code, length word (bytes after it), identifier, data.
inline Bytes WithLength(uint16_t code, const Bytes& id, const Bytes& data = {}) {
    // The code and the length word itself are not counted: a two-byte identifier with two data
    // bytes gives 00 04. The word holds 16 bits, so a larger sum would wrap.
    const size_t n = id.size() + data.size();
    return Cat({{uint8_t(code >> 8), uint8_t(code), uint8_t(n >> 8), uint8_t(n)}, id, data});
}

inline Bytes Text(const char* text) {
    // The terminating zero is left out: "AB" gives 41 42. A test that needs the zero has to append
    // it.
    const std::string s(text);
    return Bytes(s.begin(), s.end());
}

} // namespace sessiontest
