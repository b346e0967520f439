#pragma once
// The station window's and the station group window's panes, and what the windows need of the main
// frame: the session, the window modes, the button order of the profile, and the windows around it
// found in the frame's registries.

#include "features/gui/adminpassworddlg.h"
#include "stations/dialcomposer.h"
#include "stations/gui/stationwindowhost.h"

class CDocTemplate;
class CPhoneBookDoc;
class CMainFrame;
class QWidget;

class CStationWindowServices : public IStationWindowHost {
public:
    explicit CStationWindowServices(CMainFrame& frame) : frame_(frame) {}

    CSession& Session() override;
    CSTADoc& Stations() override;
    CFrameSettings& Settings() override;
    int OrderByName() const override;
    void SetOrderByName(int byName) override;
    void SetDialText(const QString& number) override;
    int ConfMode() const override;
    void SetConfMode(int mode) override;
    QString GroupTitle() const override;
    IPickListHost& PickListHost() override;
    bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) override;
    void EditInPhoneBook(const QString& number) override;
    IAdminPasswordPrompt& AdminPrompt() override { return prompt_; }
    const IDialCodes& DialCodes() override { return dialCodes_; }
    void OpenMailTo(const QUrl& url) override;

private:
    // The phone book document's codes; none while it has no document.
    class PhoneBookCodes : public IDialCodes {
    public:
        explicit PhoneBookCodes(CMainFrame& frame) : frame_(frame) {}
        bool IsNationEntry(const QString& text) const override;
        bool IsCountryCode(const QString& text) const override;
        bool IsAreaCode(const QString& text) const override;

    private:
        const CPhoneBookDoc* Book() const;
        CMainFrame& frame_;
    };

    CMainFrame& frame_;
    CAdminPasswordPrompt prompt_;
    PhoneBookCodes dialCodes_{frame_};
};

QWidget* createStationPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
QWidget* createStationGroupPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);

// The station selection dialog (menu command 32925) and the station group setting dialog, run
// modally; after the group setting the station windows follow the phone book's groups.
void RunStationSelectionDialog(CMainFrame& frame);
// The group setting dialog; afterwards the phone-book list reads the changed departments and,
// while logged on, the station windows follow.
void RunStationGroupSettingDialog(CMainFrame& frame);
// While logged on: the stations read their names and departments from the phone book again,
// and the station window and the group strip show them.
void RefreshStationWindows(CMainFrame& frame);
