/*
 * Turns the dialog's input into a finished plan before anything is sent, then sends that plan.
 * Prepare runs the checks in a fixed order and returns at the first refusal, with the later fields
 * still at their defaults. The checks write into the plan as they go: the range check fills in a
 * missing end, and collecting the stations afterwards relies on both ends. Send takes the plan as
 * it is and turns down one that was refused or has no message code.
 */
#include "features/premsg.h"

#include "common/sessionfacts.h"
#include "common/shared.h"
#include "directory/dialtarget.h"
#include "features/stationrange.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"

namespace premsg_detail {

constexpr uint16_t kNoPort = 0xFFFF;
// The station status of a number the PBX does not serve.
constexpr uint8_t kInvalidStatus = 1;

// Indexed by row, so the order has to stay in step with the cases of ParamOf.
constexpr const char* kTextKeys[premsg::kRowCount] = {
    "#:premsg_txt_first", "#:premsg_txt_second", "#:premsg_txt_third",   "#:premsg_txt_fourth",
    "#:premsg_txt_fifth", "#:premsg_txt_sixth",  "#:premsg_txt_seventh", "#:premsg_txt_eighth",
    "#:premsg_txt_ninth", "#:premsg_txt_tenth"};

// Two digits, with a leading zero when needed.
QByteArray TwoDigits(int value) {
    // Pads but does not cut: 7 becomes 07. The callers check their ranges first, so two digits are
    // enough.
    return QByteArray::number(value).rightJustified(2, '0');
}

// A station number as the message-7 parameter wants it.
QByteArray StationBytes(const QString& number, const ISessionFacts& session) {
    // Long identifiers go out as their characters, the others as packed binary words.
    if (IsLongIdSystem(session.SystemType()))
        return number.toLatin1();
    // Packs up to four digits into 16 bits, high byte first. The cast drops whatever lies above
    // them, which is why a longer number has to be split before it gets here.
    const auto word = [](const QString& digits) {
        const auto packed = static_cast<uint16_t>(PackDialDigits(digits));
        QByteArray bytes;
        bytes.append(char(packed >> 8)).append(char(packed & 0xFF));
        return bytes;
    };
    // With an identifier the PBX assigned, numbers run to eight digits: two packed halves.
    if (session.EightDigitMode() && session.AssignedId() != 0)
        return word(number.left(4)) + word(number.mid(4, 4));
    return word(number);
}

// Holds references only, so the session and the station document must outlive it; Prepare keeps
// one for the length of its own call. Its checks return true to go on and false once the plan
// carries a refusal.
class Checker {
public:
    Checker(const ISessionFacts& session, const CSTADoc& doc) : session_(session), doc_(doc) {}

    // A warning box with this text, focus on `field`.
    bool Refuse(premsg::Plan& plan, const char* key, premsg::Field field = premsg::Field::None,
                const char* title = "#:title_warning") const {
        // The result is false in every case, so a check can refuse and leave in one return
        // statement.
        plan.titleKey = QString::fromLatin1(title);
        plan.refusalKey = QString::fromLatin1(key);
        plan.focus = field;
        return false;
    }

