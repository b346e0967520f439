#pragma once
// The skinned buttons' host while the program runs: the session facts and window modes they draw
// by, the main window their view requests go to, and the actions of the windows that own calls,
// stations, CO lines and conference rooms. The main frame makes one and installs it for its
// life. Each window's part forwards to that window, found in the frame's registries.

#include "ui/skinbuttonhost.h"

class CMainFrame;

class CSkinButtonHost : public ISkinButtonHost {
public:
    explicit CSkinButtonHost(CMainFrame& frame) : frame_(frame) {}

    // ---- session facts and window modes ----
    QString OwnNumber() const override;
    uint16_t SystemType() const override;
    bool IdentifierMode() const override;
    int ParkMode() const override;
    int DlgOrInform() const override;
    int KeypadMode() const override;
    int ListIcon() const override;
    QString UserType() const override;
    // The first chord of the command in the program's keyboard accelerators.
    QString ShortcutText(int command) const override;

    // ---- windows ----
    msg::MessageTarget* MainWindow() override;

    // ---- stations: the station window ----
    msg::MessageTarget* StationView() override;
    void StationAction(CSTAInfo& station, int keyFlags, QPoint point, CSkinButton& button) override;
    QString StationHint(CSTAInfo& station) override;
    void RequestStationDetail(uint16_t port) override;
    bool LookupStation(const QString& number, QString* email, QString* mobile) override;
    void SelectStation(const QString& station, const QString& email,
                       const QString& mobile) override;

    // ---- calls: the queue window ----
    void SendDroppedNumber(const QString& station, const QString& number, uint16_t co) override;

    // ---- CO lines: the CO line window ----
    uint8_t COState(uint16_t co) override;
    msg::MessageTarget* COLineSubView() override;
    void SelectCOLine(uint16_t co, int menuVariant) override;

    // ---- conference rooms: the conference room dialog ----
    msg::MessageTarget* ConfRoomDialog() override;
    bool SelectConfRoom(const QString& text) override;

private:
    CMainFrame& frame_;
};
