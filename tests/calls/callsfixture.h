/*
 * Replaces the program around the CO lines and the call queue, so that both run in a test without
 * a window or a PBX. FakeQueueHost ties the fakes together: it owns the request context, the
 * stations and the CO lines, and the queue asks it for whatever it needs. What the queue does
 * comes back as records: bytes in the link, events in the call log, texts in the hunt tree,
 * entries in the park and notices in the display. Notices are posted, so a test runs
 * msg::dispatchPosted() before it reads the display. Tests steer the fakes by setting their public
 * members between calls.
 */
#pragma once
// Fakes of what the CO lines and the call queue need of the program, and builders of PBX bytes.

#include "calls/calllogevents.h"
#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "calls/colinehost.h"
#include "common/framesettings.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "replyfakes.h" // readable texts in the failure messages
#include "request_fixture.h"
#include "stations/stadoc.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <algorithm>

#include <ostream>
#include <utility>
#include <vector>

namespace callstest {

using Bytes = std::vector<uint8_t>;

// Notes the id and wParam of each message in order of arrival and answers 0. Other contents of a
// message are not kept, so a test cannot check them here.
class RecordingTarget : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        received.emplace_back(m.id, m.wParam);
        return 0;
    }
    std::vector<std::pair<uint32_t, uintptr_t>> received;
};

using reqtest::RecordingLink;
using reqtest::RecordingTrace;

// The console number of every test: "100" packs to 0x1AA.
inline const QString kOwnNumber = QStringLiteral("100");
// A zero digit is packed as 0xA, so the digits 1, 0, 0 become the nibbles 1, A, A.
constexpr uint32_t kOwnPacked = 0x1AA;

// The getters read the members at the moment of the call, so a test may change the system type or
// the digit mode between two requests.
class FakeContext : public IRequestContext {
public:
    IPacketLink* Link() override { return &link; }
    // With traceOn off the code under test gets a null sink and has to cope without one.
    ITraceSink* TraceSink() override { return traceOn ? &trace : nullptr; }
    msg::MessageTarget* SessionTarget() override { return &sessionTarget; }
    uint16_t SystemType() const override { return systemType; }
    QString OwnNumber() const override { return kOwnNumber; }
    bool EightDigitMode() const override { return eightDigit; }
    uint16_t AssignedId() const override { return assignedId; }
    bool IsLoggedOn() const override { return true; }
    uint8_t LocalIpByte(int) const override { return 0; }
    uint32_t PbxVersion() const override { return 0; }

    RecordingLink link;
    RecordingTrace trace;
    RecordingTarget sessionTarget;
    bool traceOn = true;
    uint16_t systemType = 16;
    bool eightDigit = false;
    uint16_t assignedId = 0;
};

// Big-endian byte builder.
class Build {
public:
    // The mask lets callers pass wider values and keep the low byte, which u16 relies on.
    Build& u8(unsigned v) {
        b.append(char(v & 0xFF));
        return *this;
    }
    // The high byte goes first: 0x4503 is written as 45 03, the 45 in front being cut off the
    // second byte by u8.
    Build& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Build& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Build& raw(const QByteArray& a) {
        b.append(a);
        return *this;
    }
    QByteArray b;
};

// A CO line message: code, length, console id (4 or 2 bytes), the unread byte, payload.
inline QByteArray ColMessage(uint16_t code, bool longId, const QByteArray& payload,
                             uint32_t id = kOwnPacked) {
    // The body is built first because its size has to be written in front of it. In the short
    // layout the id is cut to its low 16 bits.
    Build body;
    if (longId)
        body.u32(id);
    else
        body.u16(id);
    body.u8(0).raw(payload);
    // The length covers id, unread byte and payload, but neither the code nor itself. With the
    // default id and no payload the short layout has 01 AA 00, length 3, and the long one 00 00 01
    // AA 00, length 5.
    return Build().u16(code).u16(unsigned(body.b.size())).raw(body.b).b;
}

// ---- CO lines ----

class FakeCOHost : public ICOLineHost {
public:
    // Goes through the same choice as Context(), so requests and session facts come from one
    // context.
    IRequestContext& RequestContext() override { return shared ? *shared : context; }
    // The session facts are those of the request context.
    uint16_t SystemType() const override { return Context().SystemType(); }
    QString OwnNumber() const override { return kOwnNumber; }
    bool EightDigitMode() const override { return Context().EightDigitMode(); }
    uint16_t AssignedId() const override { return Context().AssignedId(); }
    bool IsLoggedOn() const override { return true; }
    // A closed window is a null target, which lets a test check that nothing is sent to it.
    msg::MessageTarget* COLineWindow() override { return windowOpen ? &window : nullptr; }
    // Cuts the two leading characters off the key and puts the rest in angle brackets: "#:title"
    // becomes "<title>". A test can so tell translated text from a bare key.
    QString Translate(const QString& key) override { return "<" + key.mid(2) + ">"; }
    // The port is written in decimal, so port 0x21 reads "stn33".
    QString GetStationNumber(uint16_t port) override { return "stn" + QString::number(port); }
    uint8_t GetMyStatus() override { return myStatus; }
    // The dialog is counted before its outcome is decided, so a cancelled one counts too. On
    // cancel the digits are left as they were.
    bool RunNumberInput(QString* digits) override {
        ++numberDialogs;
        if (!numberInputOk)
            return false;
        *digits = numberInput;
        return true;
    }

