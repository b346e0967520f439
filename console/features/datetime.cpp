/*
 * Converts the PBX's 24-hour time to the dialog's clock and back, limits dates to the years one
 * byte can carry, and builds and sends the read and write requests. Shown and Hour24 are opposite
 * conversions, and SwitchClock runs one after the other. WriteBytes does no range test, so a
 * setting must have passed IsValid before it is sent.
 */
#include "features/datetime.h"

#include "common/langtable.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replytargets.h"
#include "pbxlink/requests/msgpacket.h"

namespace datetime {

namespace {
constexpr uint8_t kReadOp = 0;
constexpr uint8_t kWriteOp = 0x10;
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2255;
constexpr int kYearBias = 48; // (2000 + 48) is a multiple of 256
} // namespace

Time Shown(int hour24, int minute, bool twelveHour) {
    Time time;
    time.twelveHour = twelveHour;
    time.minute = minute;
    time.hour = hour24;
    if (twelveHour) {
        const hourclock::Hour12 clock = hourclock::To12Hour(hour24);
        time.hour = clock.hour;
        time.amPm = clock.amPm;
    }
    return time;
}

bool IsValid(const Time& time) {
    const bool hourOk =
        time.twelveHour ? time.hour >= 1 && time.hour <= 12 : time.hour >= 0 && time.hour <= 23;
    return hourOk && time.minute >= 0 && time.minute <= 59;
}

int Hour24(const Time& time) {
    return time.twelveHour ? hourclock::To24Hour(time.hour, time.amPm) : time.hour;
}

bool SwitchClock(Time& time) {
    if (!IsValid(time))
        return false;
    // Hour24 reads the old clock flag before the assignment replaces it: 15:30 becomes 3:30 PM,
    // and a second switch restores it.
    time = Shown(Hour24(time), time.minute, !time.twelveHour);
    return true;
}

QDate FirstDay() {
    return {kFirstYear, 1, 1};
}

QDate LastDay() {
    return {kLastYear, 12, 31};
}

QDate ReportedDate(const PbxDateTime& when, QDate fallback) {
    const QDate date(when.year, when.month, when.day);
    // February 30, or a day in 1999 or 2256, gives the fallback.
    return date.isValid() && date >= FirstDay() && date <= LastDay() ? date : fallback;
}

QString DateText(QDate date, bool monthFirst) {
    const int first = monthFirst ? date.month() : date.day();
    const int second = monthFirst ? date.day() : date.month();
    // The translated name is filled in last, so a percent sign in it is not taken for a marker.
    // March 5, 2024 starts with "03/05/2024" when the month comes first.
    return QStringLiteral("%1/%2/%3 %4")
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(TranslateKey(monthFirst ? QStringLiteral("#:dlg_datetime_datemode_2")
                                     : QStringLiteral("#:dlg_datetime_datemode_1")));
}

QByteArray WriteBytes(const Setting& s) {
    QByteArray bytes;
    bytes.append(char(s.time.twelveHour ? 1 : 0));
    bytes.append(char(s.monthFirst ? 1 : 0));
    // Sent on 24 hours even when the first byte says 12-hour clock: 3 PM goes out as 15.
    bytes.append(char(Hour24(s.time)));
    bytes.append(char(s.time.minute));
    bytes.append(char(s.date.month()));
    bytes.append(char(s.date.day()));
    // For 2024 the sum is 2072, and modulo 256 that leaves 24.
    bytes.append(char(uint8_t((s.date.year() + kYearBias) % 256)));
    return bytes;
}

bool Send(IRequestContext& requests, const Setting& setting) {
    return CMsgPacket(requests).ReqDayNightStateWrite(requests.OwnNumber(), kWriteOp,
                                                      WriteBytes(setting));
}

bool RequestRead(IRequestContext& requests, CQVNReplyHandler& replies) {
    // Marked before sending so that the report cannot arrive ahead of the mark. It is withdrawn on
    // failure, or a later report nobody asked for would count as the answer.
    replies.SetDialogRequested(true);
    const bool sent = CMsgPacket(requests).ReqDayNightStateRead(requests.OwnNumber(), kReadOp);
    if (!sent)
        replies.SetDialogRequested(false);
    return sent;
}

} // namespace datetime
