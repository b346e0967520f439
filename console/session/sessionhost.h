#pragma once
// What the log-on manager and the system-information manager need of the session, and the
// neighbours the log-on download reaches: the task progress window and the CO line manager. The
// session implements the host; tests give a small fake, so both managers run without it.

#include "common/sessionfacts.h"
#include "common/sessiontimers.h"
#include "pbxlink/link/linkcontext.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class CSTADoc;

// The task progress window the download shows (the toolkit's task progress dialog).
class ITaskProgress {
public:
    virtual ~ITaskProgress() = default;
    // Shows `percent` (0 to 100) on task `task`; other values show nothing.
    virtual void SetProgress(int percent, int task) = 0;
};

// What the download needs of the CO line manager.
class ICOLineDownload {
public:
    virtual ~ICOLineDownload() = default;
    virtual uint16_t GetCOCount() const = 0;
    virtual void SetCOCount(uint32_t count) = 0;
    virtual void CreateCOs(uint32_t count) = 0;
    virtual void SetCONameCount(uint32_t count) = 0;
    virtual void SetTrunkBaseNum(uint32_t a, uint16_t b, uint32_t c, uint16_t d) = 0;
    // Ask for the next CO line name (binary name); the replies report back to the manager.
    virtual void RequestNextName() = 0;
    virtual void RequestNextBinName() = 0;
    virtual bool AllNamesReceived() const = 0;
    virtual bool AllBinNamesReceived() const = 0;
    virtual void RemoveAll() = 0;
};

// The session, as the log-on and system-information managers see it: the session facts and
// these.
class ISessionHost : public virtual ISessionFacts {
public:
    // Requests are built against this (link, trace, timers, system type, identifier mode).
    virtual IRequestContext& RequestContext() = 0;
    // Replaces the console number of this session (OwnNumber) with the one the PBX accepted.
    virtual void SetSessionNumber(const QString& number) = 0;
    // UserInfo "UserType": "Pelmar" picks the partner texts.
    virtual QString UserType() const = 0;
    virtual QString Translate(const QString& key) = 0;
    // Modal message boxes with an OK button: keys, or a title key and a finished text.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void ShowMessageText(const QString& titleKey, const QString& text) = 0;

    // ---- log-on ----
    // 1: the PBX accepted the log-on; any other value: refused or ended.
    virtual void OnLogOnResult(int result) = 0;
    virtual void SetAliveMissCount(int count) = 0;
    // The busy-lamp data of the log-on acknowledgement.
    virtual void SetBLFUse(uint8_t use) = 0;
    virtual void SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                              uint16_t secondPort) = 0;
    // Posts the log-off message to the session.
    virtual void PostLogOff() = 0;
    // The hot-desk password dialog, modal; true when it sent a password.
    virtual bool RunHotDeskPasswordDialog() = 0;
    // The station (log-on) password dialog, modal, with the edit limited to `maxLength`
    // characters; true with the typed text after OK.
    virtual bool RunStationPasswordDialog(int maxLength, QString& password) = 0;

    // ---- system information ----
    // The last request of the download was answered.
    virtual void CompleteLogOn() = 0;
    // The console's own identifier of SYS_MYID (the reply handler keeps it).
    virtual void SetMyId(uint16_t id) = 0;
    virtual void SetCustomMessage(int index, const QString& text) = 0;
    // A SYSTEM_SETTING reply was read; `item1` tells whether it carried item 1 set.
    virtual void OnSystemSettingReply(bool item1) = 0;
    // The station document and the CO line manager; null when there is none.
    virtual CSTADoc* StationDocument() = 0;
    virtual ICOLineDownload* COLineDownload() = 0;
    // Opens the task progress window with the task names; null when it cannot be shown.
    virtual std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks) = 0;

    // ---- speed-dial transfer replies ----
    virtual void OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number,
                                 uint8_t kind, uint16_t value) = 0;
    virtual void OnSpeedUpDownStart(int result) = 0;
    virtual void OnSpeedUpDownEnd(int result) = 0;
    virtual void OnSpeedUpDownCancel(int result) = 0;
};
