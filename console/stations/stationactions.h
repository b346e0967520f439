#pragma once
// What activating a station does (a click on its button, Enter on it, an activation in the
// station list): by the console's own status and the station's, one of a few PBX key
// sequences, the station window's left pop-up menu, the MDN pick list or an error box. The
// decision tables are members of the station record (CSTAInfo::DoAction and friends, in
// stationactions.cpp); everything they read of the console and everything they act on goes
// through IStationActionContext, which the station window implements.

#include "common/sessionfacts.h"
#include "pbxlink/requests/msgpacket.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CRequestSequence;
class CSTADoc;
class CSTAInfo;
class IRequestContext;

// The station action codes of CSTAInfo::SendStationAction (2 and 4 send nothing).
enum StationActionCode : int {
    SA_CALL = 0,
    SA_FEATURE_CALL = 1,
    SA_CALLBACK = 3,
    SA_CAMPON = 5,
    SA_INTRUSION = 6,
    SA_TRANSFER_KEY = 7,
    SA_TRANSFER = 8,
    SA_TRANSFER_CAMPON = 9,
    SA_CALL_KEY_M = 10,
    SA_KEY_M = 11,
};

// The station window's left pop-up context: what the LEFT menu acts on and which of its items
// are enabled (1).
struct StationPopupContext {
    int shown = 0;
    int campOn = 0;
    int callback = 0;
    int intrusion = 0;
    int network = 0;
    QString number;
    bool operator==(const StationPopupContext&) const = default;
};

// One choice of the MDN pick list: the station port whose row it is, the MDN number, its state.
struct MdnPickEntry {
    uint16_t port = 0;
    QString number;
    int state = 0;
    bool operator==(const MdnPickEntry&) const = default;
};

class IStationActionContext : public virtual ISessionFacts {
public:
    // The station display mode ("ListIcon"): 30 list, 31 small buttons, 32 large buttons.
    static constexpr int kListMode = 30;

    // ---- the console's state ----
    // The console's own status byte (QVN_MYSTATUS_REP) and its own 16-bit identifier.
    virtual uint8_t MyStatus() const = 0;
    virtual uint16_t MyId() const = 0;
    // The station key action waiting for its reply (flag 1: show idle after the release key).
    virtual int PendingFlag() const = 0;
    virtual uint16_t PendingPort() const = 0;
    virtual void SetPendingStation(int flag, uint16_t port) = 0;
    // The call queue: the current call's port, an answered call, a held call.
    virtual uint16_t CurrentCallPort() const = 0;
    virtual bool HasAnsweredCall() const = 0;
    virtual bool HasHoldCall() const = 0;
    // The lower tool bar's conference-pending flag (1: the next party joins the conference).
    virtual int ConfMode() const = 0;
    virtual void SetConfMode(int mode) = 0;
    virtual int DisplayMode() const = 0;
    virtual CSTADoc& Stations() = 0;

    // ---- sending ----
    // What the requests are built against, and the queue that keeps them in order with their
    // pauses.
    virtual IRequestContext& Requests() = 0;
    virtual CRequestSequence& Sequence() = 0;

    // ---- the station window and its neighbours ----
    // The call information window's dial entry shows the number (and searches it).
    virtual void SetDialText(const QString& number) = 0;
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void ClearPopupContext() = 0;
    virtual void SetPopupContext(const StationPopupContext& context) = 0;
    // Opens the LEFT menu for the pop-up context.
    virtual void ShowLeftMenu() = 0;
    // Opens the MDN pick list of a station at a rectangle of the screen.
    virtual void ShowMdnPickList(const QRect& screenRect, uint16_t port) = 0;
    // The station's button and row are drawn again from its record.
    virtual void RepaintStation(uint16_t port) = 0;
};

// Queues the requests of a station's keys on a context's sequence, each step copying what it
// sends (a record may be gone by the time a paused step runs). The direct-station key becomes
// the make-call request on make-call systems (types 103 and 104), which carries
// `makeCallNumber`.
class CStationKeys {
public:
    static constexpr CoDynButton kIntrusion = CoDynButton::Intrusion;
    static constexpr CoDynButton kCampOn = CoDynButton::CampOn;

    CStationKeys(IStationActionContext& ctx, uint16_t port, QString number, QString makeCallNumber);
    // A record's keys: its number, and its link number for the make-call request.
    CStationKeys(IStationActionContext& ctx, const CSTAInfo& station);

    bool MakeCallSystem() const { return makeCall_; }
    CStationKeys& Dss();
    CStationKeys& PlainDss();
    CStationKeys& MakeCall();
    CStationKeys& Key(const QString& keys);
    CStationKeys& Feature();
    CStationKeys& Dyn(CoDynButton kind);
    // The attendant cancel of the station's own number (make-call systems).
    CStationKeys& Cancel();
    // The number into the call information window's dial entry.
    CStationKeys& DialText();
    CStationKeys& Pause(int ms);

private:
    template <typename Build> CStationKeys& Send(Build build);

    IStationActionContext& ctx_;
    uint16_t port_;
    QString number_;
    QString makeCallNumber_;
    bool makeCall_;
};

// The entries of a station's MDN pick list, in the order the list shows them: with link state 3
// the rows of the station that carry its link number, then every row of the station that owns
// that number; otherwise every row of the station when it has more than one (none with one row
// or none).
std::vector<MdnPickEntry> BuildMdnPickList(CSTADoc& doc, uint16_t port);
