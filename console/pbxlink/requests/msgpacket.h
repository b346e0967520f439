#pragma once
// A request to the PBX: the bytes of one message (code, optional length word, console
// identifier, parameters), built by one builder per request, traced and handed to the link.
//
// Callers make a packet on the stack, call one builder and drop it; every builder appends its
// request to the (empty) packet, writes its trace line, sends and leaves the packet empty. The
// two batching builders (station queries, CO name queries) keep entries between calls.

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/consoleid.h"
#include "pbxlink/receive/pbxcatalog.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The extended log-on's variants (the byte it sends as its kind).
enum class LogOnKind : uint8_t {
    Plain = 1,    // no password item
    Password = 2, // with the password item
};

// The CO dynamic button a general event presses (sent as its value).
enum class CoDynButton : uint8_t { Loop = 0, Intrusion = 1, CampOn = 2 };

class CMsgPacket {
public:
    // A counted text carries its length in one byte: longer texts are cut to this many bytes.
    static constexpr int kMaxCountedText = 255;
    // Key codes per multi-key request: with the long identifier the request is 4102 bytes,
    // the largest payload a frame carries.
    static constexpr int kMaxKeysPerRequest = 4095;
    // A batch that holds this many bytes is sent before the next entry is added.
    static constexpr size_t kBatchFlushSize = 4092;

    explicit CMsgPacket(IRequestContext& context);
    CMsgPacket(const CMsgPacket&) = delete;
    CMsgPacket& operator=(const CMsgPacket&) = delete;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    bool IsEmpty() const { return bytes_.empty(); }

    void AddByte(uint8_t value) { bytes_.push_back(value); }
    void AddWord(uint16_t value);
    void AddDWord(uint32_t value);

    // Hands the bytes to the link and empties the packet whatever the result. True when the
    // frame was queued; false when the link is closed (or absent) or refused the frame.
    bool Send();

    // 45, 46, 47, 44, 45, ... shared by every packet of the process (GUI thread only).
    static uint16_t NextSequence();
    static QString TimeStamp() { return PbxTimeStamp(); }
    // Writes the send-trace line of this packet's bytes (nothing without a trace sink).
    void TracePacket(uint16_t category, const QString& text) const;

    // ---- log-on and session (0x40) ----
    bool ReqLogOff(QString console);
    bool ReqLogState(QString console);
    bool SendLogOnState(QString console);
    bool ReqLogVersion(QString console);
    bool ReqLogDbWaitTime(QString console, uint16_t value);
    bool ReqAliveState(QString console);
    bool ReqHotDeskPassword(QString console, const QString& password);
    bool ReqActivateStation(QString console, const QString& password);
    bool ReqLogOnEx(LogOnKind kind, QString console, const QString& password);

    // ---- system information (0x41) and system parameters (0x42) ----
    bool ReqSysStnNum(QString console);
    bool ReqSysCoNum(QString console);
    bool ReqSysBaseNumber(QString console, uint8_t value);
    bool ReqSysMyId(QString console);
    bool ReqSysMpbVersionLong(QString console);
    bool ReqSysCoNameNum(QString console);
    bool ReqSysIntPageNum(QString console);
    bool ReqSysSpdBinRange(QString console);
    bool ReqSysCustomMsg(QString console, uint8_t index);
    bool ReqSysCustMsgRegister(QString console, uint8_t kind, uint8_t messageCode,
                               const QString& text);
    // list: a count k, k entries and one more value (each sent as its low byte).
    bool ReqPreselectMsg(QString console, uint8_t kind, uint8_t messageCode,
                         std::span<const uint16_t> list, const QString& firstStation,
                         const QString& lastStation);
    bool ReqSystemSetting(QString console);
    bool ReqSysNrvParaClear(QString console);
    // The values go out in their order.
    bool ReqSysParaStatus(QString console, const std::array<uint8_t, 3>& values);

    // ---- one-byte key and feature events ----
    bool ReqSinglePktuEvent(QString console, uint8_t keyCode);
    // A dial text with {letters} and <key names>; true when every chunk went out (or there was
    // nothing to send), false when the text was rejected or a send failed.
    bool ReqMultiPktuEvent(QString console, const QString& keyText);
    bool ReqSysFeatureEvent(QString console, uint8_t feature, uint8_t parameter);

