#pragma once
// The customize dialog on the running program: the main frame's settings and session, the
// automatic schedule import's calendar folder (kept in "QVN.INI" and chosen in the store folder
// dialog), the schedule window's automatic load and the administrator password for switching
// the call-log display on.

#include "core/customizemodel.h"

class CMainFrame;

class CCustomizeHost : public customize::ICustomizeHost {
public:
    explicit CCustomizeHost(CMainFrame& frame) : frame_(frame) {}

    QString ReadSchedulePath() const override;
    void WriteSchedulePath(const QString& path) override;
    bool CanBrowseSchedulePath() const override { return true; }
    bool BrowseSchedulePath() override;
    bool IsLoggedOn() const override;
    void StartAutoScheduleTimer(int autoLoad, int minutes) override;
    customize::Gate PassAdminGate() override;
    void Warn(const QString& key) override;
    void SaveSettings() override;

private:
    CMainFrame& frame_;
};

// The customize command of the menu strip (32895): the dialog on the frame's settings, run
// modally.
void RunCustomizeDialog(CMainFrame& frame);
