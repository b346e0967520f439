/*
 * One timer opens the contact store once; the other is stopped on firing, runs the import and is
 * armed again from the settings the host then reports, so a changed interval takes effect at the
 * next round.
 */
#include "directory/schedulerunner.h"

CScheduleRunner::CScheduleRunner(IScheduleRunnerHost& host, msg::Clock* clock) : host_(host) {
    if (clock)
        setClock(clock);
    if (host_.OutlookAutoStart() == 1)
        setTimer(kStartStoreTimer, kStartStoreDelayMs);
    if (host_.ScheduleAutoLoad() == 1)
        StartAutoScheduleTimer();
}

CScheduleRunner::~CScheduleRunner() {
    autoSchedule_ = 0;
}

void CScheduleRunner::StartAutoScheduleTimer() {
    autoSchedule_ = host_.ScheduleAutoLoad();
    const int minutes = host_.ScheduleAutoTime();
    if (autoSchedule_ != 1 || minutes <= 0) {
        killTimer(kAutoImportTimer);
        return;
    }
    // Minutes beyond what a timer can count wait as long as it can.
    constexpr int kMaxMinutes = 0x7FFFFFFF / 60000;
    // The cap is 35791 minutes: times 60000 that is 2147460000 ms, which fits an int, while 35792
    // minutes would overflow it.
    setTimer(kAutoImportTimer, (minutes < kMaxMinutes ? minutes : kMaxMinutes) * 60000);
}

void CScheduleRunner::onTimer(int id) {
    if (id == kStartStoreTimer) {
        killTimer(kStartStoreTimer);
        host_.SetBusyTitle();
        host_.ConnectStore();
        host_.RestoreTitle();
    } else if (id == kAutoImportTimer) {
        killTimer(kAutoImportTimer);
        autoSchedule_ = host_.ScheduleAutoLoad();
        // With the import switched off meanwhile, the timer stays stopped until
        // StartAutoScheduleTimer is called again.
        if (autoSchedule_ == 1) {
            host_.AutoImportSchedule();
            StartAutoScheduleTimer();
        }
    }
}
