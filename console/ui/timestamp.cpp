/*
 * Formats one stored count of epoch seconds as text. ElapsedText measures against the current
 * clock or a given second, while ClockText and DateText convert the stamp to local time.
 */
#include "ui/timestamp.h"

#include <QDateTime>

#include <algorithm>

namespace {

QString minutesSeconds(int64_t minutes, int64_t seconds) {
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

void CTimeStamp::SetNow() {
    time_ = QDateTime::currentSecsSinceEpoch();
}

QString CTimeStamp::ElapsedText() const {
    return ElapsedText(QDateTime::currentSecsSinceEpoch());
}

QString CTimeStamp::ElapsedText(int64_t nowSeconds) const {
    // A stamp of 100 read at 100 already gives 00:01; read at 225 the span is 126, shown as 02:06.
    // A later stamp would make it negative, hence the floor of 0.
    const int64_t span = std::max<int64_t>(nowSeconds - time_ + 1, 0);
    return minutesSeconds(span / 60 % 60, span % 60);
}

QString CTimeStamp::ClockText() const {
    const QTime t = QDateTime::fromSecsSinceEpoch(time_).time();
    return minutesSeconds(t.minute(), t.second());
}

QString CTimeStamp::DateText(int order) const {
    const QDate d = QDateTime::fromSecsSinceEpoch(time_).date();
    const QString f = QStringLiteral("%1/%2/%3");
    switch (order) {
    case 0:
        return f.arg(d.day()).arg(d.month()).arg(d.year());
    case 1:
        return f.arg(d.month()).arg(d.day()).arg(d.year());
    case 2:
        return f.arg(d.year()).arg(d.month()).arg(d.day());
    default:
        return {};
    }
}