    // ---- stations (0x43) ----
    // Adds one station query to the batch; flush sends the batch at once.
    bool AddStnMultiReq(QString console, uint8_t kind, uint16_t stationIndex, bool flush);
    bool FlushStnMulti();
    // Station-range writes: stations first in the list, the setting values last.
    bool ReqStnWakeUpWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                           std::span<const uint16_t> list);
    bool ReqStnTempCosWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                            std::span<const uint16_t> list);
    bool ReqStnChangeCos(QString console, uint8_t op, uint8_t mode, uint16_t count,
                         std::span<const uint16_t> list);
    bool ReqStnDetailInfo(QString console, uint8_t kind, uint16_t port);
    bool ReqStnCheckNetNum(QString console, const QByteArray& number);
    bool ReqSuiteRoomInfo(QString console, uint16_t index);
    bool ReqRoomStatus(QString console, uint16_t index, uint8_t count);

    // ---- CO lines (0x44) ----
    bool ReqCoNameNum(QString console, uint8_t kind, uint16_t coLine);
    // Batched unless sendNow; a caller that collects entries sends the rest with Send().
    bool ReqCoNameBinLongParam(QString console, uint8_t kind, uint16_t coLine, bool sendNow);
    bool ReqCoLineEnable(QString console, uint16_t coLine, bool enable);

    // ---- attendant button events (0x45), one sequence value each ----
    bool ReqDssBtnEvent(QString console, uint16_t station);
    bool ReqAccessDlsEvent(QString console, uint16_t coLine, uint8_t value);
    // A kind outside the enumeration sends nothing and returns false.
    bool ReqCoDynBtnGeneralEvent(QString console, CoDynButton kind);

    // ---- attendant features (0x49) ----
    bool ReqDayNightStateRead(QString console, uint8_t op);
    bool ReqDayNightStateWrite(QString console, uint8_t op, const QByteArray& data);
    bool ReqBgm(QString console);
    bool ReqBgmForZQ(QString console, uint8_t op, uint8_t value);
    bool ReqRingMode(QString console, uint8_t op, uint8_t mode, const QByteArray& data);
    bool ReqParkNum(QString console);
    bool ReqFlexBtnPgm(QString console, uint8_t op, const QByteArray& data);
    bool ReqStnNameChange(QString console, uint8_t op, uint8_t subCode, uint16_t port,
                          const QByteArray& name);
    bool ReqAlarmClearInfo(QString console, uint16_t alarm);
    // The amount fills a field of 6 characters; a longer one is refused (nothing sent, false).
    bool ReqPrepaidCallInfo(QString console, uint8_t op, const QString& firstStation,
                            const QString& lastStation, const QString& amount);
    bool ReqAccountCode(QString console, const QString& code);
    bool ReqGetAllConfRoom(QString console);
    // Short-id rooms fill a field of 4 characters; a longer one is refused (nothing sent, false).
    bool ReqActivateConfRoom(QString console, const QString& room, const QString& password);
    bool ReqDeactivateConfRoom(QString console, const QString& room);
    bool ReqSendPstnMsg(QString console, uint8_t kind, const QString& number, const QString& text,
                        const QString& senderNumber);
    bool ReqPstnSmsRead(QString console);
    bool ReqPstnSmsMsgEvtRep(QString console, uint8_t result, uint32_t messageId, uint8_t tag);
    bool ReqZQFlexBtnPgm(QString console, uint8_t op, const QByteArray& data);
    bool ReqVmibSlot(QString console, uint8_t value);
    bool ReqVmibGreeting(QString console, uint8_t op, uint8_t slot);
    bool ReqVmibGreetingStart(QString console, uint8_t op, uint8_t slot, uint8_t greeting,
                              uint8_t recordType);
    bool ReqAuthCodeInfo(QString console, uint8_t op, uint8_t kind);
    bool ReqAuthCodeSetting(QString console, uint8_t op, uint8_t kind, uint16_t index,
                            const QString& code, const QByteArray& classes);
    bool ReqCancel(QString console, uint8_t op, const QString& firstStation,
                   const QString& lastStation);
    // Calls (answers) the party `number` on station port `port`; `text` goes out only
    // `withText`.
    bool ReqMakeCall(QString console, bool withText, const QString& text, uint16_t port,
                     const QString& number);
    bool ReqAnswerCall(QString console, bool withText, const QString& text, uint16_t port,
                       const QString& number);

    // ---- speed dial (0x4A) ----
    bool ReqSpdBin(QString console, uint16_t bin);
    bool ReqSpdBinWrite(QString console, uint16_t bin, uint8_t binType, uint16_t number,
                        const QString& dial, const QString& name);
    bool ReqSpdUpDownStart(QString console, uint16_t value);
    bool ReqSpdUpDownEnd(QString console);
    bool ReqSpdUpDownCancel(QString console);

    // ---- key-set SMS and CO control (0x4B) ----
    bool ReqSctlCoLineDrop(QString console, uint16_t coLine);
    bool ReqSmsToKeyset(QString console, uint8_t mode, uint16_t count,
                        std::span<const uint16_t> stations, const QString& text);
    bool ReqSmsDataDelete(QString console, uint16_t value, uint8_t number);
    bool ReqGetSms(QString console, uint16_t value);

