/*
 * Converts the frame settings into the indexes and texts of the option dialog's two pages, and
 * carries the operator's choices back. LoadDisplay and LoadConnection fill the page values;
 * ApplySettings stores the display page, switches the language, runs ApplyConnection and then
 * refreshes the windows and saves. A refused text produces a warning and leaves its own setting as
 * it was, while the other fields are still stored, so a false result means partly applied. Steps
 * that compare old with new read the old value before anything overwrites it.
 */
#include "core/optionmodel.h"

#include "common/langtable.h"
#include "common/shared.h"

#include <QRegularExpression>

#include <span>

namespace optionmodel_detail {

// The name is both the text in the list and the key by which SystemTypeCode finds the code again.
struct SystemType {
    const char* name;
    uint16_t code;
};

// The order here is the order in the list, and it matters: the name for code 81 is a prefix of the
// name for code 96, and FindPrefix takes its first match. If 96 came before 81, a stored 81 would
// open with the entry of 96 selected.
constexpr SystemType kMakerTypes[] = {
    {"NRV-300 OFFICE", 16},       {"NRV-300 HOTEL", 17},     {"NRV-100 OFFICE", 32},
    {"NRV-100 HOTEL", 33},        {"NRV-300E OFFICE", 48},   {"NRV-300E HOTEL", 49},
    {"Quvex-100 OFFICE", 65},     {"Quvex-300 OFFICE", 64},  {"Quvex-600 OFFICE", 84},
    {"Quvex-50A OFFICE", 85},     {"Quvex-50B OFFICE", 86},  {"NRV-20 OFFICE", 80},
    {"NRV-20 HOTEL", 83},         {"TAMSA SOHO", 81},        {"NRV-60 OFFICE", 82},
    {"TAMSA SOHO IP", 96},        {"Quvex-1200 OFFICE", 97}, {"Quvex-1200 HOTEL", 105},
    {"Quvex-50A HOTEL", 98},      {"Quvex-50B HOTEL", 99},   {"Quvex-100 HOTEL", 100},
    {"Quvex-300 HOTEL", 101},     {"Quvex-600 HOTEL", 102},  {"Quvex-ZQ 300 OFFICE", 103},
    {"Quvex-ZQ 100 OFFICE", 104},
};

// These five codes also occur in the maker's table under other names, so a code alone does not
// tell which list it was chosen from.
constexpr SystemType kPartnerTypes[] = {
    {"VORLANIX-100 OFFICE", 65}, {"VORLANIX-300 OFFICE", 64}, {"VORLANIX-600 OFFICE", 84},
    {"WBQ IP 100", 104},         {"WBQ IP 300", 103},
};

const char* NameIn(std::span<const SystemType> table, uint16_t code) {
    for (const SystemType& t : table)
        if (t.code == code)
            return t.name;
    return nullptr;
}

// The list's search: the first entry that begins with `name` (case ignored), starting after the
// first entry and wrapping round to it.
int FindPrefix(const QStringList& entries, const QString& name) {
    // With three entries the visiting order is 1, 2, 0. An empty list skips the loop and gives -1,
    // so the modulo never divides by zero.
    const int n = int(entries.size());
    for (int i = 1; i <= n; ++i) {
        const int at = i % n;
        if (entries[at].startsWith(name, Qt::CaseInsensitive))
            return at;
    }
    return -1;
}

// The position in each array is the button index in DisplayChoices, so reordering the values would
// change what a button stores.
constexpr int kListIcon[] = {32, 31, 30};
constexpr int kStaSize[] = {0, 1, 2};

// A three-button group: index 0, 1 or anything else; a two-button group: 0 or anything else.
int ThreeWay(int index, const int (&values)[3]) {
    // An unset group (-1) lands on the last value: station -1 stores list icon 30.
    return index == 0 ? values[0] : index == 1 ? values[1] : values[2];
}
int TwoWay(int index, int first, int second) {
    return index == 0 ? first : second;
}

QString AddressWarning(const QString& entered) {
    // Both texts go in with one arg call, so a "%2" typed by the operator is shown as typed and
    // not filled with the message.
    return QStringLiteral("[%1] %2").arg(entered, TranslateKey("#:warning_invalid_ip_add"));
}

} // namespace optionmodel_detail

