/*
 * Keeps one call's parties, state and clocks. The constructor classes the call by kind and
 * direction and fills numbers, ports and names from the report and the station document. Later
 * events move the clocks through SetKind or replace single values through the setters.
 * ResolveOutsideNumber belongs at the end, because it overwrites the outside party's number, by
 * which later reports would be matched.
 */
#include "calllog/calllogrecord.h"

#include "calllog/callloghost.h"
#include "common/framesettings.h"
#include "directory/phonebooklookup.h"
#include "stations/stadoc.h"

#include <algorithm>

namespace calllogrecord_detail {

// The name-view setting that shows stations by their full names.
constexpr int32_t kFullNameView = 110;

QString QvnForm(const QString& number) {
    return "QVN(" + number + ")";
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number without its QVN form: the console tests ask the MDN table for the number itself.
QString PlainNumber(const QString& number) {
    const QString t = number.trimmed();
    // The prefix takes 4 characters and the bracket 1: QVN(100) has 8, so mid(4, 3) gives 100.
    if (t.startsWith(QLatin1String("QVN(")) && t.endsWith(u')'))
        return t.mid(4, t.size() - 5);
    return t;
}

QString DigitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (IsDigit(c))
            digits += c;
    }
    return digits;
}

// The number of a phone-book field that the number look-up found.
QString FoundNumber(const ContactInfo& info, int code) {
    switch (code) {
    case lookup::kCompanyPhone:
    case lookup::kSpeedNo:
        return info.companyPhone;
    case lookup::kHomePhone:
        return info.homePhone;
    case lookup::kMobilePhone:
        return info.mobilePhone;
    default:
        return {};
    }
}

} // namespace calllogrecord_detail

namespace clr = calllogrecord_detail;

CCallLogRecord::CCallLogRecord(ICallLogHost& host, const CallLogEvent& e)
    : host_(host), direction_(e.direction), ringState_(e.ringState), callKind_(e.callKind),
      coLine_(e.coLine), pbxCallerPort_(e.pbxCallerPort), pbxCalledPort_(e.pbxCalledPort),
      outside_(e.outside), caller_(e.caller), called_(e.called), extra_(e.extra), did_(e.did),
      didName_(e.didName) {
    start_ = lastEvent_ = Now();
    // Any direction other than 1 is labelled outgoing, while IsOutgoingFromConsole asks for
    // exactly 0. The label must be set before FillParties, which branches on it.
    if (callKind_ == 1)
        status_ = direction_ == 1 ? "CO-IN" : "CO-OUT";
    else
        status_ = direction_ == 1 ? "ICM-IN" : "ICM-OUT";
    FillParties(e.name);
}

bool CCallLogRecord::IsLongId() const {
    const uint16_t type = host_.SystemType();
    return type == 103 || type == 104;
}

bool CCallLogRecord::IsMyPort(uint16_t port) const {
    // Before the PBX reported an identifier it is 0xFFFF, as is every port nobody knows: an
    // unknown party is not the console.
    return port != kNoPort && port == host_.MyId();
}

bool CCallLogRecord::IsMyMdn(const QString& number) const {
    const CSTADoc* stations = host_.Stations();
    return stations && stations->HasMdnNumber(host_.MyId(), number);
}

QString CCallLogRecord::NameOfPort(uint16_t port) const {
    const CSTADoc* stations = host_.Stations();
    if (!stations)
        return {};
    return host_.Settings().nameViewType == clr::kFullNameView
               ? stations->GetFullName(port)
               : stations->GetStationDisplayName(port);
}

uint16_t CCallLogRecord::PortOfNumber(const QString& number) const {
    const CSTADoc* stations = host_.Stations();
    return stations ? stations->GetPortByNumber(number) : kNoPort;
}

