#pragma once
// The option dialog without its widgets: the values of its two pages as loaded from the frame
// settings, the checks of what the operator entered, and the apply sequence that stores them,
// shows the change in the windows and saves the profile. The windows and files it touches are
// reached through IOptionHost, so the sequence runs against a settings fixture as well.
//
// Display page: how the console's windows look, and the language. Connection page: the network
// adapter, the PBX system type, the PBX address (with the last five used), the port, the
// console number, the eight-digit identifier, the SMS relay's role and outlet, the start-up
// flags, the forward number and the company name.

#include "common/framesettings.h"
#include "common/netadapters.h"
#include "common/settingkeys.h"
#include "messaging/smsconfig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace options {

// ---- addresses ----

inline constexpr uint32_t kInvalidAddress = 0xFFFFFFFF;
// Exactly four decimal numbers of one to three digits, each at most 255, separated by single
// dots; the first number in the high byte. kInvalidAddress for anything else.
uint32_t ParseIPAddress(const QString& text);
// The address as text ("10.0.0.1").
QString AddressText(uint32_t address);

// The lists of the last used addresses hold this many.
inline constexpr int kMruSize = 5;
// A valid, trimmed text goes to the top: an equal entry (with case) moves up, a new one is
// inserted and the oldest falls out past kMruSize.
void UpdateMru(QStringList& list, const QString& text);
// The five profile copies of a list: entry n, or empty.
std::array<QString, 5> MruCopies(const QStringList& list);
// The non-empty copies, in order.
QStringList MruList(const std::array<QString, 5>& copies);

// ---- system types ----

inline constexpr uint16_t kNotSelected = 255;
inline constexpr char kNotSelectedText[] = "NOT SELECTED";
// The list's entries: the partner's models for the partner user type, else the maker's, then
// "NOT SELECTED".
QStringList SystemTypeEntries(bool partner);
// The code of an entry's text (either table, with case); kNotSelected for any other text.
uint16_t SystemTypeCode(const QString& text);
// The entry selected for a stored code when the dialog opens; -1 when none.
int SystemTypeIndex(const QStringList& entries, uint16_t code);
// The eight-digit box shows for the maker's "Quvex" models but the "ZQ" ones.
bool ShowsEightDigit(const QString& entryText);
// The tool-bar choice is offered on the display page: when the dialog opens only for family 3,
// after a page switch for every family but 1 and 2.
bool ToolbarGroupAtOpening(uint16_t systemType);
bool ToolbarGroupAfterSwitch(uint16_t systemType);

// ---- the display page ----

// Radio group values: the index of the checked button, -1 for none.
struct DisplayChoices {
    int station = -1;     // "ListIcon" 32, 31, 30
    int windowSize = -1;  // "StaSize" 0, 1, 2
    int stationView = -1; // "IsViewGroupOrSelectStn" 100, 101
    int nameView = -1;    // "NameViewType" 110, 111
    int park = -1;        // "Park" 40, 41
    int keypad = -1;      // "DlgOrInform" 20, 21
    int toolbar = -1;     // "IsViewWakeupOrRecorder" 90, 91
    int language = -1;    // "LangMode" 1, 2
    bool operator==(const DisplayChoices&) const = default;
};
DisplayChoices LoadDisplay(const CFrameSettings& s, int langMode);
// The seven window modes of the page into the settings.
void StoreDisplay(const DisplayChoices& d, CFrameSettings& s);
int LanguageModeOf(const DisplayChoices& d);

// ---- the connection page ----

// Send-type list entries: the agent library (0), modem or shared folder (1), not used (2).
inline constexpr std::array<const char*, 3> kSendTypeKeys{
    "#:dlg_option_type_cdma_dll", "#:dlg_option_type_gsm_file", "#:dlg_option_type_not_used"};

