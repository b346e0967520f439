#pragma once
// What the text in the call information window's dial entry stands for: the dial characters
// and their key codes, the dialable form of a stored phone number, and the dial target a call
// command acts on (a park entry, a network station, a net or hunt code, a station of this PBX
// or an outside number), worked out from the dial text and the contact the window shows.

#include "directory/contactinfo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class CPhoneBookDoc;
class CSTADoc;

// ---- dial characters ----

// Character classes of CheckDialChars.
enum DialCharClass : int {
    kDialKeys = 1,     // 0-9, "#", "*"
    kDialKeysDash = 2, // 0-9, "#", "*", "-"
    kDialDigits = 0    // any other class: 0-9 only
};
// True when every character of the text is of the class (so also for an empty text).
bool CheckDialChars(const QString& text, int charClass);
// The characters of class 1 of a text, in their order.
QString KeepDialChars(const QString& text);
// The console key code of a dial character: "1"-"9" 0x90-0x98, "0" 0x99, "*" 0x9A, "#" 0x9B;
// 0 for any other character.
uint8_t KeyCodeOfDialChar(QChar ch);
// The keypad key of a dial character: "1"-"9" 0-8, "0" 9, "*" 10, "#" 11; -1 for any other.
int KeypadKeyOf(QChar ch);
// The text holds a letter and also a digit, "*", "#" or "-": a number spelled with letters,
// which the console cannot dial.
bool IsComplexDial(const QString& text);

// ---- the shown contact ----

// One of the contact's 17 texts is not empty.
bool HasContactText(const ContactInfo& contact);
// Does the dial text name the contact: one of its name and text fields equals or contains the
// dial text (letter case ignored), or the dial text's digits are the digits of one of its three
// phone numbers.
bool IsShownContactText(const ContactInfo& contact, const QString& dialText);

// ---- dialable form of a stored number ----

// "+C (A) L" as stored, turned into what this console dials: the own country's numbers
// without country code (and without the own area's code), foreign ones behind the
// "International Code". Only the last three words of the stored text count.
QString GetDialForm(const QString& stored, const CPhoneBookDoc& book,
                    const QString& internationalCode);

// ---- the dial target ----

enum class DialTargetKind { Internal, External, NetCode, HuntCode };

struct DialTarget {
    static constexpr uint16_t kNoPort = 0xFFFF;

    int parkCommand = -1; // the park entry the dial text names (its command id), or -1
    bool network = false; // the dial text is a network station's number
    DialTargetKind kind = DialTargetKind::Internal;
    QString code;            // a net code or hunt code without its letter
    QString target;          // T
    QString keys;            // K: the dial characters of T
    uint16_t port = kNoPort; // an internal target's station port
    uint8_t state = 0;       // and its station (or MDN) state
    bool complex = false;    // T is spelled with letters: nothing may be dialled

    bool IsPark() const { return parkCommand >= 0; }
    bool HasPort() const { return kind == DialTargetKind::Internal && port != kNoPort; }
};

// What the classification reads besides the dial text and the shown contact.
struct DialTargetInputs {
    const CSTADoc& stations;
    // "Search First" to "Search Forth": the contact's number a typed name dials.
    std::array<int, 4> searchOrder{};
    // The dialable form of a stored number (GetDialForm with the settings in force).
    std::function<QString(const QString&)> dialForm;
    // The command id of the park entry whose number the dial text is, or -1.
    std::function<int(const QString&)> parkCommand;
};

// The dial target of a (trimmed, non-empty) dial text.
DialTarget ClassifyDialTarget(const QString& dialText, const ContactInfo& shown,
                              const DialTargetInputs& inputs);