void CCallLogRecord::FillParties(const QString& name) {
    // Look-ups and QVN forms use the numbers without surrounding blanks; the record keeps them
    // as given.
    const QString caller = caller_.trimmed();
    const QString called = called_.trimmed();
    const bool longId = IsLongId();
    // The short layouts report no ports, so these are looked up by number. Either way they must be
    // known before the own-side tests and the station names below.
    if (longId) {
        callerPort_ = pbxCallerPort_;
        calledPort_ = pbxCalledPort_;
    } else {
        callerPort_ = PortOfNumber(caller);
        calledPort_ = PortOfNumber(called);
    }
    if (status_ == "CO-IN") {
        // An incoming outside call to 100 on the console's port gets QVN(100) as called party and
        // the raw outside number as caller, even when that is empty.
        if (IsMyPort(calledPort_))
            called_ = clr::QvnForm(called);
        calledName_ = NameOfPort(calledPort_);
        callerName_ = name;
        caller_ = outside_;
    } else if (status_ == "CO-OUT") {
        if (IsMyPort(callerPort_))
            caller_ = clr::QvnForm(caller);
        callerName_ = NameOfPort(callerPort_);
        calledName_ = name;
        called_ = outside_;
    } else if (!longId) {
        if (IsMyPort(callerPort_))
            caller_ = clr::QvnForm(caller);
        if (IsMyPort(calledPort_))
            called_ = clr::QvnForm(called);
        callerName_ = NameOfPort(callerPort_);
        calledName_ = NameOfPort(calledPort_);
    } else if (status_ == "ICM-IN") {
        // The console's side is also recognised by an MDN number; the test uses the trimmed number
        // from before the wrapping.
        if (IsMyPort(calledPort_) || IsMyMdn(called))
            called_ = clr::QvnForm(called);
        calledName_ = NameOfPort(calledPort_);
        callerName_ = name;
    } else {
        if (IsMyPort(callerPort_) || IsMyMdn(caller))
            caller_ = clr::QvnForm(caller);
        callerName_ = NameOfPort(callerPort_);
        calledName_ = name;
    }
}

bool CCallLogRecord::IsIncomingToConsole() const {
    if (direction_ != 1)
        return false;
    if (IsLongId())
        return IsMyPort(pbxCalledPort_) || IsMyMdn(clr::PlainNumber(called_));
    return IsOwnNumber(called_);
}

bool CCallLogRecord::IsOutgoingFromConsole() const {
    if (direction_ != 0)
        return false;
    if (IsLongId())
        return IsMyPort(pbxCallerPort_) || IsMyMdn(clr::PlainNumber(caller_));
    return IsOwnNumber(caller_);
}

bool CCallLogRecord::IsOwnNumber(const QString& number) const {
    // The whole number, never a part of it (10 is not the console 100); without an own number
    // no call is the console's.
    const QString own = host_.OwnNumber().trimmed();
    return !own.isEmpty() && clr::PlainNumber(number) == own;
}

// Reduces a number to what the correlation compares. QVN(100) and 100 both give 100, and Unknown
// gives an empty key, which matches nothing. An N followed by digits alone is kept whole, so N12
// and 12 stay different.
QString CCallLogRecord::NumberKey(const QString& number) {
    const QString t = number.trimmed().toUpper();
    if (t.startsWith(u'N') && std::all_of(t.begin() + 1, t.end(), clr::IsDigit))
        return number;
    return clr::DigitsOf(number);
}

// The outside number follows, so that ResolveOutsideNumber and the loose matching work with the
// new number.
void CCallLogRecord::SetCallerNumber(const QString& number) {
    caller_ = outside_ = extra_ = number;
}

void CCallLogRecord::SetCalledNumber(const QString& number) {
    called_ = outside_ = extra_ = number;
}

void CCallLogRecord::SetCallerPort(uint16_t port) {
    if (port == kNoPort)
        return;
    // The name changes with the port, to empty when there is no station document, so a better name
    // must be set afterwards.
    callerPort_ = pbxCallerPort_ = port;
    const CSTADoc* stations = host_.Stations();
    callerName_ = stations ? stations->GetFullName(port) : QString();
}

void CCallLogRecord::SetCalledPort(uint16_t port) {
    if (port == kNoPort)
        return;
    calledPort_ = pbxCalledPort_ = port;
    calledName_ = NameOfPort(port);
}

QString CCallLogRecord::GetCaller() {
    // The placeholder is stored in the record, not just returned. It has no digits, so its number
    // key is still empty.
    if (caller_.isEmpty())
        caller_ = QStringLiteral("Unknown");
    return caller_;
}

QString CCallLogRecord::GetCalled() {
    if (called_.isEmpty())
        called_ = QStringLiteral("Unknown");
    return called_;
}

QString CCallLogRecord::GetDate() {
    // The day the call started: a call over midnight keeps the date of its time.
    const QDate d = QDateTime::fromSecsSinceEpoch(start_).date();
    date_ = QString::asprintf("%4d-%02d-%02d", d.year(), d.month(), d.day());
    return date_;
}

QString CCallLogRecord::GetTime() {
    // SetKind moves start_ when a talking call goes back to waiting, so date and time then tell
    // when that wait began.
    time_ = QDateTime::fromSecsSinceEpoch(start_).toString(QStringLiteral("HH:mm:ss"));
    return time_;
}

// ---- clocks ----

