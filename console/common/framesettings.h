#pragma once
// The main frame's copies of the user's settings: loaded from the profile at start-up, changed
// by the program and the settings dialogs, written back when the frame closes or a settings
// dialog is confirmed.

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
    int32_t master = 1;
    int32_t sendType = 2; // 0 CDMA agent library, 1 GSM modem or file share, 2 not used
    int32_t comPort = 1;
    int32_t baudRate = 19200;
    int32_t parity = 0;
    int32_t dataBits = 8;
    int32_t stopBits = 1;
    int32_t flow = 0;
    QString inPath;
    QString outPath;
    QString protocolPath;
    QString givenId;
};

struct CFrameSettings {
    CFrameSettings();

    // Display settings (codes of their own decade).
    int32_t park = 41;              // 40 park pane shown, 41 hidden
    int32_t dlgOrInform = 20;       // 20 keypad in the call information window, 21 own pop-up
    int32_t keypad = 11;            // 10 shown, 11 hidden
    int32_t groupInfo = 71;         // 70 hunt-group call tree, 71 SMS controls
    int32_t layoutMode = 60;        // 60 stations, 61 phone book, 62 call log in the main pane
    int32_t staSize = 0;            // 0, 1, 2
    int32_t listIcon = 32;          // 30 station list, 31/32 station buttons
    int32_t phoneRegist = 51;       // carried from load to save
    int32_t coLineView = 81;        // 80 CO line window shown, 81 hidden
    int32_t wakeupOrRecorder = 90;  // 90, 91
    int32_t groupOrSelectStn = 100; // 100 group selector shown, 101 hidden
    int32_t nameViewType = 110;     // 110, 111

    int32_t nameOrder = 1; // 1, or 2 for family name first

    // Column order of each list, display position -> column index.
    std::array<std::vector<int32_t>, 4> columnOrders;

    uint32_t pbxAddress = 0; // first octet in the high byte; 0 = none configured
    int32_t pbxPort = 6000;
    QString consoleNumber;
    std::array<QString, 5> systemIps;
    int32_t hotDesk = 0;

    QString forwardNumber;
    QString companyName = "Company";
    uint16_t systemType = 0xFFFF;

    // SMS settings as stored (edited by the option dialog) and as in force for this run.
    QString smsUrl;
    SmsSettings sms;
    std::array<QString, 5> smsMasterIps;
    SmsSettings smsInForce;
    QString smsMasterIpInForce;

    int32_t startWithWindows = 0;
    int32_t autoLogon = 0;
    int32_t eightDigit = 0;

    QString coAccessCode;
    QString internationalCode;
    QString countryCode;
    QString areaCode;
    std::array<QString, 15> prefixCodes;

    int32_t outlookAutoStart = 0;
    int32_t outlookPopupUse = 0;
    int32_t outlookInCallPopup = 0;
    int32_t outlookOutCallPopup = 0;
    int32_t scheduleAutoLoad = 0;
    int32_t scheduleAutoTime = 15;
    std::array<int32_t, 4> searchOrder{0, 17, 12, 16};
    int32_t charSearchOption = 0;
    int32_t numSearchOption = 0;
    int32_t logviewDisplay = 0;
    int32_t traceSave = 0;

    uint16_t traceMask = 0;
    uint16_t saveTrace = 0;
    uint16_t traceViewVisible = 0;
};
