#pragma once
// The console's CO lines: created when the PBX reports how many it has, named one request at a
// time during the log-on download, kept up to date by the PBX's CO line messages, and emptied
// at every session reset. The session embeds one manager for the program's whole run.
//
// GUI thread only.

#include "calls/coclass.h"
#include "pbxlink/receive/receive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ICOLineHost;
class ICONameDownload;

class CCOClassManager : public IRxOwner {
public:
    // The CO line message codes (group 0x44) and the state list code.
    static constexpr uint16_t COL_ASC = 0x4401;
    static constexpr uint16_t COL_NRVSTATE = 0x4402;
    static constexpr uint16_t COL_CALLERID = 0x4403;
    static constexpr uint16_t COL_CONAME = 0x4404;
    static constexpr uint16_t COL_CONAMEBIN = 0x4405;
    static constexpr uint16_t COL_ENABLE = 0x4406;
    static constexpr uint16_t CO_STATE_LIST = 0x94;

    // `host` and `download` may be null (tests of the list alone; no download running).
    explicit CCOClassManager(ICOLineHost* host = nullptr, ICONameDownload* download = nullptr);
    ~CCOClassManager();
    CCOClassManager(const CCOClassManager&) = delete;
    CCOClassManager& operator=(const CCOClassManager&) = delete;

    void SetHost(ICOLineHost* host) { host_ = host; }
    void SetDownload(ICONameDownload* download) { download_ = download; }

    // ---- the list ----
    uint16_t GetCOCount() const { return uint16_t(coCount_); }
    void SetCOCount(int count) { coCount_ = count & 0xFFFF; }
    // Lines 1 to n on an empty list (TRUE, also for 0); FALSE and no change once lines exist.
    bool CreateCOs(int count);
    // Deletes every line and zeroes the counts; FALSE (and nothing changes) on an empty list.
    bool RemoveAll();
    int GetCreatedCount() const { return created_; }
    int GetCONameCount() const { return coNameCount_; }
    void SetCONameCount(int count) { coNameCount_ = count & 0xFFFF; }
    // The four values of the trunk base number report; the console keeps none of them.
    void SetTrunkBaseNum(uint16_t, uint16_t, uint16_t, uint16_t) {}
    const std::vector<std::unique_ptr<CCOClass>>& Lines() const { return lines_; }

    // ---- by CO number ----
    CCOClass* FindCO(uint16_t co) const;
    uint8_t GetCOState(uint16_t co) const;  // 0 when there is no such line
    uint16_t GetCOGroup(uint16_t co) const; // 0xFFFF when there is no such line
    int GetCOIcon(uint16_t co) const;       // 0 when there is no such line
    void SetCOState(uint16_t co, uint8_t state);
    void SetCOAssociation(uint16_t co, uint8_t kind, uint16_t id);
    void SetCONrvState(uint16_t co, uint8_t value);
    void SetCOName(uint16_t co, const QString& name);
    void SetNameReceived(uint16_t co, bool value);
    void SetBinNameReceived(uint16_t co, bool value);

    // ---- the CO name download ----
    bool AllNamesReceived() const;
    bool AllBinNamesReceived() const;
    // Asks for the name of the first line without one; nothing when every line has its name.
    void RequestNextName();
    // The same for the name-bin answers; the result is always 0.
    void RequestNextBinName();

    // ---- CO line messages ----
    // One CO line message (group 0x44, or the state list 0x94) at `offset` of a received packet,
    // through the receive step: the bytes it occupies, or 0xFFFF for an unknown code or a
    // message cut short or too short for its fields, which ends the walk of the packet.
    // OnCOLMessage reads the long-id layouts (system types 103 and 104), OnCOLMessageOld the
    // short-id layouts of every other type.
    uint16_t OnCOLMessage(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t OnCOLMessageOld(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t OnCOLMessage(uint16_t code, const QByteArray& packet, uint32_t offset) {
        return OnCOLMessage(code, AsView(packet), offset);
    }
    uint16_t OnCOLMessageOld(uint16_t code, const QByteArray& packet, uint32_t offset) {
        return OnCOLMessageOld(code, AsView(packet), offset);
    }
    // One framed CO line message (the receive step calls it).
    bool OnReceived(RxMessage& message) override;
    // The CO line message codes and the members that act on them.
    static std::span<const RxRoute<CCOClassManager>> RxRoutes();

private:
    static PacketView AsView(const QByteArray& packet) {
        return PacketView(reinterpret_cast<const uint8_t*>(packet.constData()),
                          size_t(packet.size()));
    }
    uint16_t ParseCOL(uint16_t code, PacketView packet, uint32_t offset, bool longId);
    static size_t PayloadOf(const RxMessage& r);
    bool OnAssociation(RxMessage& r);
    bool OnNrvState(RxMessage& r);
    bool OnName(RxMessage& r);
    bool OnBinName(RxMessage& r);
    bool OnStateList(RxMessage& r);
    // The download's verdict on a name answer (ICONameDownload::TakeReply).
    bool TakeDownloadReply(uint32_t step, bool answers);
    void ReportProgress(void (ICONameDownload::*report)(int), int progress);

    ICOLineHost* host_;
    ICONameDownload* download_;
    int coCount_ = 0;
    int created_ = 0;
    int coNameCount_ = 0;
    std::vector<std::unique_ptr<CCOClass>> lines_;
};
