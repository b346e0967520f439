#pragma once
// One point in time, in seconds, with the texts the call buttons and CO lines show: the time
// elapsed since it, its minute and second, and its date in one of three national orders.

#include <QString>

#include <cstdint>

class CTimeStamp {
public:
    // The owner sets the time before it reads a text (SetNow or Set).
    void SetNow();
    void Set(int64_t secondsSinceEpoch) { time_ = secondsSinceEpoch; }
    int64_t Time() const { return time_; }

    // The time from the stamp to now plus one second as "MM:SS"; the minutes are those within
    // the hour, so the text wraps after 59:59. A stamp in the future reads 00:00.
    QString ElapsedText() const;
    QString ElapsedText(int64_t nowSeconds) const;
    // The stamp's local minute and second, "MM:SS".
    QString ClockText() const;
    // The stamp's local date without leading zeros: order 0 day/month/year, 1 month/day/year,
    // 2 year/month/day; any other order gives the empty text.
    QString DateText(int order) const;

private:
    int64_t time_ = 0;
};
