#pragma once
// The PBX feature dialogs the menu strip, the tool bars and the PBX's reports open.

#include "msg/msg.h"
#include "pbxlink/replies/replytargets.h"

#include <cstdint>
#include <memory>

class CMainFrame;
class IAlarmPassOn;
class QWidget;

// The wake-up call dialog, run modally.
void OpenWakeUpDialog(CMainFrame& frame);
// The account code dialog (keyboard command 32932); after OK the code goes to the PBX.
void OpenAccountCodeDialog(CMainFrame& frame);
// The station-range cancel dialog, run modally.
void OpenRangeCancelDialog(CMainFrame& frame);
// The preselected message dialog, run modally (pop-up 1 while it is open).
void OpenPreselectMessageDialog(CMainFrame& frame);
// The custom message dialog, run modally; on OK the texts are stored and registered with the
// PBX one after the other.
void OpenCustomMessageDialog(CMainFrame& frame);
// The flexible button dialogs (menu command 32894): the list dialog, registered as pop-up 3
// while it runs; on the long-identifier systems the list of their own (pop-up 11).
void OpenFlexButtonDialog(CMainFrame& frame);
// The date-and-time command: reads the PBX's date and time; its report opens the dialog.
void RequestDateTime(CMainFrame& frame);
// The paging dialog, run modally.
void OpenPagingDialog(CMainFrame& frame);
// The flexible button dialog of the long-identifier systems (103, 104), run modally as pop-up 11.
void OpenZqFlexButtonDialog(CMainFrame& frame);
// The station name dialog, run modally.
void OpenStationNameDialog(CMainFrame& frame);
// The PBX alarm window, made on the first alarm: registered as pop-up 12 until it closes.
QWidget* CreateAlarmDialog(CMainFrame& frame);
// Where the alarm window passes its text on: the SMS window's dialogs.
std::unique_ptr<IAlarmPassOn> MakeAlarmPassOn(CMainFrame& frame);
// The background music command: asks the PBX for its channel; the report opens the dialog.
void OpenMusicDialog(CMainFrame& frame);
// The conference room dialog: the command asks for it (WM_CONFROOM_OPEN to the main frame),
// the frame's handler runs it modally, one at a time (a second request raises the open one).
void OpenConfRoomDialog(CMainFrame& frame);
void RunConfRoomDialog(CMainFrame& frame);
// The prepaid call dialog, run modally (registered as pop-up 7 while it runs).
void OpenPrepaidCallDialog(CMainFrame& frame);
// The voice mailbox greeting dialog on the long-identifier systems (run modally, registered as
// pop-up 13 while it runs); the other systems get the greeting recording keys instead.
void OpenVoiceMailGreeting(CMainFrame& frame);

// Opens the dialogs a PBX report asks for once the report's packet is handled (never inside
// the dispatch), and only one of each at a time: a report that comes while its dialog waits
// or runs opens nothing more.
class CReplyDialogOpener : public msg::MessageTarget {
public:
    explicit CReplyDialogOpener(CMainFrame& frame) : frame_(frame) {}

    // The own-status window, with the ring mode and forward flag the reply handler stored.
    void OpenMyStatusLater();
    // The background music dialog with the channel the PBX reported.
    void OpenMusicLater(uint8_t channel);
    // The date and time dialog, with the PBX's reported date, time, clock and date order.
    void OpenDateTimeLater(const PbxDateTime& when, int hourMode, uint8_t modeByte);

    intptr_t onMessage(const msg::Message& m) override;

private:
    void RunMyStatus();
    void RunMusic();
    void RunDateTime();

    CMainFrame& frame_;
    bool myStatusBusy_ = false;
    bool musicBusy_ = false;
    uint8_t musicChannel_ = 0;
    bool dateTimeBusy_ = false;
    PbxDateTime dateTime_;
    int hourMode_ = 24;
    uint8_t dateOrder_ = 1;
};

// The change-COS and temporary-COS dialogs, run modally.
void OpenChangeCosDialog(CMainFrame& frame);
void OpenTempCosDialog(CMainFrame& frame);
// The authorization code dialog, run modally; pop-up 14 while it runs.
void OpenAuthCodeDialog(CMainFrame& frame);
