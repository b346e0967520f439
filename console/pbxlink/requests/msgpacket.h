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

    // Hands the bytes to the link and empties the packet whatever the result. Non-zero when
    // the frame was queued; 0 when the link is closed (or absent) or refused the frame.
    int Send();

    // 45, 46, 47, 44, 45, ... shared by every packet of the process (GUI thread only).
    static uint16_t NextSequence();
    static QString TimeStamp() { return PbxTimeStamp(); }
    // Writes the send-trace line of this packet's bytes (nothing without a trace sink).
    void TracePacket(uint16_t category, const QString& text) const;

    // ---- log-on and session (0x40) ----
    int ReqLogOff(QString console);
    int ReqLogState(QString console);
    int SendLogOnState(QString console);
    int ReqLogVersion(QString console);
    int ReqLogDbWaitTime(QString console, uint16_t value);
    int ReqAliveState(QString console);
    int ReqHotDeskPassword(QString console, const QString& password);
    int ReqActivateStation(QString console, const QString& password);
    int ReqLogOnEx(LogOnKind kind, QString console, const QString& password);

    // ---- system information (0x41) and system parameters (0x42) ----
    int ReqSysStnNum(QString console);
    int ReqSysCoNum(QString console);
    int ReqSysBaseNumber(QString console, uint8_t value);
    int ReqSysMyId(QString console);
    int ReqSysMpbVersionLong(QString console);
    int ReqSysCoNameNum(QString console);
    int ReqSysIntPageNum(QString console);
    int ReqSysSpdBinRange(QString console);
    int ReqSysCustomMsg(QString console, uint8_t index);
    int ReqSysCustMsgRegister(QString console, uint8_t kind, uint8_t messageCode,
                              const QString& text);
    // list: a count k, k entries and one more value (each sent as its low byte).
    int ReqPreselectMsg(QString console, uint8_t kind, uint8_t messageCode,
                        std::span<const uint16_t> list, const QString& firstStation,
                        const QString& lastStation);
    int ReqSystemSetting(QString console);
    int ReqSysNrvParaClear(QString console);
    // The values go out in their order.
    int ReqSysParaStatus(QString console, const std::array<uint8_t, 3>& values);

    // ---- one-byte key and feature events ----
    int ReqSinglePktuEvent(QString console, uint8_t keyCode);
    // A dial text with {letters} and <key names>; 1 when every chunk went out (or there was
    // nothing to send), 0 when the text was rejected or a send failed.
    int ReqMultiPktuEvent(QString console, const QString& keyText);
    int ReqSysFeatureEvent(QString console, uint8_t feature, uint8_t parameter);

    // ---- stations (0x43) ----
    // Adds one station query to the batch; flush sends the batch at once.
    int AddStnMultiReq(QString console, uint8_t kind, uint16_t stationIndex, bool flush);
    int FlushStnMulti();
    // Station-range writes: stations first in the list, the setting values last.
    int ReqStnWakeUpWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                          std::span<const uint16_t> list);
    int ReqStnTempCosWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                           std::span<const uint16_t> list);
    int ReqStnChangeCos(QString console, uint8_t op, uint8_t mode, uint16_t count,
                        std::span<const uint16_t> list);
    int ReqStnDetailInfo(QString console, uint8_t kind, uint16_t port);
    int ReqStnCheckNetNum(QString console, const QByteArray& number);
    int ReqSuiteRoomInfo(QString console, uint16_t index);
    int ReqRoomStatus(QString console, uint16_t index, uint8_t count);

    // ---- CO lines (0x44) ----
    int ReqCoNameNum(QString console, uint8_t kind, uint16_t coLine);
    // Batched unless sendNow; a caller that collects entries sends the rest with Send().
    int ReqCoNameBinLongParam(QString console, uint8_t kind, uint16_t coLine, bool sendNow);
    int ReqCoLineEnable(QString console, uint16_t coLine, bool enable);

    // ---- attendant button events (0x45), one sequence value each ----
    int ReqDssBtnEvent(QString console, uint16_t station);
    int ReqAccessDlsEvent(QString console, uint16_t coLine, uint8_t value);
    // A kind outside the enumeration sends nothing and returns 0.
    int ReqCoDynBtnGeneralEvent(QString console, CoDynButton kind);

    // ---- attendant features (0x49) ----
    int ReqDayNightStateRead(QString console, uint8_t op);
    int ReqDayNightStateWrite(QString console, uint8_t op, const QByteArray& data);
    int ReqBgm(QString console);
    int ReqBgmForZQ(QString console, uint8_t op, uint8_t value);
    int ReqRingMode(QString console, uint8_t op, uint8_t mode, const QByteArray& data);
    int ReqParkNum(QString console);
    int ReqFlexBtnPgm(QString console, uint8_t op, const QByteArray& data);
    int ReqStnNameChange(QString console, uint8_t op, uint8_t subCode, uint16_t port,
                         const QByteArray& name);
    int ReqAlarmClearInfo(QString console, uint16_t alarm);
    // The amount fills a field of 6 characters; a longer one is refused (nothing sent, 0).
    int ReqPrepaidCallInfo(QString console, uint8_t op, const QString& firstStation,
                           const QString& lastStation, const QString& amount);
    int ReqAccountCode(QString console, const QString& code);
    int ReqGetAllConfRoom(QString console);
    // Short-id rooms fill a field of 4 characters; a longer one is refused (nothing sent, 0).
    int ReqActivateConfRoom(QString console, const QString& room, const QString& password);
    int ReqDeactivateConfRoom(QString console, const QString& room);
    int ReqSendPstnMsg(QString console, uint8_t kind, const QString& number, const QString& text,
                       const QString& senderNumber);
    int ReqPstnSmsRead(QString console);
    int ReqPstnSmsMsgEvtRep(QString console, uint8_t result, uint32_t messageId, uint8_t tag);
    int ReqZQFlexBtnPgm(QString console, uint8_t op, const QByteArray& data);
    int ReqVmibSlot(QString console, uint8_t value);
    int ReqVmibGreeting(QString console, uint8_t op, uint8_t slot);
    int ReqVmibGreetingStart(QString console, uint8_t op, uint8_t slot, uint8_t greeting,
                             uint8_t recordType);
    int ReqAuthCodeInfo(QString console, uint8_t op, uint8_t kind);
    int ReqAuthCodeSetting(QString console, uint8_t op, uint8_t kind, uint16_t index,
                           const QString& code, const QByteArray& classes);
    int ReqCancel(QString console, uint8_t op, const QString& firstStation,
                  const QString& lastStation);
    // Calls (answers) the party `number` on station port `port`; `text` goes out only
    // `withText`.
    int ReqMakeCall(QString console, bool withText, const QString& text, uint16_t port,
                    const QString& number);
    int ReqAnswerCall(QString console, bool withText, const QString& text, uint16_t port,
                      const QString& number);

    // ---- speed dial (0x4A) ----
    int ReqSpdBin(QString console, uint16_t bin);
    int ReqSpdBinWrite(QString console, uint16_t bin, uint8_t binType, uint16_t number,
                       const QString& dial, const QString& name);
    int ReqSpdUpDownStart(QString console, uint16_t value);
    int ReqSpdUpDownEnd(QString console);
    int ReqSpdUpDownCancel(QString console);

    // ---- key-set SMS and CO control (0x4B) ----
    int ReqSctlCoLineDrop(QString console, uint16_t coLine);
    int ReqSmsToKeyset(QString console, uint8_t mode, uint16_t count,
                       std::span<const uint16_t> stations, const QString& text);
    int ReqSmsDataDelete(QString console, uint16_t value, uint8_t number);
    int ReqGetSms(QString console, uint16_t value);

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
    int Finish(PbxMsg msg);
    // Empties the packet for a refused request: nothing is sent, the result is 0.
    int Refuse();
    int RangeWrite(PbxMsg msg, const QString& console, uint8_t op, uint8_t mode, uint16_t count,
                   std::span<const uint16_t> list, size_t tailBytes);
    int CallControl(PbxMsg msg, const QString& console, bool withText, const QString& text,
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
