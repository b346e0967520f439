/*
 * Lets a test feed replies to the code under test through FakeReplyContext and compare the
 * resulting calls, as a list of strings, with the expected ones. The recorders turn their
 * arguments into text with Arg and CallText and append it to a CallLog; the context gives them all
 * the same log, so the order of calls across neighbours is kept. Trace lines and window messages
 * go into lists of their own. The context's public fields are its state, read anew at each query,
 * so a test can change them between two replies.
 */
#pragma once
// Recording neighbours of the reply handler: a context whose station document, call queue,
// conference room dialog, SMS document, forwarders, dialogs and requests write every call they
// get into one log, as text ("OnParkNumberReply(0102, 1)").

#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/replies/replytargets.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure output for the call logs and trace lines.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// Both printers are in the global namespace, where argument-dependent lookup finds them for Qt's
// types when GoogleTest prints a value.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "{\n";
    for (const QString& item : list)
        *os << "  " << item.toStdString() << "\n";
    *os << "}";
}

namespace replytest {

// One text per argument: numbers in decimal, texts in quotes, byte arrays in hex.
inline QString Arg(int value) {
    // Takes bool, uint8_t and uint16_t as well, by promotion: true is logged as 1 and the byte
    // 0x41 as 65, not as a letter.
    return QString::number(value);
}
inline QString Arg(const QString& text) {
    // The quotes tell the text "5" from the number 5 and keep an empty text visible as "". Quotes
    // inside the text are not escaped.
    return QLatin1Char('"') + text + QLatin1Char('"');
}
// A literal converts to QString and to QByteArray alike, so without this overload the call would
// be ambiguous.
inline QString Arg(const char* text) {
    return Arg(QString::fromUtf8(text));
}
inline QString Arg(const QByteArray& bytes) {
    // Two lower-case digits per byte and no quotes: the bytes 0A 1F give 0a1f, and an empty array
    // leaves its place between the commas empty.
    return QString::fromLatin1(bytes.toHex());
}

// CallText("SetStationName", 5, "Ann") gives SetStationName(5, "Ann"); without arguments the
// brackets stay empty. An Arg overload for a further type from outside this namespace must stand
// above this template, or the call here would not find it.
template <typename... Args> QString CallText(const char* name, const Args&... args) {
    QStringList parts{Arg(args)...};
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QLatin1String(", ")) +
           QLatin1Char(')');
}

class CallLog {
public:
    template <typename... Args> void Add(const char* name, const Args&... args) {
        calls.append(CallText(name, args...));
    }
    // Grows until the test clears it, so a context used for several replies holds the calls of all
    // of them.
    QStringList calls;
};

class RecordingStationDoc : public IReplyStationDoc {
public:
    explicit RecordingStationDoc(CallLog& log) : log_(log) {}
    void SetNetStationStatus(uint16_t port, uint8_t status) override {
        log_.Add("SetNetStationStatus", port, status);
    }
    void SetStationName(uint16_t port, const QString& name) override {
        log_.Add("SetStationName", port, name);
    }
    // A query, answered from the map and not logged. A port without an entry gives an empty
    // string, and find keeps the lookup from adding one.
    QString GetStationNumber(uint16_t port) override {
        auto it = numbers.find(port);
        return it == numbers.end() ? QString() : it->second;
    }
    std::map<uint16_t, QString> numbers;

private:
    CallLog& log_;
};

class RecordingQueue : public IQueueRingSink {
public:
    explicit RecordingQueue(CallLog& log) : log_(log) {}
    void OnRingInfo(const RingInfo& r) override {
        log_.Add("OnRingInfo", int(r.kind), r.state, int(r.direction), r.subType, r.callerPort,
                 r.callerNumber, r.calledPort, r.calledNumber, r.thirdPort, r.thirdNumber,
                 r.fromName, r.did, r.didName, r.cli, r.coNumber);
    }
    void OnRingInfoOld(const RingInfo& r) override {
        // The three ports are left out here, and thirdNumber comes after fromName instead of
        // before it, so an expected line for OnRingInfo does not fit by dropping the ports alone.
        log_.Add("OnRingInfoOld", int(r.kind), r.state, int(r.direction), r.subType, r.callerNumber,
                 r.calledNumber, r.fromName, r.thirdNumber, r.did, r.didName, r.cli, r.coNumber);
    }
    void OnHuntRingInfo(const QString& group, uint16_t coNumber, uint8_t ringFlag,
                        const QString& fromName, int queueFlag, const QString& did,
                        const QString& didName, const QString& cli) override {
        log_.Add("OnHuntRingInfo", group, coNumber, ringFlag, fromName, queueFlag, did, didName,
                 cli);
    }
    void OnHuntRingIcmInfo(const QString& group, int ringFlag, int huntReportFlag,
                           const QString& callerNumber) override {
        log_.Add("OnHuntRingIcmInfo", group, ringFlag, huntReportFlag, callerNumber);
    }
    void OnParkNumberReply(const QByteArray& digits, int parkKind) override {
        log_.Add("OnParkNumberReply", digits, parkKind);
    }

private:
    CallLog& log_;
};

