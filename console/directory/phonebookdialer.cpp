/*
 * Turns a double-click or Enter into key events or a station action, depending on the console's
 * status at that moment. Cells and rows are reduced to dial characters first; then a station, an
 * outside number and a speed number each follow their own path with their own status rules. A name
 * cell or a whole row goes through the search order, which picks one number of the entry. Where a
 * pending conference takes the party, its flag is cleared after the keys or the action have gone
 * out.
 */
#include "directory/phonebookdialer.h"

#include "common/shared.h"
#include "directory/dialtarget.h"
#include "directory/phonebooklookup.h"

namespace phonebookdialer_detail {

bool onCall(uint8_t status) {
    return status == ownstatus::kIntercomCall || status == ownstatus::kOutsideCall;
}

// The list column of a search code, -1 for a code dialing does not use.
int columnOfCode(int code) {
    switch (code) {
    case lookup::kStation:
        return phonebook::kColStation;
    case lookup::kCompanyPhone:
        return phonebook::kColBusiness;
    case lookup::kHomePhone:
        return phonebook::kColHome;
    case lookup::kMobilePhone:
        return phonebook::kColMobile;
    default:
        return -1;
    }
}

} // namespace phonebookdialer_detail

using namespace phonebookdialer_detail;

bool CPhoneBookDialer::IsSpeedNumber(const QString& text) {
    return !text.isEmpty() && CheckDialChars(text, kDialDigits);
}

// Any step outside 1 to 3 reads the first setting, so the array is never read out of bounds.
int CPhoneBookDialer::GetSearchOrder(int i) const {
    const std::array<int, 4> order = context_.SearchOrder();
    return i >= 1 && i <= 3 ? order[size_t(i)] : order[0];
}

// Callers that accept only the idle state test the status again beside this, since do-not-disturb
// passes here too.
bool CPhoneBookDialer::IdleOrDnd() const {
    const uint8_t s = context_.MyStatus();
    return context_.IsLoggedOn() && (s == ownstatus::kIdle || s == ownstatus::kDoNotDisturb);
}

QString CPhoneBookDialer::DialDigits(const QString& shown) const {
    return KeepDialChars(GetDialForm(shown, context_.Nations(), context_.InternationalCode()))
        .trimmed();
}

void CPhoneBookDialer::DialCell(const PhoneBookValues& row, int column) {
    // The range test must come before the row is indexed, as the column is the caller's number.
    if (!context_.IsLoggedOn() || column < 0 || column >= phonebook::kListColumnCount)
        return;
    const QString shown =
        GetDialForm(row[size_t(column)], context_.Nations(), context_.InternationalCode());
    if (shown.isEmpty())
        return;
    // A number cell without a dial character dials nothing (not the CO access code alone); a
    // name cell dials the entry's numbers by the search order.
    const QString digits = KeepDialChars(shown).trimmed();
    const bool numberColumn = column == phonebook::kColStation || column == phonebook::kColHome ||
                              column == phonebook::kColMobile ||
                              column == phonebook::kColBusiness || column == phonebook::kColSpeedNo;
    if (numberColumn && digits.isEmpty())
        return;
    switch (column) {
    case phonebook::kColStation:
        // The first flag marks a click on the station cell itself, the one case in which
        // StationAction may offer the MDN pick list.
        StationAction(digits, true, false);
        break;
    case phonebook::kColHome:
    case phonebook::kColMobile:
    case phonebook::kColBusiness:
        NumberAction(digits, false);
        break;
    case phonebook::kColSpeedNo:
        SpeedAction(digits);
        break;
    default:
        DialBySearchOrder(row, false);
        break;
    }
}

void CPhoneBookDialer::DialRow(const PhoneBookValues& row) {
    if (context_.IsLoggedOn())
        DialBySearchOrder(row, true);
}

void CPhoneBookDialer::DialBySearchOrder(const PhoneBookValues& row, bool enter) {
    // The first step that yields digits is dialed and ends the loop. A code of -1 ends the search,
    // while a code without a column or a number without digits only passes to the next step. With
    // the order mobile, station, -1, home, an entry without a mobile number dials its station, and
    // one without either dials nothing, even if it has a home number.
    for (int i = 0; i < 4; ++i) {
        const int code = GetSearchOrder(i);
        if (code == -1)
            break;
        const int column = columnOfCode(code);
        if (column < 0)
            continue;
        const QString& text = row[size_t(column)];
        // Enter dials the stored number as it is written; a double-click its dialable form.
        const QString digits =
            code == lookup::kStation || enter ? KeepDialChars(text).trimmed() : DialDigits(text);
        if (digits.isEmpty())
            continue;
        if (code == lookup::kStation)
            StationAction(digits, false, enter);
        else
            NumberAction(digits, enter);
        return;
    }
}

