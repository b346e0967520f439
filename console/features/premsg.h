#pragma once
// What the preselected message dialog sends: one of the PBX's ten fixed messages (some with a
// time, a date, a telephone or a station number) or one of the ten custom messages, put on a
// station range or taken off it; then every station of the range is asked for its details so
// the windows show what it now carries.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CSTADoc;
class IRequestContext;
class ISessionFacts;

namespace premsg {

enum Mode : int { kPreselected = 0, kCustomised = 1 };

constexpr int kRowCount = 10;
constexpr int kNoRow = -1;
constexpr int kRemoveRow = 10;
// The first custom message's number (rows show 11 to 20 in the customised mode).
constexpr int kFirstCustom = 11;
// At most this many stations in one range.
constexpr size_t kMaxStations = 100;
constexpr uint8_t kPlainKind = 0x10;
constexpr uint8_t kVoiceKind = 0x20;
// The message code that takes a station's message off.
constexpr uint8_t kRemoveCode = 99;
// The telephone number of message 6: its longest text by system.
constexpr int kPhoneLength = 17;
constexpr int kLongIdPhoneLength = 24;

// The parameter a fixed message carries, by row (0 to 9; the remove row has none).
enum class Param { None, Time, Date, Phone, Station };
Param ParamOf(int row);
// The text key of a fixed message's row; message 6 has its own on the long-identifier systems.
QString TextKey(int row, bool longId);
// The caption of a row selector: "01".."10" or "11".."20".
QString RowCaption(int mode, int row);

struct Input {
    int mode = kPreselected;
    int row = kNoRow;
    int hour = 0;
    int minute = 0;
    int month = 1;
    int day = 1;
    QString phone;
    QString station; // of message 7
    QString first;   // the range's bounds as typed
    QString last;
    bool voice = false; // the voice-announcement box is offered and checked
};

// What the apply needs of the session besides the request context.
struct Facts {
    uint16_t myId = 0;                          // the port the PBX knows the console by
    std::array<QString, kRowCount> customTexts; // messages 11 to 20
};

// The edit a refusal puts the focus on.
enum class Field { None, First, Last, Phone, Station };

struct Plan {
    // A refusal: its box's title and text key, and what goes before the text ("[ 201 ]").
    QString titleKey;
    QString refusalKey;
    QString refusalPrefix;
    Field focus = Field::None;

    uint8_t kind = kPlainKind;
    uint8_t code = 0;
    QByteArray parameter;
    QString first; // the range, each bound filled in from the other when only one was given
    QString last;
    std::vector<uint16_t> detailPorts; // every station of the range that reports its details

    bool Refused() const { return !refusalKey.isEmpty(); }
};

// The checks of an apply, in the order the operator meets them.
Plan Prepare(const Input& input, const ISessionFacts& session, const CSTADoc& doc,
             const Facts& facts);
// The message request of a plan without refusal, then the detail requests; true when the
// message went out.
bool Send(IRequestContext& requests, const Plan& plan);

} // namespace premsg