class RecordingConfRoom : public IConfRoomStatusSink {
public:
    explicit RecordingConfRoom(CallLog& log) : log_(log) {}
    void SetRoomList(int count, const RoomTexts& rooms, const RoomBytes& states,
                     const RoomBytes& flags) override {
        QStringList entries;
        // Reads the first count entries of the three arrays side by side: rooms 601 and 602 with
        // states 1 and 0 and flags 0 and 2 give "601/1/0 602/0/2", and a count of 0 gives an empty
        // text.
        for (int i = 0; i < count; ++i)
            entries << QStringLiteral("%1/%2/%3").arg(rooms[i]).arg(states[i]).arg(flags[i]);
        log_.Add("SetRoomList", count, entries.join(QLatin1Char(' ')));
    }
    void OnRoomActivationEvent(const QString& room, bool activated,
                               const QString& password) override {
        log_.Add("OnRoomActivationEvent", room, activated, password);
    }
    void OnMemberJoinLeave(const QString& room, uint8_t memberEvent) override {
        log_.Add("OnMemberJoinLeave", room, memberEvent);
    }
    void OnActivateResult(const QString& room, bool ok, uint8_t error) override {
        log_.Add("OnActivateResult", room, ok, error);
    }
    void OnDeactivateResult(const QString& room, bool ok, uint8_t error) override {
        log_.Add("OnDeactivateResult", room, ok, error);
    }

private:
    CallLog& log_;
};

class RecordingSmsDoc : public ISmsDocTarget {
public:
    explicit RecordingSmsDoc(CallLog& log) : log_(log) {}
    void AddKeysetSMS(const QString& text, const QString& station, int month, int day, int hour,
                      int minute, int messageId) override {
        log_.Add("AddKeysetSMS", text, station, month, day, hour, minute, messageId);
    }
    void AddKeysetSMSText(const QString& text, const QString& station) override {
        log_.Add("AddKeysetSMSText", text, station);
    }
    void AddMobileSMS(const QString& text, const QString& sender) override {
        log_.Add("AddMobileSMS", text, sender);
    }
    void ClearKeysetSMS() override { log_.Add("ClearKeysetSMS"); }

private:
    CallLog& log_;
};

class RecordingForwarders : public IReplyForwarders {
public:
    explicit RecordingForwarders(CallLog& log) : log_(log) {}
    void OnFlexBtnReply(int index, int type, int value, const QString& text) override {
        log_.Add("OnFlexBtnReply", index, type, value, text);
    }
    void OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                          int access) override {
        log_.Add("OnZqFlexBtnReply", number, type, text, option, access);
    }
    void ShowAlarm(int code, const QString& text, int slot) override {
        log_.Add("ShowAlarm", code, text, slot);
    }
    void OnPrepaidCallInfo(int result, const QString& first, const QString& second,
                           const QString& text) override {
        log_.Add("OnPrepaidCallInfo", result, first, second, text);
    }
    void OnStationSMSEvent(const QString& text, const QString& station,
                           const QString& time) override {
        log_.Add("OnStationSMSEvent", text, station, time);
    }
    void OnPSTNSMSEvent(const QString& text, const QString& phone, const QString& time) override {
        log_.Add("OnPSTNSMSEvent", text, phone, time);
    }
    void OnSMSFromKeyset(const QString& text, const QString& station) override {
        log_.Add("OnSMSFromKeyset", text, station);
    }
    // Has the same arguments in the same order as AddKeysetSMS of the SMS document; the name in
    // the log tells which of the two was called.
    void OnGetSMSReply(const QString& text, const QString& station, int month, int day, int hour,
                       int minute, int messageIndex) override {
        log_.Add("OnGetSMSReply", text, station, month, day, hour, minute, messageIndex);
    }
    void OnVmibSlotReply(int count, const QByteArray& slotBytes) override {
        log_.Add("OnVmibSlotReply", count, slotBytes);
    }
    void OnVmibGreetingReply(const VmibGreetingReply& r) override {
        // The log holds only what is passed to Add, so a field that a test is to check must be
        // named here, and the expected lines change with it.
        log_.Add("OnVmibGreetingReply", r.slot, r.greeting, r.recordTypeFlags[0],
                 r.recordTypeFlags[1], r.recordTypeFlags[2]);
    }
    void OnAuthCodeInfo(const AuthCodeInfoReply& r) override {
        log_.Add("OnAuthCodeInfo", r.type, r.extra[0], r.extra[1], r.passwordLimit, r.codeCount);
    }
    void OnAuthCodeSetting(const AuthCodeSettingReply& r) override {
        log_.Add("OnAuthCodeSetting", r.type, r.index, r.password, r.dayCos, r.nightCos,
                 r.timedCos);
    }
    void OnAuthCodeSetResult(const AuthCodeSetResult& r) override {
        log_.Add("OnAuthCodeSetResult", r.type, r.index, r.ok ? 1 : 0, r.reason);
    }

private:
    CallLog& log_;
};