    // The range's ends: both known, neither the console itself, in order, the first one valid.
    bool CheckRange(premsg::Plan& plan, const premsg::Facts& facts) const {
        using premsg::Field;
        if (plan.first.isEmpty() && plan.last.isEmpty())
            return Refuse(plan, "#:warning_set_range", Field::First);
        // One end alone names that station; a refusal then points at the edit that holds it.
        const Field firstField = plan.first.isEmpty() ? Field::Last : Field::First;
        // The mirror of the line above: with only the first edit filled in, both fields point at
        // First. Both have to be worked out before the copies below, which make the two ends look
        // typed.
        const Field lastField = plan.last.isEmpty() ? Field::First : Field::Last;
        if (plan.first.isEmpty())
            plan.first = plan.last;
        // Only one of the two copies can take effect, as two empty ends were refused above.
        if (plan.last.isEmpty())
            plan.last = plan.first;
        const uint16_t firstPort = doc_.GetPortByNumber(plan.first);
        const uint16_t lastPort = doc_.GetPortByNumber(plan.last);
        if (firstPort == kNoPort)
            return Refuse(plan, kBadRange, firstField, "#:title_error");
        if (lastPort == kNoPort)
            return Refuse(plan, kBadRange, lastField, "#:title_error");
        const bool longId = IsLongIdSystem(session_.SystemType());
        // The own-port and status checks apply to short identifiers only. The focus goes to the
        // first end, whichever of the two matched.
        if (!longId && (firstPort == facts.myId || lastPort == facts.myId))
            return Refuse(plan, "#:error_msg_qvn_cannot_set_preselmsg", firstField,
                          "#:title_error");
        // Runs after both lookups, so an unknown number is reported on its own edit and only a
        // fault of the range as a whole lands here.
        if (stationrange::Validate(plan.first, plan.last) != stationrange::Check::Ok)
            return Refuse(plan, kBadRange, firstField, "#:title_error");
        if (!longId && doc_.GetStationStatus(firstPort) == kInvalidStatus) {
            // Set apart from Refuse, which does not touch the prefix; this is the one refusal that
            // names the station in front of its text.
            plan.refusalPrefix = QStringLiteral("[ ") + plan.first + QStringLiteral(" ]");
            return Refuse(plan, "#:warning_exist_invalid_stn", firstField);
        }
        return true;
    }

    bool CheckParameter(premsg::Plan& plan, const premsg::Input& in) const {
        using premsg::Field;
        switch (premsg::ParamOf(in.row)) {
        case premsg::Param::Time:
            if (in.hour < 0 || in.hour > 23 || in.minute < 0 || in.minute > 59)
                return Refuse(plan, "#:warning_enter_valide_value");
            // Hour 9 and minute 5 become 0905, four characters without a separator.
            plan.parameter = TwoDigits(in.hour) + TwoDigits(in.minute);
            return true;
        case premsg::Param::Date:
            if (in.month < 1 || in.month > 12 || in.day < 1 || in.day > 31)
                return Refuse(plan, "#:warning_enter_valide_value");
            // Day first: the reverse of the fields' month/day order.
            plan.parameter = TwoDigits(in.day) + TwoDigits(in.month);
            return true;
        case premsg::Param::Phone:
            if (in.phone.isEmpty())
                return Refuse(plan, "#:warning_set_data", Field::Phone);
            // Comparing with the filtered copy refuses a number that holds any other character,
            // instead of dropping that character and dialling something the operator did not type.
            if (KeepDialChars(in.phone) != in.phone)
                return Refuse(plan, "#:warning_enter_valide_value", Field::Phone);
            plan.parameter = in.phone.toLatin1();
            return true;
        case premsg::Param::Station: {
            const QString number = in.station.trimmed();
            // An empty text is given the no-port value directly, so one test below covers empty
            // and unknown numbers alike.
            const uint16_t port = number.isEmpty() ? kNoPort : doc_.GetPortByNumber(number);
            if (port == kNoPort || doc_.IsNetworkStation(port))
                return Refuse(plan, "#:warning_enter_valide_value", Field::Station);
            plan.parameter = StationBytes(number, session_);
            return true;
        }
        case premsg::Param::None:
            return true;
        }
        return true;
    }

    static constexpr const char* kBadRange = "#:error_msg_select_valid_stn_range";

private:
    const ISessionFacts& session_;
    const CSTADoc& doc_;
};

} // namespace premsg_detail

namespace pd = premsg_detail;

