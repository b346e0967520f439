#include "features/wakeup.h"

#include "pbxlink/linkcontext.h"
#include "pbxlink/msgpacket.h"
#include "stations/stadoc.h"

#include <algorithm>

namespace wakeup {

namespace {
constexpr uint8_t kWriteOp = 0x10;
constexpr uint8_t kWriteMode = 2;
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kInvalidStatus = 1;
} // namespace

int To24Hour(int hour, int amPm) {
    if (amPm == kAm && hour == 12)
        return 0;
    if (amPm == kPm && hour >= 1 && hour <= 11)
        return hour + 12;
    return hour;
}

QString StationOf(const QString& entry) {
    return entry.section(QLatin1Char(' '), 0, 0);
}

QString EntryOf(const QString& number, const QString& name) {
    return number + QStringLiteral(" /") + name.trimmed();
}

Plan Prepare(const Input& input, const CSTADoc& doc) {
    Plan plan;
    if (input.entries.isEmpty()) {
        plan.refusalKey = QStringLiteral("#:warning_select_member");
        return plan;
    }
    if (input.alarmType == kNoAlarmType) {
        plan.refusalKey = QStringLiteral("#:warning_select_alarmtype");
        return plan;
    }
    if (input.amPm == kNoAmPm && input.alarmType != kRemove) {
        plan.refusalKey = QStringLiteral("#:warning_select_ampm");
        return plan;
    }
    for (const QString& entry : input.entries) {
        const QString number = StationOf(entry);
        const uint16_t port = doc.GetPortByNumber(number);
        if (port == kNoPort || doc.GetStationStatus(port) == kInvalidStatus)
            plan.invalid.append(number);
        else if (std::find(plan.ports.begin(), plan.ports.end(), port) == plan.ports.end())
            plan.ports.push_back(port);
    }
    if (input.hour < 1 || input.hour > 12 || input.minute < 0 || input.minute > 59) {
        plan.refusalKey = QStringLiteral("#:warning_enter_valide_value");
        return plan;
    }
    plan.hour24 = To24Hour(input.hour, input.amPm);
    if (plan.ports.size() > kMaxStations)
        plan.refusalKey = QStringLiteral("#:warning_max_range");
    return plan;
}

int Send(IRequestContext& requests, const Plan& plan, const Input& input) {
    if (!plan.refusalKey.isEmpty() || plan.ports.empty())
        return 0;
    std::vector<uint16_t> list = plan.ports;
    list.push_back(uint16_t(input.alarmType));
    list.push_back(uint16_t(plan.hour24));
    list.push_back(uint16_t(input.minute));
    return CMsgPacket(requests).ReqStnWakeUpWrite(requests.OwnNumber(), kWriteOp, kWriteMode,
                                                  uint16_t(plan.ports.size()), list);
}

} // namespace wakeup
