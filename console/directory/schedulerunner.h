#pragma once
// The schedule window's timers: 3 s after the window is made it opens the contact store once
// when "Outlook Auto Start" is on (the main window's title says so meanwhile), and every
// "Schedule Auto Time" minutes it runs the automatic schedule import while "Schedule Auto Load"
// is on. An interval of 0 or less means the automatic import is off.
//
// GUI thread only (timers on platform/msg).

#include "msg/msg.h"

#include <QString>

class IScheduleRunnerHost {
public:
    virtual ~IScheduleRunnerHost() = default;
    virtual int OutlookAutoStart() const = 0;
    virtual int ScheduleAutoLoad() const = 0;
    virtual int ScheduleAutoTime() const = 0; // minutes
    // The main window's title while the store is opened, and back afterwards.
    virtual void SetBusyTitle() = 0;
    virtual void RestoreTitle() = 0;
    // Opens the contact store (true when it is there).
    virtual bool ConnectStore() = 0;
    // The automatic schedule import (warns itself when no folder is stored).
    virtual void AutoImportSchedule() = 0;
};

class CScheduleRunner : public msg::MessageTarget {
public:
    static constexpr int kStartStoreTimer = 13;
    static constexpr int kAutoImportTimer = 14;
    static constexpr int kStartStoreDelayMs = 3000;

    // Arms the timers the settings ask for.
    explicit CScheduleRunner(IScheduleRunnerHost& host, msg::Clock* clock = nullptr);
    ~CScheduleRunner() override;

    // (Re)starts the automatic import's timer with the interval now set, when the automatic
    // import is on; the customize dialog calls it when the operator confirms.
    void StartAutoScheduleTimer();
    int AutoSchedule() const { return autoSchedule_; }

    void onTimer(int id) override;

private:
    IScheduleRunnerHost& host_;
    int autoSchedule_ = 1;
};
