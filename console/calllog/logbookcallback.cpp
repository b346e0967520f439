#include "calllog/logbookcallback.h"

#include "calllog/logviewrecordset.h"
#include "common/framesettings.h"
#include "directory/dialtarget.h"

#include <algorithm>

namespace logbookcallback_detail {

constexpr uint16_t kNoPort = 0xFFFF;
// The console's own status bytes.
constexpr uint8_t kIdle = '@';
constexpr uint8_t kDoNotDisturb = 'A';
constexpr uint8_t kIntercomCall = 'C';
constexpr uint8_t kOutsideCall = 'D';
constexpr uint8_t kBusy = 16;
// The transfer key: a number sent after it goes to the party the console is talking to.
constexpr char kTransferKey[] = "T";

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number begins with the code, byte by byte; an empty code always matches.
bool BeginsWith(const QString& number, const QString& code) {
    return number.startsWith(code, Qt::CaseSensitive);
}

// A port column's text as a station port; 0xFFFF for an empty or unreadable text.
uint16_t PortOfText(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok && value < kNoPort ? uint16_t(value) : kNoPort;
}

} // namespace logbookcallback_detail

namespace lbc = logbookcallback_detail;

CLogBookCallback::Party CLogBookCallback::PartyOfColumn(int column) {
    return column == 3 || column == 4 ? Party::Called : Party::Caller;
}

bool CLogBookCallback::ParseNetworkNumber(const QString& text, QString* digits) {
    const QString t = text.trimmed().toUpper();
    if (t.startsWith(u'N') && std::all_of(t.begin() + 1, t.end(), lbc::IsDigit)) {
        *digits = t.mid(1);
        return true;
    }
    digits->clear();
    return false;
}

bool CLogBookCallback::StoredNumberToDialString(const QString& number, QString* dial) {
    const QString stored = host_.FindStoredNumber(number);
    if (stored.isEmpty()) {
        *dial = number;
        return false;
    }
    const CFrameSettings& s = host_.Settings();
    QString country, area, local;
    host_.SplitPhoneNumber(stored, &country, &area, &local);
    QString d;
    // A foreign country goes behind the international code; the own country and area drop.
    country = country.trimmed();
    if (!country.isEmpty() && !(!s.countryCode.isEmpty() && s.countryCode == country))
        d = s.internationalCode + country;
    area = area.trimmed();
    if (!area.isEmpty() && !(!s.areaCode.isEmpty() && s.areaCode == area))
        d += area;
    d += local;
    *dial = KeepDialChars(s.coAccessCode + d);
    return true;
}

QString CLogBookCallback::ApplyDialingCodes(const QString& number) const {
    const CFrameSettings& s = host_.Settings();
    const QString& a = s.coAccessCode;
    const QString& i = s.internationalCode;
    const QString& c = s.countryCode;
    const QString& r = s.areaCode;
    // A number no longer than the codes together is a short number: sent as it is.
    if (i.size() + c.size() + r.size() >= number.size())
        return number;
    const bool international = lbc::BeginsWith(number, i);
    QString n = international ? number.mid(i.size()) : number;
    if (lbc::BeginsWith(n, c)) {
        n = n.mid(c.size());
        if (lbc::BeginsWith(n, r))
            n = n.mid(r.size());
        return a + n;
    }
    // A foreign number: dialled internationally (before the area test, so a nation code that
    // is also the own area code still counts as a country).
    if (host_.HasNationPrefix(n))
        return a + i + n;
    if (lbc::BeginsWith(n, r))
        n = n.mid(r.size());
    return a + n;
}

QString CLogBookCallback::KeyString(const QString& text, bool* network) {
    QString digits;
    const bool isNetwork = ParseNetworkNumber(text, &digits);
    if (network)
        *network = isNetwork;
    if (isNetwork)
        return digits;
    const QString filtered = KeepDialChars(text).trimmed();
    QString dial;
    if (StoredNumberToDialString(filtered, &dial))
        return dial;
    return ApplyDialingCodes(filtered);
}