    const FakeContext& Context() const { return shared ? *shared : context; }

    FakeContext context;
    // Not owned: the context must live as long as this host uses it. Null means the host's own
    // context.
    FakeContext* shared = nullptr; // another context to use instead
    RecordingTarget window;
    bool windowOpen = true;
    uint8_t myStatus = 64; // idle
    bool numberInputOk = true;
    QString numberInput = QStringLiteral("0123");
    int numberDialogs = 0;
};

// Records the progress values and the name answers that the CO lines pass on, without any download
// behind them.
class FakeDownload : public ICONameDownload {
public:
    // Takes every answer that brings a name not yet received.
    bool TakeReply(uint32_t step, bool answers) override {
        // Offers that are turned down are recorded as well, so takes shows what was tried and not
        // just what was accepted.
        takes.emplace_back(step, answers);
        return answers;
    }
    void ResetRetryCount() override { ++retryResets; }
    void OnCoInfoProgress(int progress) override { info.push_back(progress); }
    void OnCoNameProgress(int progress) override { names.push_back(progress); }
    int retryResets = 0;
    std::vector<std::pair<uint32_t, bool>> takes;
    std::vector<int> info;
    std::vector<int> names;
};

// ---- stations ----

class FakeStationHost : public IStationHost {
public:
    // View, session and trace are all null: the station document runs here with nobody listening.
    msg::MessageTarget* StationView() override { return nullptr; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    ITraceSink* TraceSink() override { return nullptr; }
    // A copy separate from the one in the request context; FakeQueueHost::SetSystemType keeps the
    // two equal.
    uint16_t SystemType() const override { return systemType; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    QString OwnNumber() const override { return kOwnNumber; }
    bool IsLoggedOn() const override { return true; }
    int NameOrder() const override { return 1; }
    QStringList NetCheckNumbers() const override { return {}; }
    QString Translate(const QString& key) override { return key; }
    uint16_t GetCOGroup(uint16_t) override { return 0xFFFF; }
    // Returns false for an unknown number and leaves the contact untouched.
    bool LookupStation(const QString& number, StationContact& contact) override {
        auto it = contacts.find(number);
        if (it == contacts.end())
            return false;
        contact = *it;
        return true;
    }
    void ShowMessageBox(const QString&, const QString&) override {}
    void OnStationDetail(const QString&, const QString&, const QString&) override {}

    uint16_t systemType = 16;
    QMap<QString, StationContact> contacts;
};

// ---- the call queue ----

struct LogEvent {
    // Kind, state, direction and sub-type are plain integers, so tests can compare them with the
    // numbers used in the reports.
    int kind;
    int state;
    int direction;
    int subType;
    QString caller;
    QString called;
    QString rawCli;
    QString name;
    uint16_t co;
    // Not part of the report: it tells which of the two log methods was called, AddEvent (true) or
    // AddEventOld (false).
    bool withPorts;
};

class RecordingCallLog : public ICallLogEvents {
public:
    // Copies the values out of the report, so an event can be read after the report is gone.
    void AddEvent(const RingInfo& r, const QString& rawCli, const QString& name) override {
        events.push_back({r.kind, r.state, r.direction, r.subType, r.callerNumber, r.calledNumber,
                          rawCli, name, r.coNumber, true});
    }
    void AddEventOld(const RingInfo& r, const QString& rawCli, const QString& name) override {
        events.push_back({r.kind, r.state, r.direction, r.subType, r.callerNumber, r.calledNumber,
                          rawCli, name, r.coNumber, false});
    }
    std::vector<LogEvent> events;
};

// Turns each call into one line of text, so a test can compare the whole sequence, order included,
// with a single list.
class RecordingHuntTree : public IHuntGroupTree {
public:
    void UpdateGroupCallTree(const QString& group, const QString& co, int, const QString& caller,
                             const QString& name, int outside) override {
        // The first four places are filled in one step and the number afterwards. The unnamed
        // integer argument is not recorded, and an empty text leaves two blanks next to each
        // other.
        calls << QStringLiteral("update %1 %2 %3 %4 %5").arg(group, co, caller, name).arg(outside);
    }
    void RemoveGroupCall(const QString& group, const QString& co, const QString& caller,
                         int outside) override {
        calls << QStringLiteral("remove %1 %2 %3 %4").arg(group, co, caller).arg(outside);
    }
    QStringList calls;
};

// The queue window as a list of what it was told; `rows` mirrors its rows by call key.
class RecordingDisplay : public IQueueDisplay {
public:
    // The log keeps what was told, while rows and panel keep the state that results. Comparing
    // both shows whether a notice was needless or out of order.
    void OnQueueNotices(const QueueNotices& batch) override {
        // Counts deliveries and not notices: four changes handled in one go raise it by one.
        ++batches;
        for (const QueueNotice& n : batch) {
            switch (n.kind) {
            case QueueNotice::Kind::PanelShown:
                panel = n.panel.number;
                panelKey = n.panel.key;
                log << "show " + n.panel.number;
                break;
            case QueueNotice::Kind::PanelCleared:
                panel.clear();
                // Zero stands for an empty panel, so tests compare panelKey with 0 after a call
                // has left.
                panelKey = 0;
                log << "clear";
                break;
            case QueueNotice::Kind::RowShown:
                // A row shown again is an update: it keeps its place and is not counted twice, but
                // the log still gets a line for it.
                if (std::find(rows.begin(), rows.end(), n.row.key) == rows.end())
                    rows.push_back(n.row.key);
                log << "row " + n.row.number;
                break;
            case QueueNotice::Kind::RowRemoved:
                // Removing a key that has no row does nothing to the rows; the log shows the
                // notice all the same.
                std::erase(rows, n.row.key);
                log << "unrow";
                break;
            case QueueNotice::Kind::RowsCleared:
                rows.clear();
                log << "clear rows";
                break;
            }
        }
    }
    QString panel;
    uint32_t panelKey = 0;
    std::vector<uint32_t> rows;
    QStringList log;
    int batches = 0;
};

// The row keys of the calls, to compare with what a display was told.
inline std::vector<uint32_t> Keys(std::initializer_list<const CQueueCall*> calls) {
    std::vector<uint32_t> keys;
    // A null call becomes key 0, so a missing call makes the comparison fail where using the
    // pointer would crash.
    for (const CQueueCall* call : calls)
        keys.push_back(call ? call->GetRowKey() : 0);
    return keys;
}

// The park window as a list of its entries ("number cli co name company") and of the lines
// whose entries were asked to go.
class RecordingPark : public IParkWindow {
public:
    void AddParkedCall(const QString& number, const QString& cli, uint16_t co, const QString& name,
                       const QString& company) override {
        // Takes the entry without looking for a duplicate, so asking HasParkNumber first is left
        // to the caller and an entry added twice shows in the list. A full one reads "305 0555 5
        // Ann Smith Acme".
        entries << QStringLiteral("%1 %2 %3 %4 %5").arg(number, cli).arg(co).arg(name, company);
    }
    bool HasParkNumber(const QString& number) const override {
        // The number is the text before the first blank, compared as a whole, so "30" does not
        // match an entry for "305". Numbers given to this fake must hold no blanks.
        return std::any_of(entries.begin(), entries.end(),
                           [&](const QString& e) { return e.section(' ', 0, 0) == number; });
    }
    void RemoveByParkNumber(const QString& number) override {
        entries.removeIf([&](const QString& e) { return e.section(' ', 0, 0) == number; });
    }
    // Notes the request and leaves the entries as they are; tests read lineRemovals to see it.
    void RemoveByCONumber(uint16_t co) override { lineRemovals.push_back(co); }
    QStringList entries;
    std::vector<uint16_t> lineRemovals;
};

class FakeQueueHost : public IQueueHost {
public:
    // Without this, whatever the CO lines send through their host would go to the context inside
    // coHost, and tests reading context.link would miss it.
    FakeQueueHost() { coHost.shared = &context; }
    // IQueueCallContext
    uint16_t SystemType() const override { return context.systemType; }
    const CFrameSettings& Settings() const override { return settings; }
    CSTADoc* Stations() override { return &stations; }
    uint16_t MyId() const override { return myId; }
    bool LookupNumberSources(const QString& number, CallerContact* contact, int* source) override {
        // Noted before the search, so lookups also lists the numbers that were not found. In that
        // case contact and source keep their values.
        lookups << number;
        auto it = phoneBook.find(number);
        if (it == phoneBook.end())
            return false;
        *contact = it->first;
        *source = it->second;
        return true;
    }
    ITraceSink* TraceSink() override { return &context.trace; }
    // ISessionFacts
    QString OwnNumber() const override { return kOwnNumber; }
    bool EightDigitMode() const override { return context.eightDigit; }
    uint16_t AssignedId() const override { return context.assignedId; }
    bool IsLoggedOn() const override { return true; }
    // IQueueHost
    bool IsSuiteRoomFound() const override { return suiteRooms; }
    IRequestContext& RequestContext() override { return context; }
    CCOClassManager* COLines() override { return &coLines; }
    ICallLogEvents* CallLog() override { return &callLog; }
    IHuntGroupTree* HuntGroupTree() override { return &huntTree; }
    void FocusDialEdit() override { ++dialFocus; }
    IParkWindow* ParkWindow() override {
        // A real park window takes precedence, even with parkOpen off. Without one, parkOpen
        // decides between the recording park and null.
        return parkWindow ? parkWindow : parkOpen ? &park : nullptr;
    }
    void ShowErrorBox(const QString& titleKey, const QString& textKey) override {
        // Title and text keys are stored untranslated, joined by a bar, so one string stands for
        // one box.
        boxes << titleKey + "|" + textKey;
    }
    // Status 0x43 is on a call but not on a CO call, while 0x44 is both. The queue can hold in
    // either and park in the second alone.
    bool IsOnCall() const override { return myStatus == 0x43 || myStatus == 0x44; }
    bool IsOnCoCall() const override { return myStatus == 0x44; }
    int PendingStationFlag() const override { return pendingFlag; }
    uint16_t PendingStationPort() const override { return pendingPort; }
    // Flag and port are reset together, the port to kNoPort and not to 0.
    void ClearPendingStation() override {
        pendingFlag = 0;
        pendingPort = kNoPort;
    }
    void SetParkCallIsCo(int flag) override { parkCallIsCo = flag != 0; }
    bool ParkCallIsCo() const override { return parkCallIsCo; }

    // Sets the system type of the requests, the items and the station document alike.
    void SetSystemType(uint16_t type) {
        // The type is kept in two places, and the CO lines read the first through the shared
        // context. Setting just one would leave stations and requests on different layouts.
        context.systemType = type;
        stationHost.systemType = type;
    }
    // A station record with a name and a company.
    void AddStation(uint16_t port, const QString& number, const QString& name,
                    const QString& company = QString(), int network = 0) {
        // The record has to exist before it can be given a name or a contact.
        stations.AddStation(port, PackDialDigits(number), network);
        stations.SetStationName(port, name);
        // The phone book gives the full name and the company, the PBX the display name.
        StationContact c;
        c.firstName = name;
        c.company = company;
        // The contact goes into the host before LoadContactForPort below, which would otherwise
        // find nothing for this number.
        stationHost.contacts[number] = c;
        stations.LoadContactForPort(port);
    }

    // CO lines 1 to 8, idle.
    void AddTestLines() {
        // Lines are numbered from 1, so 1 to 8 exist afterwards and a test that needs a missing
        // line can use 9 or more. The states are set last, once there are lines to take them.
        coLines.SetCOCount(8);
        coLines.CreateCOs(8);
        for (uint16_t co = 1; co <= 8; ++co)
            coLines.SetCOState(co, 128);
    }

    // The console's own station (port 0x100, "100") and stations 201 and 202.
    void AddTestStations() {
        // The port equals the initial myId, which is what makes this station the console. A test
        // that changes one has to change the other.
        AddStation(0x100, "100", "Console");
        AddStation(0x21, "201", "Alice", "Acme");
        AddStation(0x22, "202", "Bob", "Bobco");
    }

    // The order of the members matters: stationHost comes before stations, and coHost and download
    // before coLines, because the later ones are built with the earlier ones and are destroyed
    // before them.
    FakeContext context;
    CFrameSettings settings;
    FakeStationHost stationHost;
    CSTADoc stations{stationHost};
    uint16_t myId = 0x0100;
    // Maps a number to the contact and the source it was found in. It starts empty, so names are
    // unknown until a test adds some.
    QMap<QString, std::pair<CallerContact, int>> phoneBook;
    QStringList lookups;
    bool suiteRooms = false;
    FakeCOHost coHost;
    FakeDownload download;
    CCOClassManager coLines{&coHost, &download};
    RecordingCallLog callLog;
    RecordingHuntTree huntTree;
    int dialFocus = 0;
    RecordingPark park;
    bool parkOpen = true;
    // Not owned; the test that sets it keeps the window alive.
    IParkWindow* parkWindow = nullptr; // a real park window in place of the recording one
    QStringList boxes;
    // Separate from myStatus in coHost: a test that changes the console's status for the queue
    // does not change what the CO lines see.
    uint8_t myStatus = 0x40; // idle
    int pendingFlag = 0;
    uint16_t pendingPort = kNoPort;
    bool parkCallIsCo = false;
};

} // namespace callstest
