#pragma once
// What the phone book window (its container, the phone book form and the speed-dial form)
// needs of the main frame and the session. The program's implementation lives with the main
// frame; window tests give a fake.

#include "directory/phonebookdialer.h"
#include "directory/phonebookeditor.h"

#include <QRect>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

struct CFrameSettings;
class CDirectoryService;
class CPhoneBookDoc;
class CSpeedTransfer;
namespace msg {
class MessageTarget;
}

class IPhoneBookWindowHost : public IPhoneBookDialContext, public IPhoneBookStations {
public:
    // Asked by both the dialing and the writing of the phone book.
    bool IsLoggedOn() const override = 0;
    uint16_t PortOfStation(const QString& number) const override = 0;

    // ---- the directory and the settings in force ----
    virtual CDirectoryService& Directory() = 0;
    virtual CPhoneBookDoc& PhoneBookDoc() = 0;
    virtual CFrameSettings& Settings() = 0;
    // Writes every setting to the profile.
    virtual void SaveSettings() = 0;
    // The one-byte model code the PBX reported at log-on.
    virtual uint8_t ModelLetter() const = 0;
    // Takes that code as the configured system type when it names a model other than the
    // configured one (the settings are then saved); true when the type changed.
    virtual bool AdoptPbxModel() = 0;

    // ---- the main frame and its windows ----
    virtual msg::MessageTarget* MainWindow() = 0;
    // Posts to the view of a registry slot; false when it is not open.
    virtual bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool HasView(int view) const = 0;
    // A station's names changed in the phone book: the station document reads them again and
    // the station window selects the station.
    virtual void StationNamesChanged(uint16_t port) = 0;
    // Where the MDN pick list opens (the clicked row's station cell on the screen); set before
    // a double-click is dialed.
    virtual void SetPickListAnchor(const QRect& screenRect) = 0;

    // ---- the attendant cancel ----
    // The station's status byte (1: invalid; 0 for an unknown port).
    virtual uint8_t StationStatus(uint16_t port) const = 0;
    // The administrator password check of the protected commands: true when the command may go
    // on (no lock, or the operator entered the PBX's administrator password).
    virtual bool PassAdminCheck() = 0;

    // Makes or completes the speed-dial tables of the PBX models in the background; `done` is
    // told on this thread with the types whose tables changed.
    virtual void
    StartSpeedProvisioning(std::function<void(const std::vector<uint16_t>& changed)> done) = 0;

    // ---- the speed-bin transfer ----
    virtual CSpeedTransfer& SpeedTransfer() = 0;

    // ---- outside the program ----
    // Opens a checked link (mailto) with the desktop's handler.
    virtual void OpenUrl(const QUrl& url) = 0;
};