// No dialog opens: each call is logged and returns at once, so nothing waits for a user.
class RecordingDialogs : public IReplyDialogs {
public:
    explicit RecordingDialogs(CallLog& log) : log_(log) {}
    void RunDateTimeDialog(const PbxDateTime& when, int hourMode, uint8_t modeByte) override {
        // Date and time become one quoted text with padded parts, so month 3, hour 9 and minute 7
        // appear as 03, 09 and 07; the two mode numbers follow unquoted.
        log_.Add("RunDateTimeDialog",
                 QString::asprintf("%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day,
                                   when.hour, when.minute),
                 hourMode, modeByte);
    }
    void RunMusicDialog(uint8_t channel) override { log_.Add("RunMusicDialog", channel); }
    void RunMyStatusDialog() override { log_.Add("RunMyStatusDialog"); }
    void ShowMessage(const QString& messageKey, const QString& titleKey) override {
        log_.Add("ShowMessage", messageKey, titleKey);
    }

private:
    CallLog& log_;
};

class RecordingRequests : public IReplyRequests {
public:
    explicit RecordingRequests(CallLog& log) : log_(log) {}
    void ReqMultiPktuEvent(const QString& console, const QString& keyText) override {
        log_.Add("ReqMultiPktuEvent", console, keyText);
    }
    void ReqPstnSmsMsgEvtRep(const QString& console, uint8_t result, uint32_t messageId,
                             uint8_t tag) override {
        // The cast selects the int overload, so an identifier above 0x7FFFFFFF is logged as a
        // negative number: 0xFFFFFFFF appears as -1.
        log_.Add("ReqPstnSmsMsgEvtRep", console, result, int(messageId), tag);
    }
    void ReqGetSms(const QString& console, uint16_t value) override {
        log_.Add("ReqGetSms", console, value);
    }

private:
    CallLog& log_;
};

// Keeps trace lines apart from the CallLog, so a list of expected calls does not depend on what is
// traced.
class RecordingTraceLines : public ITraceSink {
public:
    void Trace(uint16_t category, const QString& line) override {
        lines.emplace_back(category, line);
    }
    std::vector<std::pair<uint16_t, QString>> lines;
};

// A main window that keeps what is posted to it.
class PostRecorder : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        posted.push_back(m);
        return 0;
    }
    std::vector<msg::Message> posted;
};

// The console number of every reply test: identifier 12 34 (short) or 00 00 12 34 (long).
inline const QString kOwnNumber = QStringLiteral("1234");
// The digits of kOwnNumber read as hexadecimal, which gives the bytes 12 and 34; the decimal value
// is 4660, not 1234.
constexpr uint32_t kOwnId = 0x1234;
constexpr uint32_t kOtherId = 0x5678;
constexpr uint16_t kShortType = 16; // family 3, generation 2
constexpr uint16_t kLongType = 103; // family 2

class FakeReplyContext : public IReplyContext {
public:
    bool IsLoggedOn() const override { return loggedOn; }
    uint16_t SystemType() const override { return systemType; }
    QString OwnNumber() const override { return ownNumber; }
    bool EightDigitMode() const override { return eightDigit; }
    uint16_t AssignedId() const override { return assignedId; }
    ITraceSink* TraceSink() override { return &trace; }
    msg::MessageTarget* MainWindow() override { return &window; }
    // Null stands for a document that is not open. The recorder itself stays, with its map, and is
    // handed out again once the flag is true. The queue, conference room and SMS getters below
    // work the same way, while forwarders, dialogs and requests are references and cannot be
    // absent.
    IReplyStationDoc* StationDoc() override { return stationDocOpen ? &stationDoc : nullptr; }
    IQueueRingSink* QueueView() override { return queueOpen ? &queue : nullptr; }
    IConfRoomStatusSink* ConfRoomDialog() override { return confRoomOpen ? &confRoom : nullptr; }
    ISmsDocTarget* SmsDoc() override { return smsDocOpen ? &smsDoc : nullptr; }
    IReplyForwarders& Forwarders() override { return forwarders; }
    IReplyDialogs& Dialogs() override { return dialogs; }
    IReplyRequests& Requests() override { return requests; }

    bool loggedOn = true;
    uint16_t systemType = kShortType;
    QString ownNumber = kOwnNumber;
    bool eightDigit = false;
    uint16_t assignedId = 0;
    bool stationDocOpen = true;
    bool queueOpen = true;
    bool confRoomOpen = true;
    bool smsDocOpen = true;

    // Declared before the recorders, so it is built before them and destroyed after them. They
    // hold references to it, so the context should stay in place: the recorders of a copy would
    // write into the original's log.
    CallLog log;
    RecordingTraceLines trace;
    PostRecorder window;
    RecordingStationDoc stationDoc{log};
    RecordingQueue queue{log};
    RecordingConfRoom confRoom{log};
    RecordingSmsDoc smsDoc{log};
    RecordingForwarders forwarders{log};
    RecordingDialogs dialogs{log};
    RecordingRequests requests{log};
};

} // namespace replytest
