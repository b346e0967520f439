#pragma once
// Dialing from the phone book and the speed-dial lists: what a double-click on a cell, or Enter
// on a row, sends to the PBX. A station known to the console is handed to the station's own
// action; any other number goes out as key events for the console (the CO access code, the
// digits and, while the console is on a call, the transfer key first); a speed number as the
// speed-dial key followed by its digits. Nothing is dialed while the console is logged off.

#include "directory/phonebookcolumns.h"

#include <QString>

#include <array>
#include <cstdint>

class CPhoneBookDoc;

// The console's own status byte as the PBX last reported it.
namespace ownstatus {
inline constexpr uint8_t kIdle = 0x40;
inline constexpr uint8_t kDoNotDisturb = 0x41;
inline constexpr uint8_t kIntercomCall = 0x43;
inline constexpr uint8_t kOutsideCall = 0x44;
inline constexpr uint8_t kBusy = 0x10;
} // namespace ownstatus

// What dialing reads of the console and does through it.
class IPhoneBookDialContext {
public:
    static constexpr uint16_t kNoPort = 0xFFFF;

    virtual ~IPhoneBookDialContext() = default;
    virtual bool IsLoggedOn() const = 0;
    virtual uint8_t MyStatus() const = 0;
    virtual uint16_t MyId() const = 0;
    virtual uint16_t SystemType() const = 0;
    // The lower tool bar's conference-pending flag: the next party joins the conference.
    virtual bool ConfPending() const = 0;
    virtual void ClearConfPending() = 0;
    // "Co Access Code", "International Code", "Search First" to "Search Forth".
    virtual QString CoAccessCode() const = 0;
    virtual QString InternationalCode() const = 0;
    virtual std::array<int, 4> SearchOrder() const = 0;
    // The nation table and the own-code tests.
    virtual const CPhoneBookDoc& Nations() const = 0;

    // The station list: the port of a number (kNoPort), a network station, a record for a port,
    // the idle MDN entries of a station.
    virtual uint16_t PortOfStation(const QString& number) const = 0;
    virtual bool IsNetworkStation(const QString& number) const = 0;
    virtual bool HasStationRecord(uint16_t port) const = 0;
    virtual int IdleMdnCount(uint16_t port) const = 0;

    // Key events for the console (QVN_MULTI_PKTUEVENT_REQ with the console's number).
    virtual void SendKeys(const QString& keys) = 0;
    // The station's own action, as a press on its button.
    virtual void RunStationAction(uint16_t port) = 0;
    // The MDN pick list of the station, at the clicked row's station cell.
    virtual void ShowMdnPickList(uint16_t port) = 0;
};

class CPhoneBookDialer {
public:
    explicit CPhoneBookDialer(IPhoneBookDialContext& context) : context_(context) {}

    // A double-click on cell (row texts, column) of the phone book list.
    void DialCell(const PhoneBookValues& row, int column);
    // Enter on a row of the phone book list: its numbers by the search order, as stored.
    void DialRow(const PhoneBookValues& row);
    // A double-click (or, with `enter`, Enter) on a speed-dial row with this speed number.
    void DialSpeedEntry(const QString& speedNo, bool enter);

    // The dialable digits of a displayed number: its dialable form, then its dial characters.
    QString DialDigits(const QString& shown) const;
    // The setting of search step i (0 "Search First" ... 3 "Search Forth"; any other i the
    // first).
    int GetSearchOrder(int i) const;
    // A speed number the speed-dial key can take: digits only, at least one.
    static bool IsSpeedNumber(const QString& text);

private:
    bool IdleOrDnd() const;
    void NumberAction(const QString& digits, bool enter);
    void SpeedAction(const QString& digits);
    void StationAction(const QString& digits, bool fromStationCell, bool enter);
    void DialBySearchOrder(const PhoneBookValues& row, bool enter);

    IPhoneBookDialContext& context_;
};