int64_t CCallLogRecord::Now() const {
    return host_.CurrentTime().toSecsSinceEpoch();
}

// Runs the call's clocks. A call that waits at 0 s, is connected at 20 s and ends at 80 s gets 20
// s added to its queue time and a duration of 00:01:00. Kinds 1 and 2 each clear the other's flag,
// so an end closes a wait or a connection, not both.
void CCallLogRecord::SetKind(uint8_t kind) {
    const int64_t now = Now();
    if (kind <= 3)
        lastEvent_ = now;
    switch (kind) {
    case 0:
        start_ = now;
        answer_ = QStringLiteral("Noans");
        break;
    case 1:
        if (talking_) {
            // The duration has to be taken now, because the end of the call will find talking_
            // cleared and not compute it.
            ComputeDuration();
            answer_ = QStringLiteral("Ans");
            talking_ = false;
            start_ = now;
        } else {
            answer_ = QStringLiteral("Noans");
        }
        queued_ = true;
        queueStart_ = now;
        break;
    case 2:
        answer_ = QStringLiteral("Ans");
        talking_ = true;
        answered_ = true;
        // Clearing queued_ keeps a repeated connected report from adding the same wait twice.
        if (queued_) {
            queued_ = false;
            AddQueueTime();
        }
        talkStart_ = now;
        break;
    case 3:
        if (queued_) {
            queued_ = false;
            AddQueueTime();
        }
        // A call that went back to wait and ended there keeps the length of its connection:
        // the wait is not talk time.
        if (talking_) {
            answer_ = QStringLiteral("Ans");
            talking_ = false;
            ComputeDuration();
        }
        break;
    default:
        break;
    }
}

// Adds up the waits of a call. With 00:50 stored, a wait of 75 s gives 1 minute and 65 seconds,
// carried to 02:05. Both seconds parts are below 60, so one carry is enough.
void CCallLogRecord::AddQueueTime() {
    const int colon = queueTime_.indexOf(u':');
    if (colon < 0)
        return;
    // A clock set back counts as no wait. The minutes keep the hours of a long wait (62:03).
    const int64_t span = std::max<int64_t>(0, Now() - queueStart_);
    int64_t minutes = queueTime_.left(colon).toLongLong() + span / 60;
    int64_t seconds = queueTime_.mid(colon + 1).toLongLong() + span % 60;
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    queueTime_ = QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes),
                                   static_cast<long long>(seconds));
}

void CCallLogRecord::ComputeDuration() {
    if (!answered_)
        return;
    // The length of the last connection; a call of more than a day shows all its hours.
    const int64_t span = std::max<int64_t>(0, Now() - talkStart_);
    // Hours do not wrap at 24: 100000 s gives 27:46:40.
    duration_ = QString::asprintf("%02lld:%02d:%02d", static_cast<long long>(span / 3600),
                                  int(span / 60 % 60), int(span % 60));
}

// ---- the other party's number at the end of an outside call ----

void CCallLogRecord::ResolveOutsideNumber() {
    if (callKind_ != 1)
        return;
    QString& party = direction_ == 1 ? caller_ : called_;
    QString s = outside_;
    if (s.isEmpty()) {
        party = s;
        return;
    }
    const CFrameSettings& settings = host_.Settings();
    const QString& access = settings.coAccessCode;
    // Codes come off from the front in a fixed order: access code, one prefix, international code.
    // With access code 9 and prefix 0, 90555123 becomes 0555123 and then 555123.
    if (!access.isEmpty() && s.size() > access.size() && s.startsWith(access, Qt::CaseInsensitive))
        s = s.mid(access.size());
    // Only the first matching prefix is removed, so the list order decides between 0 and 00.
    for (const QString& prefix : settings.prefixCodes) {
        if (!prefix.isEmpty() && s.startsWith(prefix)) {
            s = s.mid(prefix.size());
            break;
        }
    }
    const QString& international = settings.internationalCode;
    // Removed only when the rest is longer than the code: with code 82, 82123 becomes 123 while
    // 8212 stays whole.
    if (!international.isEmpty() && s.size() > international.size() &&
        s.startsWith(international) && s.size() - international.size() > international.size())
        s = s.mid(international.size());

    ContactInfo info;
    int code = 0;
    QString found;
    // The shortened number serves only for the search. Without a hit, or when the field found is
    // empty, the party gets the full outside number, codes included.
    if (host_.Contacts().LookupNumberSources(s, &info, &code, 1, QString(), QString()))
        found = clr::FoundNumber(info, code);
    party = found.isEmpty() ? outside_ : found;
}
