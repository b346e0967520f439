#pragma once
// The option dialog's apply on the running program: the main frame's session, settings and
// windows, the application's language mode and profile, and the program's INI file.

#include "core/optionmodel.h"

class CMainFrame;

class COptionHost : public options::IOptionHost {
public:
    explicit COptionHost(CMainFrame& frame) : frame_(frame) {}

    bool IsLoggedOn() const override;
    QString SessionNumber() const override;
    bool StationExists(const QString& number) const override;
    QString ConfiguredAdapter() const override;
    void WriteConfiguredAdapter(const QString& description) override;
    void SetAutoStart(bool on) override;
    void WriteFlag(const keys::IntKey& key, int value) override;
    int LangMode() const override;
    void SetLangMode(int mode) override;
    void SaveSettings() override;
    void Warn(const QString& text) override;
    void PostSpeedReload() override;
    void SetTitle(const QString& consoleNumber) override;
    bool SetNameOrder(int langMode) override;
    void ApplyNameOrder() override;
    void RebuildToolup() override;
    void ShowWindows(unsigned mask) override;
    void ShowKeypad(bool show) override;
    void RedrawKeypad() override;
    void PostSettingsChanged() override;
    void ShowSelectedStations() override;
    void RecalcChildLayout() override;
    void RebuildMenuButtons() override;

private:
    CMainFrame& frame_;
};