// An idle console sends the number at once; in do-not-disturb nothing is sent. While busy, a
// double-click always sends, but Enter sends only to fill a pending conference. On a call the
// transfer key goes first, as a key event of its own. In other states nothing happens.
void CPhoneBookDialer::NumberAction(const QString& digits, bool enter) {
    const uint8_t status = context_.MyStatus();
    // The access code stands directly before the digits: "9" and "5551234" give "95551234".
    const QString keys = context_.CoAccessCode() + digits;
    if (IdleOrDnd() && status == ownstatus::kIdle) {
        context_.SendKeys(keys);
    } else if (status == ownstatus::kBusy) {
        // The flag is read before the keys are sent, so the later clearing depends on the state in
        // which the number was dialed.
        const bool conference = context_.ConfPending();
        if (enter && !conference)
            return;
        context_.SendKeys(keys);
        if (conference)
            context_.ClearConfPending();
    } else if (onCall(status)) {
        context_.SendKeys(QStringLiteral("T"));
        context_.SendKeys(keys);
    }
}

void CPhoneBookDialer::SpeedAction(const QString& digits) {
    // The speed-dial key takes digits only: "#" or "*" would be keys of their own.
    if (!IsSpeedNumber(digits))
        return;
    const QString keys = "S" + digits;
    // Here a busy console takes the speed number only for a pending conference, and do-not-disturb
    // sends nothing; DialSpeedEntry is more permissive in both cases.
    if (IdleOrDnd() && context_.MyStatus() == ownstatus::kIdle) {
        context_.SendKeys(keys);
    } else if (context_.MyStatus() == ownstatus::kBusy && context_.ConfPending()) {
        context_.SendKeys(keys);
        context_.ClearConfPending();
    }
}

void CPhoneBookDialer::StationAction(const QString& digits, bool fromStationCell, bool enter) {
    const uint16_t port = context_.PortOfStation(digits);
    const bool network = context_.IsNetworkStation(digits);
    // The port is tested first, so HasStationRecord is not asked about kNoPort.
    const bool record = port != IPhoneBookDialContext::kNoPort && context_.HasStationRecord(port);
    const bool conference = context_.MyStatus() == ownstatus::kBusy && context_.ConfPending();
    const auto choice = [&] {
        const uint16_t type = context_.SystemType();
        // The pick list appears only for a double-click on the station cell of another station, on
        // a long-id system, with at least two idle MDN entries. Otherwise the station's own action
        // runs.
        if (fromStationCell && !enter && IsLongIdSystem(type) && port != context_.MyId() &&
            context_.IdleMdnCount(port) > 1)
            context_.ShowMdnPickList(port);
        else
            context_.RunStationAction(port);
    };
    if (conference) {
        if (record)
            choice();
        else if (network)
            context_.SendKeys(digits);
        // The flag is cleared even if the number was neither a known station nor a network one,
        // and only after the action, which therefore still finds the conference pending.
        context_.ClearConfPending();
    } else if (record) {
        choice();
    } else if (network && !enter) {
        context_.SendKeys(digits);
    }
}

void CPhoneBookDialer::DialSpeedEntry(const QString& speedNo, bool enter) {
    if (!context_.IsLoggedOn() || !IsSpeedNumber(speedNo))
        return;
    const QString keys = "S" + speedNo;
    const uint8_t status = context_.MyStatus();
    // Enter on a busy console needs a pending conference, and during a call it sends nothing.
    if (enter) {
        if (status == ownstatus::kBusy && context_.ConfPending()) {
            context_.SendKeys(keys);
            context_.ClearConfPending();
        } else if (IdleOrDnd()) {
            context_.SendKeys(keys);
        }
        return;
    }
    if (IdleOrDnd()) {
        context_.SendKeys(keys);
    } else if (status == ownstatus::kBusy) {
        context_.SendKeys(keys);
        if (context_.ConfPending())
            context_.ClearConfPending();
    } else if (onCall(status)) {
        // Transfer key and speed number go out as one event here: "012" becomes "TS012".
        // NumberAction sends the two separately.
        context_.SendKeys("T" + keys);
    }
}