using namespace optionmodel_detail;

namespace options {

uint32_t ParseIPAddress(const QString& text) {
    // Built once and reused. At most three digits per part also keeps toInt below from
    // overflowing.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return kInvalidAddress;
    uint32_t address = 0;
    for (int i = 1; i <= 4; ++i) {
        const int part = m.captured(i).toInt();
        if (part > 255)
            return kInvalidAddress;
        address = address << 8 | uint32_t(part);
    }
    return address;
}

QString AddressText(uint32_t a) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

void UpdateMru(QStringList& list, const QString& text) {
    // Moving an entry keeps the length, so only the insertion below has to trim. With A B C D E,
    // using D gives D A B C E, and using F gives F A B C D.
    if (const qsizetype at = list.indexOf(text); at >= 0) {
        list.removeAt(at);
        list.prepend(text);
        return;
    }
    list.prepend(text);
    if (list.size() > kMruSize)
        list.removeLast();
}

std::array<QString, 5> MruCopies(const QStringList& list) {
    std::array<QString, 5> copies;
    for (size_t i = 0; i < copies.size() && i < size_t(list.size()); ++i)
        copies[i] = list[qsizetype(i)];
    return copies;
}

// Gaps close up: copies A, empty, B become the list A, B.
QStringList MruList(const std::array<QString, 5>& copies) {
    QStringList list;
    for (const QString& c : copies)
        if (!c.isEmpty())
            list << c;
    return list;
}

QStringList SystemTypeEntries(bool partner) {
    QStringList entries;
    if (partner)
        for (const SystemType& t : kPartnerTypes)
            entries << QString::fromLatin1(t.name);
    else
        for (const SystemType& t : kMakerTypes)
            entries << QString::fromLatin1(t.name);
    entries << QString::fromLatin1(kNotSelectedText);
    return entries;
}

// Needs the whole text to match, unlike FindPrefix. An empty text, which is what
// SelectedSystemType gives without a selection, yields kNotSelected.
uint16_t SystemTypeCode(const QString& text) {
    for (const auto& table :
         {std::span<const SystemType>(kMakerTypes), std::span<const SystemType>(kPartnerTypes)})
        for (const SystemType& t : table)
            if (text == QLatin1String(t.name))
                return t.code;
    return kNotSelected;
}

int SystemTypeIndex(const QStringList& entries, uint16_t code) {
    if (entries.isEmpty())
        return -1;
    const char* partner = NameIn(kPartnerTypes, code);
    const char* maker = NameIn(kMakerTypes, code);
    // A code in neither table, 255 included, selects the "NOT SELECTED" entry. A known code whose
    // name is not in this list gives -1 instead, such as 16 with the partner's entries.
    if (!partner && !maker)
        return FindPrefix(entries, QString::fromLatin1(kNotSelectedText));
    // For the shared codes the partner's name is tried first and is simply not found in the
    // maker's list. Code 65 then falls through to the maker's name, at index 6.
    if (partner)
        if (const int at = FindPrefix(entries, QString::fromLatin1(partner)); at >= 0)
            return at;
    return maker ? FindPrefix(entries, QString::fromLatin1(maker)) : -1;
}

bool ShowsEightDigit(const QString& entryText) {
    return entryText.contains(QLatin1String("Quvex")) && !entryText.contains(QLatin1String("ZQ"));
}

bool ToolbarGroupAtOpening(uint16_t systemType) {
    return SystemFamilyOf(systemType) == 3;
}

bool ToolbarGroupAfterSwitch(uint16_t systemType) {
    const int family = SystemFamilyOf(systemType);
    return family != 1 && family != 2;
}

// Each group gets a valid index even for an unknown stored value: list icon 7 loads as station 2,
// and the next StoreDisplay turns it into 30. The window size falls back to its first button, the
// other groups to their last.
DisplayChoices LoadDisplay(const CFrameSettings& s, int langMode) {
    DisplayChoices d;
    d.station = s.listIcon == 32 ? 0 : s.listIcon == 31 ? 1 : 2;
    d.windowSize = s.staSize == 1 ? 1 : s.staSize == 2 ? 2 : 0;
    d.stationView = s.groupOrSelectStn == 100 ? 0 : 1;
    d.nameView = s.nameViewType == 110 ? 0 : 1;
    d.park = s.park == 40 ? 0 : 1;
    d.keypad = s.dlgOrInform == 20 ? 0 : 1;
    d.toolbar = s.wakeupOrRecorder == 90 ? 0 : 1;
    d.language = langMode == 1 ? 0 : 1;
    return d;
}

void StoreDisplay(const DisplayChoices& d, CFrameSettings& s) {
    s.listIcon = ThreeWay(d.station, kListIcon);
    s.staSize = ThreeWay(d.windowSize, kStaSize);
    s.groupOrSelectStn = TwoWay(d.stationView, 100, 101);
    s.nameViewType = TwoWay(d.nameView, 110, 111);
    s.park = TwoWay(d.park, 40, 41);
    s.dlgOrInform = TwoWay(d.keypad, 20, 21);
    s.wakeupOrRecorder = TwoWay(d.toolbar, 90, 91);
}

// The language is not part of CFrameSettings, so StoreDisplay leaves it out and ApplySettings
// passes this mode to the host. An unset group gives 2.
int LanguageModeOf(const DisplayChoices& d) {
    return TwoWay(d.language, 1, 2);
}

// An index outside the list counts as no selection; ApplyConnection then leaves the configured
// adapter alone.
QString ConnectionValues::SelectedAdapter() const {
    return adapterIndex >= 0 && adapterIndex < adapters.size() ? adapters[adapterIndex] : QString();
}

QString ConnectionValues::SelectedSystemType() const {
    return systemTypeIndex >= 0 && systemTypeIndex < systemTypes.size()
               ? systemTypes[systemTypeIndex]
               : QString();
}

ConnectionValues LoadConnection(const CFrameSettings& s, const QString& configuredAdapter,
                                const std::vector<NetAdapter>& adapterTable, bool partner) {
    ConnectionValues v;
    for (const NetAdapter& a : adapterTable)
        v.adapters << a.description;
    if (!configuredAdapter.isEmpty()) {
        // The index fits both lists because the descriptions were added in table order. Without a
        // match the index stays -1 and the address empty.
        for (size_t i = 0; i < adapterTable.size(); ++i) {
            if (adapterTable[i].description.compare(configuredAdapter, Qt::CaseInsensitive) == 0) {
                v.adapterIndex = int(i);
                v.adapterAddress = adapterTable[i].address;
                break;
            }
        }
    }
    v.pbxAddresses = MruList(s.systemIps);
    // The page shows the address in force, also when the last-used list does not hold it (a
    // profile written without the list).
    v.pbxAddressText = s.pbxAddress != 0 ? AddressText(s.pbxAddress) : v.pbxAddresses.value(0);
    v.portText = QString::number(s.pbxPort);
    v.consoleNumber = s.consoleNumber;
    v.smsMaster = s.sms.master == 1 ? 1 : 0;
    // Derived from the master box so that exactly one of the pair is set; ApplyConnection reads
    // only the master.
    v.smsClient = 1 - v.smsMaster;
    v.sendTypeIndex = s.sms.sendType == 0 ? 0 : s.sms.sendType == 1 ? 1 : 2;
    v.comPort = {s.sms.comPort,  s.sms.baudRate, s.sms.parity,
                 s.sms.dataBits, s.sms.stopBits, s.sms.flow};
    v.folders = {s.sms.inPath, s.sms.outPath, s.sms.protocolPath, s.sms.givenId};
    v.smsMasterAddresses = MruList(s.smsMasterIps);
    v.smsMasterText = v.smsMasterAddresses.value(0);
    v.startWithWindows = s.startWithWindows == 1 ? 1 : 0;
    v.autoLogon = s.autoLogon == 1 ? 1 : 0;
    v.forwardNumber = s.forwardNumber;
    v.companyName = s.companyName;
    v.systemTypes = SystemTypeEntries(partner);
    v.systemTypeIndex = SystemTypeIndex(v.systemTypes, s.systemType);
    v.eightDigit = s.eightDigit == 1 ? 1 : 0;
    return v;
}

bool ApplyConnection(ConnectionValues& v, CFrameSettings& s, IOptionHost& host) {
    bool accepted = true;
    // 1. The network adapter, for the link's next opening.
    const QString adapter = v.SelectedAdapter();
    // Read before the write below, otherwise the comparison would find the new adapter and the
    // restart warning would not appear.
    const QString configured = host.ConfiguredAdapter();
    if (!adapter.isEmpty()) {
        host.WriteConfiguredAdapter(adapter);
        // The first adapter ever configured is stored without a warning; only replacing another
        // one asks for a restart.
        if (!configured.isEmpty() && configured != adapter)
            host.Warn(TranslateKey("#:warning_tarvoqvn_start_again"));
    }
    // 2. The system type; the speed-dial table follows a known one.
    const uint16_t type = SystemTypeCode(v.SelectedSystemType());
    if (type != s.systemType) {
        s.systemType = type;
        if (type != kNotSelected)
            host.PostSpeedReload();
    }
    // 3. The PBX address, kept among the last used.
    const QString address = v.pbxAddressText.trimmed();
    // An empty address is no error: the stored one stays and OK may still close the dialog.
    if (!address.isEmpty()) {
        const uint32_t parsed = ParseIPAddress(address);
        if (parsed == kInvalidAddress) {
            host.Warn(AddressWarning(v.pbxAddressText));
            accepted = false;
        } else {
            // The trimmed text goes into the list, so the same address typed with spaces does not
            // take a second place.
            UpdateMru(v.pbxAddresses, address);
            v.pbxAddressText = address;
            s.systemIps = MruCopies(v.pbxAddresses);
            s.pbxAddress = parsed;
        }
    }
    // 4. The port.
    bool portOk = false;
    const uint port = v.portText.trimmed().toUInt(&portOk);
    // Empty or non-numeric text fails through portOk; 0 and 65536 fail the range.
    if (portOk && port >= 1 && port <= 65535) {
        s.pbxPort = int32_t(port);
    } else {
        host.Warn(TranslateKey("#:warning_invalid_port"));
        accepted = false;
    }
    // 5. The console number.
    const QString number = v.consoleNumber.trimmed();
    // An empty number warns and keeps the old one, but does not count as refused.
    if (!number.isEmpty())
        s.consoleNumber = number;
    else
        host.Warn(TranslateKey("#:warning_enter_valide_stn"));
    // 6. The eight-digit identifier, written at once.
    if (v.eightDigit != s.eightDigit) {
        s.eightDigit = v.eightDigit;
        host.WriteFlag(keys::EightDigitUse, v.eightDigit == 1 ? 1 : 0);
    }
    // 7. The caption shows the number the next log-on uses.
    if (!host.IsLoggedOn() && !number.isEmpty())
        host.SetTitle(number);
    // 8. The forward number: while logged on it must be another station of the PBX.
    const QString forward = v.forwardNumber.trimmed();
    bool forwardAccepted = true;
    // An empty forward number passes and clears the setting below. While logged off any text is
    // taken unchecked.
    if (host.IsLoggedOn() && !forward.isEmpty() &&
        (!host.StationExists(forward) || forward == host.SessionNumber())) {
        host.Warn(TranslateKey("#:warning_enter_valid_fwd_stn"));
        forwardAccepted = false;
        accepted = false;
    }
    // 9. Start with the desktop session.
    if (v.startWithWindows != s.startWithWindows) {
        host.SetAutoStart(v.startWithWindows == 1);
        s.startWithWindows = v.startWithWindows;
        host.WriteFlag(keys::StartOnStartWindow, v.startWithWindows == 1 ? 1 : 0);
    }
    // 10. Automatic log-on; then the forward number.
    if (v.autoLogon != s.autoLogon) {
        s.autoLogon = v.autoLogon;
        host.WriteFlag(keys::AutoLogon, v.autoLogon == 1 ? 1 : 0);
    }
    // A refused number leaves the stored one in force.
    if (forwardAccepted)
        s.forwardNumber = forward;
    // 11. The SMS relay: the running relay keeps the settings in force until the next start.
    bool changed = false;
    // Records whether anything differed, so that several changed SMS fields lead to a single
    // warning at the end.
    const auto take = [&changed](auto& copy, const auto& value) {
        if (copy != value) {
            copy = value;
            changed = true;
        }
    };
    take(s.sms.master, v.smsMaster == 1 ? 1 : 0);
    take(s.sms.sendType, v.sendTypeIndex == 0 || v.sendTypeIndex == 1 ? v.sendTypeIndex : 2);
    take(s.sms.comPort, v.comPort.port);
    take(s.sms.baudRate, v.comPort.baudRate);
    take(s.sms.parity, v.comPort.parity);
    take(s.sms.dataBits, v.comPort.dataBits);
    take(s.sms.stopBits, v.comPort.stopBits);
    take(s.sms.flow, v.comPort.flow);
    take(s.sms.inPath, v.folders.inPath);
    take(s.sms.outPath, v.folders.outPath);
    take(s.sms.protocolPath, v.folders.protocolPath);
    take(s.sms.givenId, v.folders.givenId);
    const QString master = v.smsMasterText.trimmed();
    if (!master.isEmpty()) {
        if (ParseIPAddress(master) == kInvalidAddress) {
            host.Warn(AddressWarning(v.smsMasterText));
            accepted = false;
        } else {
            // Copied before the list is rewritten. Only a new top entry counts as a change:
            // entering the current address again does not, picking the third one does.
            const QString first = s.smsMasterIps[0];
            UpdateMru(v.smsMasterAddresses, master);
            v.smsMasterText = master;
            s.smsMasterIps = MruCopies(v.smsMasterAddresses);
            if (s.smsMasterIps[0] != first)
                changed = true;
        }
    }
    if (changed)
        host.Warn(TranslateKey("#:warning_sms_set_change"));
    // 12. The company name.
    s.companyName = v.companyName.isEmpty() ? QStringLiteral("Company") : v.companyName;
    return accepted;
}

bool ApplySettings(const DisplayChoices& d, ConnectionValues& v, CFrameSettings& s,
                   IOptionHost& host, IOptionDialogSide* dialog) {
    // 2. The display page's window modes.
    const int oldKeypad = s.dlgOrInform;
    const int oldPark = s.park;
    // The numbering starts at 2 because reading the controls, the first step, is done by the
    // caller.
    StoreDisplay(d, s);
    // 3. The language, and the name order that follows it.
    const int oldLang = host.LangMode();
    const int lang = LanguageModeOf(d);
    host.SetLangMode(lang);
    const bool nameOrderChanged = host.SetNameOrder(lang);
    // 4. The connection page.
    const bool accepted = ApplyConnection(v, s, host);
    // 5, 6. The dialog's buttons and the upper tool bar.
    if (dialog)
        dialog->TranslateButtons();
    host.RebuildToolup();
    if (lang == oldLang) {
        // 7. What changed shows at once.
        if (s.park != oldPark)
            host.ShowWindows(kMaskPark);
        if (s.dlgOrInform != oldKeypad) {
            // Mode 20 hides the keypad, while 21 shows it only if the settings also have keypad at
            // 10.
            if (s.dlgOrInform == 20)
                host.ShowKeypad(false);
            else if (s.dlgOrInform == 21 && s.keypad == 10)
                host.ShowKeypad(true);
            host.ShowWindows(kMaskInform);
        }
    } else {
        // 8. Every window reads its texts again.
        if (dialog)
            dialog->TranslateAll();
        host.ShowWindows(kMaskAll);
        host.RedrawKeypad();
        host.PostSettingsChanged();
        if (nameOrderChanged)
            host.ApplyNameOrder();
    }
    // 9 - 13.
    host.ShowSelectedStations();
    host.RecalcChildLayout();
    host.ShowWindows(kMaskLowerPanes);
    // Runs even when a value was refused, so the accepted ones reach the profile while the dialog
    // stays open.
    host.SaveSettings();
    host.RebuildMenuButtons();
    return accepted;
}

} // namespace options
