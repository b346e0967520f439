#pragma once
// The main frame's copies of the user's settings: loaded from the profile at start-up, changed
// by the program and the settings dialogs, written back when the frame closes or a settings
// dialog is confirmed. A copy kept in the profile is a row of the settings table
// (common/settingstable.h), which also gives it its default: a new CFrameSettings holds what a
// load of an empty profile gives.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The four lists whose column order is kept.
enum ColumnList : int { kStationList = 0, kPhoneBookList = 1, kSpeedList = 2, kCallLogList = 3 };

// The column count each list has when the program starts.
constexpr std::array<int, 4> kDefaultColumnCounts{10, 15, 5, 16};

// Serial settings and folders of the SMS outlet (the block handed to the SMS relay).
struct SmsSettings {
    int32_t master{};   // 1 this console is the relay master, other values a client
    int32_t sendType{}; // 0 CDMA agent library, 1 GSM modem or file share, 2 not used
    int32_t comPort{};
    int32_t baudRate{};
    int32_t parity{};
    int32_t dataBits{};
    int32_t stopBits{};
    int32_t flow{};
    QString inPath;
    QString outPath;
    QString protocolPath;
    QString givenId;
    // The relay clients a relay server accepts (addresses and networks); empty: this machine.
    QString relayClients;
};

// What the main pane shows (the stored "layout mode" value).
enum LayoutMode : int32_t {
    kLayoutStations = 60,
    kLayoutPhoneBook = 61,
    kLayoutLogBook = 62,
};

struct CFrameSettings {
    // Every copy kept in the profile at its default.
    CFrameSettings();

    // The SMS settings in force for this run: the stored set as loaded at start-up.
    void CopySmsInForce();

    // Display settings (codes of their own decade).
    int32_t park{};             // 40 park pane shown, 41 hidden
    int32_t dlgOrInform{};      // 20 keypad in the call information window, 21 own pop-up
    int32_t keypad{};           // 10 shown, 11 hidden
    int32_t groupInfo{};        // 70 hunt-group call tree, 71 SMS controls
    int32_t layoutMode{};       // a LayoutMode; kept as stored
    int32_t staSize{};          // 0, 1, 2
    int32_t listIcon{};         // 30 station list, 31/32 station buttons
    int32_t phoneRegist{};      // carried from load to save
    int32_t coLineView{};       // 80 CO line window shown, 81 hidden
    int32_t wakeupOrRecorder{}; // 90, 91
    int32_t groupOrSelectStn{}; // 100 group selector shown, 101 hidden
    int32_t nameViewType{};     // 110, 111

    int32_t nameOrder = 1; // 1, or 2 for family name first

    // Column order of each list, display position -> column index.
    std::array<std::vector<int32_t>, 4> columnOrders;

    uint32_t pbxAddress{}; // first octet in the high byte; 0 = none configured
    int32_t pbxPort{};
    QString consoleNumber;
    std::array<QString, 5> systemIps;
    int32_t hotDesk = 0;

    QString forwardNumber;
    QString companyName;
    uint16_t systemType{}; // 0xFFFF: none configured

    // SMS settings as stored (edited by the option dialog) and as in force for this run.
    QString smsUrl;
    SmsSettings sms;
    std::array<QString, 5> smsMasterIps;
    SmsSettings smsInForce;
    QString smsMasterIpInForce;

    int32_t startWithWindows{};
    int32_t autoLogon{};
    int32_t eightDigit{};

    QString coAccessCode;
    QString internationalCode;
    QString countryCode;
    QString areaCode;
    std::array<QString, 15> prefixCodes;

    int32_t outlookAutoStart{};
    int32_t outlookPopupUse{};
    int32_t outlookInCallPopup{};
    int32_t outlookOutCallPopup{};
    int32_t scheduleAutoLoad{};
    int32_t scheduleAutoTime{}; // minutes
    std::array<int32_t, 4> searchOrder{};
    int32_t charSearchOption{};
    int32_t numSearchOption{};
    int32_t logviewDisplay{};
    int32_t traceSave{};
    // The administrator lock of the guarded commands (1 on, 0 off; see session/adminlock.h).
    int32_t adminLock{};

    // The trace dialogs' options, read again whenever the trace view or dialog opens.
    uint16_t traceMask{};
    uint16_t saveTrace{};
    uint16_t traceViewVisible = 0;
};