namespace premsg {

// Rows count from 0, one below the number shown: row 5 is message 06. Rows 4, 8 and 9 and the
// remove row need no parameter.
Param ParamOf(int row) {
    switch (row) {
    case 0:
    case 2:
    case 7:
        return Param::Time;
    case 1:
    case 3:
        return Param::Date;
    case 5:
        return Param::Phone;
    case 6:
        return Param::Station;
    default:
        return Param::None;
    }
}

QString TextKey(int row, bool longId) {
    // Guards the array access below; the remove row, which is 10, also gets an empty key.
    if (row < 0 || row >= kRowCount)
        return {};
    if (row == 5 && longId)
        return QStringLiteral("#:premsg_txt_zq_sixth");
    return QString::fromLatin1(pd::kTextKeys[row]);
}

QString RowCaption(int mode, int row) {
    // Row 0 reads 01 or 11 and row 9 reads 10 or 20, depending on the mode.
    const int number = row + (mode == kCustomised ? kFirstCustom : 1);
    return QString::number(number).rightJustified(2, u'0');
}

Plan Prepare(const Input& in, const ISessionFacts& session, const CSTADoc& doc,
             const Facts& facts) {
    Plan plan;
    const pd::Checker check(session, doc);
    if (!session.IsLoggedOn()) {
        check.Refuse(plan, "#:warning_not_logon");
        return plan;
    }
    // A forwarded console cannot put messages on stations.
    const uint16_t own = doc.GetPortByNumber(session.OwnNumber());
    // When the console's own number has no port there is no flag to look at, and the apply goes
    // on.
    if (own != pd::kNoPort && doc.GetStatusFlag(own) != 0) {
        check.Refuse(plan, "#:warning_qvn_fwdstate");
        return plan;
    }
    plan.first = in.first.trimmed();
    plan.last = in.last.trimmed();
    if (!check.CheckRange(plan, facts))
        return plan;
    // From here on the row is 0 to 10. With the remove row ruled out it is 0 to 9, which the index
    // into the ten custom texts below depends on.
    if (in.row < 0 || in.row > kRemoveRow) {
        check.Refuse(plan, "#:warning_no_choice");
        return plan;
    }
    const bool remove = in.row == kRemoveRow;
    // A removal skips the parameter and custom text checks, since it sends neither.
    if (in.mode == kPreselected) {
        if (!remove && !check.CheckParameter(plan, in))
            return plan;
    } else if (!remove && facts.customTexts[size_t(in.row)].isEmpty()) {
        check.Refuse(plan, "#:warning_no_cust_msg");
        return plan;
    }
    const std::vector<uint16_t> ports = stationrange::CollectPorts(doc, plan.first, plan.last);
    // The limit counts network stations as well, because they are only left out of the detail list
    // afterwards.
    if (ports.size() > kMaxStations) {
        check.Refuse(plan, "#:warning_max_range");
        return plan;
    }
    for (const uint16_t port : ports)
        if (!doc.IsNetworkStation(port))
            plan.detailPorts.push_back(port);
    // The voice kind needs a fixed message: a custom message or a removal goes out as plain even
    // with the box checked.
    plan.kind = in.mode == kPreselected && in.voice && !remove ? kVoiceKind : kPlainKind;
    // The PBX counts messages from 2: one more than the number shown.
    const int shown = in.row + (in.mode == kCustomised ? kFirstCustom : 1);
    // Fixed rows 0 to 9 give codes 2 to 11 and custom rows 0 to 9 give 12 to 21, so no message
    // meets the remove code 99.
    plan.code = remove ? kRemoveCode : uint8_t(shown + 1);
    return plan;
}

bool Send(IRequestContext& requests, const Plan& plan) {
    // Code 0 marks a plan that was never completed; Prepare gives every accepted plan a code of 2
    // or more.
    if (plan.Refused() || plan.code == 0)
        return false;
    // The parameter's count, its bytes and a closing 0.
    std::vector<uint16_t> list{uint16_t(plan.parameter.size())};
    // The time 0905 gives 4, 48, 57, 48, 53, 0. Going through uint8_t keeps a byte above 127 from
    // being sign-extended into a large 16-bit value.
    for (const char byte : plan.parameter)
        list.push_back(uint8_t(byte));
    list.push_back(0);
    const QString own = requests.OwnNumber();
    if (CMsgPacket(requests).ReqPreselectMsg(own, plan.kind, plan.code, list, plan.first,
                                             plan.last) == 0)
        return false;
    // Asked for only after the message request went out. The results of these requests are not
    // looked at, so true speaks for the message alone.
    for (const uint16_t port : plan.detailPorts)
        CMsgPacket(requests).ReqStnDetailInfo(own, 0, port);
    return true;
}

} // namespace premsg