void CLogBookCallback::OnDoubleClick(const LogViewRow& row, int column) {
    if (!host_.IsLoggedOn())
        return;
    // Another column calls the other party of the call: the caller of an incoming call, the
    // called party of an outgoing one.
    Party party = PartyOfColumn(column);
    if (column < 1 || column > 4)
        party = row.inOut == u"I" ? Party::Caller : Party::Called;
    const bool caller = party == Party::Caller;
    const bool outside = row.extInt == u"CO" && (caller ? row.inOut == u"I" : row.inOut != u"I");
    const QString& number = caller ? row.caller : row.called;
    if (outside)
        CallOutside(number, false);
    else
        CallStation(number, caller ? row.callerPort : row.calledPort);
}

void CLogBookCallback::OnEnterKey(const LogViewRow& row) {
    const QString f = KeepDialChars(row.caller).trimmed();
    if (f.isEmpty())
        return;
    if (row.inOut == u"I" && row.extInt == u"CO") {
        if (host_.IsLoggedOn())
            CallOutside(row.caller, true);
        return;
    }
    const uint16_t port = host_.PortByNumber(f);
    if (port != lbc::kNoPort && port == host_.MyId()) {
        host_.ShowMessageBox("#:title_error", "#:error_msg_cannot_select_qvn");
        return;
    }
    if (!host_.IsLoggedOn() || port == lbc::kNoPort || host_.MyStatus() != lbc::kIdle)
        return;
    if (host_.IsZQFamily())
        host_.SendMakeCall(port, f);
    else
        host_.SendDssButton(port);
}

void CLogBookCallback::CallOutside(const QString& text, bool enterKey) {
    bool network = false;
    const QString keys = KeyString(text, &network);
    // Nothing to dial (a network number without digits) sends nothing.
    if (keys.isEmpty())
        return;
    if (host_.IsZQFamily() && !enterKey) {
        host_.SendKeys(keys);
        return;
    }
    const uint8_t status = host_.MyStatus();
    const bool idle = status == lbc::kIdle || status == lbc::kDoNotDisturb;
    const bool onCall = status == lbc::kIntercomCall || status == lbc::kOutsideCall;
    if (!idle && !onCall)
        return;
    if (network && !enterKey) {
        // A networked station of the station list is called through its own action.
        const uint16_t port = host_.PortByNumber(keys);
        if (port != lbc::kNoPort && host_.HasStation(port))
            host_.RunStationAction(port);
        else
            host_.SendKeys(keys);
        return;
    }
    if (onCall)
        host_.SendKeys(QString::fromLatin1(lbc::kTransferKey));
    host_.SendKeys(keys);
}

void CLogBookCallback::CallStation(const QString& text, const QString& portText) {
    const QString f = KeepDialChars(text).trimmed();
    const uint16_t port = host_.PortByNumber(f);
    if (host_.IsZQFamily()) {
        // The port the row stored; a row without one falls back on the number's station.
        uint16_t stored = lbc::PortOfText(portText);
        if (stored == lbc::kNoPort)
            stored = port;
        if (stored != lbc::kNoPort && stored != host_.MyId())
            host_.SendMakeCall(stored, f);
        return;
    }
    if (port != lbc::kNoPort && port == host_.MyId()) {
        host_.ShowMessageBox("#:title_error", "#:error_msg_cannot_select_qvn");
        return;
    }
    if (port == lbc::kNoPort)
        return;
    const uint8_t status = host_.MyStatus();
    if (status == lbc::kIdle) {
        if (host_.HasStation(port))
            host_.RunStationAction(port);
    } else if (status == lbc::kBusy && host_.ConfMode()) {
        if (host_.HasStation(port))
            host_.RunStationAction(port);
        host_.SetConfMode(false);
    }
}