struct ConnectionValues {
    QStringList adapters;     // the adapter list's entries
    int adapterIndex = -1;    // selected adapter, -1 none
    QString adapterAddress;   // shown only
    QStringList systemTypes;  // the system type list's entries
    int systemTypeIndex = -1; // selected entry, -1 none
    QStringList pbxAddresses; // the address list's entries
    QString pbxAddressText;   // the address list's edit text
    QString portText;
    QString consoleNumber;
    int eightDigit = 0;
    QString forwardNumber;
    QString companyName;
    int smsMaster = 0; // the master and client boxes (a pair)
    int smsClient = 0;
    int sendTypeIndex = -1;
    CSmsComPortConfig comPort;
    CSmsFolderConfig folders;
    QStringList smsMasterAddresses;
    QString smsMasterText;
    int startWithWindows = 0;
    int autoLogon = 0;

    QString SelectedAdapter() const;
    QString SelectedSystemType() const;
};

// The page as it opens: `configuredAdapter` from the program's INI file, `adapterTable` the
// machine's adapters, `partner` for the partner user type.
ConnectionValues LoadConnection(const CFrameSettings& s, const QString& configuredAdapter,
                                const std::vector<NetAdapter>& adapterTable, bool partner);

// ---- the apply sequence ----

// What the apply reaches outside the settings.
class IOptionHost {
public:
    virtual ~IOptionHost() = default;
    // The session.
    virtual bool IsLoggedOn() const = 0;
    virtual QString SessionNumber() const = 0;
    virtual bool StationExists(const QString& number) const = 0;
    // Files and the profile.
    virtual QString ConfiguredAdapter() const = 0;
    virtual void WriteConfiguredAdapter(const QString& description) = 0;
    virtual void SetAutoStart(bool on) = 0;
    virtual void WriteFlag(const keys::IntKey& key, int value) = 0;
    virtual int LangMode() const = 0;
    virtual void SetLangMode(int mode) = 0;
    virtual void SaveSettings() = 0;
    // A warning box, its text translated already.
    virtual void Warn(const QString& text) = 0;
    // Windows.
    virtual void PostSpeedReload() = 0;
    virtual void SetTitle(const QString& consoleNumber) = 0;
    virtual bool SetNameOrder(int langMode) = 0; // true when the order changed
    virtual void ApplyNameOrder() = 0;
    virtual void RebuildToolup() = 0;
    virtual void ShowWindows(unsigned mask) = 0;
    virtual void ShowKeypad(bool show) = 0;
    // The keypad pop-up drawn again in the new language, when it is open.
    virtual void RedrawKeypad() = 0;
    virtual void PostSettingsChanged() = 0;
    virtual void ShowSelectedStations() = 0;
    virtual void RecalcChildLayout() = 0;
    virtual void RebuildMenuButtons() = 0;
};

// The dialog's own share of the apply.
class IOptionDialogSide {
public:
    virtual ~IOptionDialogSide() = default;
    // The Apply, OK, Cancel and SMS settings buttons' texts.
    virtual void TranslateButtons() = 0;
    // Every caption again (the adapter labels kept), the send-type list again, and a repaint.
    virtual void TranslateAll() = 0;
};

// The connection page's steps into the settings; false when the PBX address, the port, the
// forward number or the SMS master address was refused. The address lists are updated in `v`.
bool ApplyConnection(ConnectionValues& v, CFrameSettings& s, IOptionHost& host);
// The whole sequence after the controls were read: true when every value was accepted, false
// when the PBX address, the port, the forward number or the SMS master address was refused (OK
// then keeps the dialog open, so what was typed is not lost).
bool ApplySettings(const DisplayChoices& d, ConnectionValues& v, CFrameSettings& s,
                   IOptionHost& host, IOptionDialogSide* dialog);

// Window masks of the apply.
inline constexpr unsigned kMaskPark = 0x010;
inline constexpr unsigned kMaskInform = 0x008;
inline constexpr unsigned kMaskAll = 0xFFF;
inline constexpr unsigned kMaskLowerPanes = 0x3C0;

} // namespace options
