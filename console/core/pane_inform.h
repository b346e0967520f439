#pragma once
// The call information pane and what its window, the dial keypad pop-up, the CO line window and
// the MDN pick list need of the main frame: the session, the window modes, the phone book, the
// pane's place, and the windows around them found in the frame's registries.

#include "calls/gui/colinestatedlg.h"
#include "calls/gui/informhost.h"
#include "calls/gui/picklistdlg.h"
#include "directory/phonebookdoc.h"

class CDocTemplate;
class CMainFrame;
class QWidget;

class CCallInfoServices : public IInformHost, public ICOLineWindowHost, public IPickListHost {
public:
    explicit CCallInfoServices(CMainFrame& frame);

    // ---- IInformHost ----
    IRequestContext& RequestContext() override;
    CSTADoc& Stations() override;
    uint8_t MyStatus() const override;
    CFrameSettings& Settings() override;
    IDirectoryHost& Directory() override;
    QString DialForm(const QString& stored) override;
    QRect InformPane() const override;
    QRect InformPaneOnScreen() const override;
    int FlashKeypadPopup(QChar ch) override;
    void CloseKeypadPopup() override;
    void KeypadCommand() override;
    int ConfMode() const override;
    void SetConfMode(int mode) override;
    int FindParkEntry(const QString& number) override;
    void PickUpParkEntry(int command) override;
    void SelectStation(const QString& number) override;
    void SelectContact(const ContactInfo& contact) override;
    QString ShowScheduleText(const QString& memo) override;
    void ShowStationDetailText(const QString& text) override;

    // ---- ICOLineWindowHost ----
    CCOClassManager& COLines() override;
    void OnCOLineWindowHidden() override;

    // ---- IPickListHost ----
    void SetDialText(const QString& text) override;

private:
    CMainFrame& frame_;
};

QWidget* createInformPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
