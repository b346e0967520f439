#pragma once
// The station model: every station record of the PBX the console is logged on to, the hotel
// suites, the MDN table, the counters the log-on download pages station data in with, and the
// parsers of the PBX's station messages.
//
// GUI thread only. The records' change notices are gathered and reach the station window as one
// WM_STA_STATUS_BATCH once the packets being walked are done (see stationnotice.h). The list
// lock is recursive because the window reads the records back on the same thread.

#include "common/sessionfacts.h"
#include "common/wndregistry.h"
#include "msg/msg.h"
#include "pbxlink/receive/receive.h"
#include "stations/mdnlistctrl.h"
#include "stations/stainfo.h"
#include "stations/stationhost.h"
#include "stations/stationnotice.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A station's place in its suite of rooms.
enum class SuiteRole { Member, Main };

// The session owns it; the main frame keeps it as document 2 of its registry.
class CSTADoc : public CDocument,
                public msg::MessageTarget,
                public IRxOwner,
                private IStationRecordHost,
                private CSessionFactsRelay {
public:
    using StationList = std::vector<std::unique_ptr<CSTAInfo>>;

    // Log-on download bits of the system-information manager that the station side ends.
    static constexpr uint32_t kPendingSuiteRooms = 0x20000;
    // Stations asked for per room-status page.
    static constexpr uint8_t STATION_PAGE_SIZE = 50;

    explicit CSTADoc(IStationHost& host, IStationRequests* requests = nullptr,
                     IStationDownload* download = nullptr);
    ~CSTADoc() override;

    void SetRequests(IStationRequests* requests) { requests_ = requests; }
    void SetDownload(IStationDownload* download) { download_ = download; }

    // ---- lifecycle ----
    int Reset();

    // ---- list ----
    int AddStation(uint16_t port, uint32_t packedNumber, int networkFlag);
    int AddNetStation(uint16_t port);
    CSTAInfo* FindStation(uint16_t port) const;
    CSTAInfo* FindStationLocked(uint16_t port) const;
    const StationList& GetStationList() const { return stations_; }

    // ---- by port ----
    uint8_t GetStationStatus(uint16_t port) const;
    bool IsStationValid(uint16_t port) const;
    QString GetStationNumber(uint16_t port) override;
    int GetActiveFlag(uint16_t port) const;
    int GetMessageWaiting(uint16_t port) const;
    QString GetMessageText(uint16_t port) const;
    int GetStatusFlag(uint16_t port) const;
    void SetStatusFlag(uint16_t port, int value);
    uint16_t GetAscValue(uint16_t port) const;
    uint8_t GetForwardType(uint16_t port) const;
    uint8_t GetForwardDestKind(uint16_t port) const;
    uint16_t GetLinkPort(uint16_t port) const;
    bool IsLinkState3(uint16_t port) const;
    int GetButtonBitmap(uint16_t port) const;
    void SetDetailReceived(uint16_t port, bool received);
    void SetStationStatusEx(uint16_t port, uint8_t status, int forwardFlag, int messageWaiting);
    void SetAsc(uint16_t port, uint8_t kind, uint16_t value);
    void SetPackedNumber(uint16_t port, uint32_t value);
    void SetNumberText(uint16_t port, const QString& text);
    void SetWakeUp(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute);
    void SetTempCos(uint16_t port, uint8_t value);
    void SetForward(uint16_t port, uint8_t type, uint8_t destKind, uint16_t destPort,
                    const QString& destText);
    void SetLink(uint16_t port, uint8_t state, uint16_t linkPort, uint32_t packedLinkNumber);
    void SetRoomStatus(uint16_t port, uint8_t value);
    void SetKindByFeature(uint16_t port, uint8_t rawType);
    int IsNetworkStation(uint16_t port) const;
    QString GetCompany(uint16_t port) const;
    void SetNetStationStatus(uint16_t port, uint8_t status);
    void ApplyStationDetail(uint16_t port, uint8_t rawType, uint8_t status, uint32_t packedNumber,
                            const QString& name, int messageFlag, int activeFlag);

    // ---- names ----
    void SetStationName(uint16_t port, const QString& name);
    QString GetStationDisplayName(uint16_t port) const;
    QString GetFullName(uint16_t port) const;
    void LoadNamesFromPhoneBook(uint16_t port);
    void RefreshAllNames();
    // The same for the stations of these ports, in one look-up.
    void RefreshNames(const std::vector<uint16_t>& ports);
    void LoadContactForPort(uint16_t port);
    void LoadContactForNumber(uint16_t port, const QString& number);

    // ---- by number ----
    uint16_t GetPortByNumber(const QString& number) const;
    // The port of every station number as GetPortByNumber finds it (the first station that has
    // the number), for a caller that looks up many numbers at once.
    QHash<QString, uint16_t> PortsByNumber() const;
    uint16_t GetPortByLinkNumber(const QString& number) const;
    QString GetSuiteMainNumber(const QString& number) const;
    bool HasLinkByNumber(const QString& number) const;
    bool IsNetworkNumber(const QString& number) const;
    void SetStatusByNumber(const QString& number, int code);
    void SetFlagsByNumber(const QString& number, bool selected);
    void ClearAllFlags();
    // Marks the station `stationNumber` as the main station of its suite or as a member; false
    // when there is no such station.
    bool SetSuiteRoom(const QString& mainNumber, const QString& stationNumber, SuiteRole role,
                      uint16_t mainPort, const QString& mainName);
    void SetSuiteMainName(uint16_t mainPort, const QString& name);
    bool IsSuiteMember(const QString& number) const;
    const std::vector<std::unique_ptr<CSTASuiteInfo>>& GetSuites() const { return suites_; }

    // ---- counters ----
    void SetStationCount(uint32_t value) { stationCount_ = int(value & 0xFFFF); }
    int GetStationCount() const { return stationCount_; }
    void SetExcludedCount(int value) { excludedCount_ = value; }
    int GetExcludedCount() const { return excludedCount_; }
    int GetAddedCount() const { return addedCount_; }
    int GetActiveCount() const { return activeCount_; }
    int GetNetworkCount() const { return networkCount_; }
    int GetRoomStatusCount() const { return roomStatusCount_; }
    int GetNetCheckReplies() const { return netCheckReplies_; }
    // Index of the next suite page to ask for: one page per suite received.
    int GetSuiteRoomIndex() const { return suitePageIndex_; }
    // Suites whose main room matched a station record.
    int GetSuitesFound() const { return suitesFound_; }
    uint8_t IsSuiteRoomDone() const { return suiteRoomDone_; }
    void SetSuiteRoomDone(uint8_t value) { suiteRoomDone_ = value; }

    // ---- log-on download ----
    void RequestNextStationDetail();
    void RequestNextNetCheck();
    void RequestNextRoomStatus();
    int LoadNetCheckCount();
    bool IsDetailComplete() const;
    // Every number of the check list has its answer (the manager's completion test).
    bool IsNetCheckComplete() const { return netCheckReplies_ >= netCheckCount_; }

    // ---- MDN table ----
    int AddMdnRow(uint16_t stationPort, uint16_t mdnPort, const QString& number, uint8_t state);
    int SetMdnStateByPort(uint16_t mdnPort, uint8_t state);
    int OnMdnChange(uint16_t mdnPort, uint32_t packedNumber, uint8_t addFlag, uint16_t stationPort);
    int ClearMdnTable();
    int CountIdleMdn(uint16_t stationPort) const;
    bool HasMdnNumber(uint16_t stationPort, const QString& number) const;
    uint8_t GetMdnState(uint16_t mdnPort) const;
    // The state of a station's own directory number: the MDN rows of its number carry the
    // station's own port as their MDN port; a station no set carries as an MDN has no row, and
    // then its status counts. 1 for an unknown port.
    uint8_t GetStationMdnState(uint16_t stationPort) const;
    int SelectMdnRows(uint16_t stationPort);
    bool PopSelectedMdnRow(uint16_t stationPort, uint16_t* mdnPort, QString* number, int* state);
    void SortMdnTable();
    const CMDNListCtrl& GetMdnTable() const { return mdnTable_; }

    // ---- station messages ----
    // One station message at `offset` of a received packet, through the receive step: the
    // bytes it occupies, or 0xFFFF for a code not handled or a message cut short or too short
    // for its fields, which ends the walk of the packet.
    // ParseStationMsg reads the long-id layouts (system types 103 and 104), ParseStationMsgOld
    // the short-id layouts of every other type.
    uint16_t ParseStationMsg(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t ParseStationMsgOld(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t ParseStationMsg(uint16_t code, const QByteArray& packet, uint32_t offset) {
        return ParseStationMsg(code, AsPacketView(packet), offset);
    }
    uint16_t ParseStationMsgOld(uint16_t code, const QByteArray& packet, uint32_t offset) {
        return ParseStationMsgOld(code, AsPacketView(packet), offset);
    }
    // One framed station message (the receive step calls it).
    bool OnReceived(RxMessage& message) override;
    // The station message codes and the members that act on them.
    static std::span<const RxRoute<CSTADoc>> RxRoutes();
    // One trace line of the document's own; `bytes` (may be null) are dumped after the text.
    void TraceIn(uint16_t category, const QString& text, const pbx::ByteReader* bytes);

    intptr_t onMessage(const msg::Message& m) override;

private:
    // IStationRecordHost, for the records (the session facts are the host's).
    void OnStationChanged(uint16_t port, bool rebuild) override;
    QString Translate(const QString& key) override { return host_.Translate(key); }
    uint16_t GetCOGroup(uint16_t co) override { return host_.GetCOGroup(co); }

    IStationRecordHost* RecordHost() { return this; }
    // A field of the port's record under the lock, or `fallback` when no record has the port.
    template <typename T, typename Getter> T ReadPort(uint16_t port, T fallback, Getter get) const {
        auto guard = Lock();
        const CSTAInfo* s = FindStation(port);
        return s ? T((s->*get)()) : fallback;
    }
    // Changes the port's record under the lock; nothing when no record has the port.
    template <typename Change> void ChangePort(uint16_t port, Change change) {
        auto guard = Lock();
        if (CSTAInfo* s = FindStation(port))
            change(*s);
    }
    std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock<std::recursive_mutex>(lock_);
    }
    bool IsMakeCallSystem() const;
    void IndexStation(CSTAInfo* station);
    CSTAInfo* FindByNumber(const QString& number, Qt::CaseSensitivity cs) const;
    void ApplyContact(CSTAInfo* station, const QString& number, bool full);
    // The contact a look-up found (null: none).
    void ApplyContact(CSTAInfo* station, const StationContact* contact, bool full);
    QString BuildFullName(const QString& first, const QString& last) const;
    // Hands the gathered notices to the station window.
    void FlushNotices();
    void ReportProgress(void (IStationDownload::*report)(int), int done, int count);
    // The download's verdict on a reply (IStationDownload::TakeReply).
    bool TakeDownloadReply(uint32_t step, bool answers);
    // The record of `port` has its log-on detail.
    bool HasDetail(uint16_t port) const;

    // ---- parsing (stationmsg.cpp) ----
    static PacketView AsPacketView(const QByteArray& packet) {
        return PacketView(reinterpret_cast<const uint8_t*>(packet.constData()),
                          size_t(packet.size()));
    }
    uint16_t ParseStation(uint16_t code, PacketView packet, uint32_t offset, bool longId);
    bool OnStationStatus(RxMessage& r);
    bool OnNetStationStatus(RxMessage& r);
    bool OnAscReply(RxMessage& r);
    bool OnNumberReply(RxMessage& r);
    bool OnNameReply(RxMessage& r);
    bool OnMulti1Reply(RxMessage& r);
    bool OnWakeUp(RxMessage& r);
    bool OnTempCos(RxMessage& r);
    bool OnMulti2Reply(RxMessage& r);
    bool OnMulti3Reply(RxMessage& r);
    bool OnDetailReply(RxMessage& r);
    bool OnCheckNetNumReply(RxMessage& r);
    bool OnFeatureChange(RxMessage& r);
    bool OnMdnChangeEvent(RxMessage& r);
    bool OnSuiteRoomReply(RxMessage& r);
    bool OnRoomStatusReply(RxMessage& r);
    bool OnRoomStatus(RxMessage& r);
    // Sets the room states of the entries; true when one of them is a state the download has
    // not counted yet.
    bool ApplyRoomStates(const pbx::ByteReader& m);
    bool OnResultWord(pbx::ByteReader& m, size_t at, int successBox);

    IStationHost& host_;
    IStationRequests* requests_ = nullptr;
    IStationDownload* download_ = nullptr;

    CMDNListCtrl mdnTable_;
    int stationCount_ = 0;
    int addedCount_ = 0;
    int activeCount_ = 0;
    int netCheckCount_ = 0;
    int netCheckReplies_ = 0;
    int networkCount_ = 0;
    int excludedCount_ = 0;
    StationList stations_;
    // The records ahead of the first network record (the local ones, in port order), and how
    // many records of network flag 0 still lack their detail: a log-on of thousands of stations
    // neither walks the list for each station it adds nor for each detail it counts.
    size_t localPrefix_ = 0;
    int missingDetails_ = 0;
    // Port -> record. A local record wins over a network record of the same port.
    std::unordered_map<uint16_t, CSTAInfo*> byPort_;
    mutable std::recursive_mutex lock_;
    uint8_t suiteRoomDone_ = 0;
    std::vector<std::unique_ptr<CSTASuiteInfo>> suites_;
    int suitesFound_ = 0;
    int suitePageIndex_ = 0;
    int roomStatusCount_ = 0;
    // The ports whose room state the download has counted.
    std::unordered_set<uint16_t> roomStatusSeen_;
    // The notices of the batch under way and, by port, each one's place in it.
    std::vector<StationNotice> notices_;
    std::unordered_map<uint16_t, size_t> noticeAt_;
    bool flushPosted_ = false;
};