private:
    bool IsLongId() const;
    // Eight-digit mode with an identifier the PBX assigned: short-id requests that carry
    // station numbers then carry them in four bytes.
    // The console identifier of a request for the console number `console` (consoleid.h).
    ConsoleIdentity Identity(const QString& console) const;
    bool UsesAssignedId() const;
    uint16_t Len(uint16_t shortId, uint16_t longId) const { return IsLongId() ? longId : shortId; }

    // The message code of a catalogue row: one byte for 0x90..0x92, else two.
    void AddCode(PbxMsg msg);
    // Code and identifier; with lengths, the length word (short-id / long-id value) between.
    void AddHead(PbxMsg msg, const QString& console);
    void AddHead(PbxMsg msg, uint16_t shortIdLength, uint16_t longIdLength, const QString& console);
    void AddId(const QString& console);
    void AddLongNumber(const QString& number); // packed, four bytes whatever the system
    void AddShortNumber(const QString& number);
    void AddIpv4();
    void AddBytes(const QByteArray& bytes);
    void AddCounted(const QByteArray& bytes);
    void AddPadded(const QByteArray& text, int width);
    void AddSelector(uint8_t mode, uint16_t count);
    void AddWordsThenBytes(std::span<const uint16_t> list, size_t tailBytes);
    void PatchLength();
    // Marks the bytes added from here to EndSecret() as hidden in the trace line.
    void BeginSecret() { mask_.begin = bytes_.size(); }
    void EndSecret() { mask_.end = bytes_.size(); }

    // The request's trace line (none for a request that is not traced).
    void TraceAs(PbxMsg msg) const;
    // Traces and sends.
    bool Finish(PbxMsg msg);
    // Empties the packet for a refused request: nothing is sent, the result is false.
    bool Refuse();
    bool RangeWrite(PbxMsg msg, const QString& console, uint8_t op, uint8_t mode, uint16_t count,
                    std::span<const uint16_t> list, size_t tailBytes);
    bool CallControl(PbxMsg msg, const QString& console, bool withText, const QString& text,
                     uint16_t port, const QString& number);
    void AddStnMultiEntry(const QString& console, uint8_t kind, uint16_t stationIndex);

    IRequestContext& context_;
    std::vector<uint8_t> bytes_;
    TraceMask mask_;
};

// The key code of one key-text character of the multi-key request, or -1 when it has none.
int MultiKeyCodeOf(QChar ch);
// Expands {letters} and <key names> of a key text into plain key characters; false when the
// text is malformed (a stray brace or bracket, a character without an entry, an open group).
bool ExpandKeyText(const QString& text, QString& expanded);
// The dial text of a speed bin as key-code nibbles, two per byte, first in the high nibble.
QByteArray PackSpeedDigits(const QString& dial);
