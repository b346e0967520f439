#include "session/hotdeskpassword.h"

#include "common/shared.h"
#include "pbxlink/msgpacket.h"

namespace {
bool IsQuvexFamily(uint16_t systemType) {
    const int family = SystemFamilyOf(systemType);
    return family == 1 || family == 2;
}
} // namespace

int HotDeskPasswordLimit(uint16_t systemType, const QString& console) {
    return IsQuvexFamily(systemType) ? int(console.size()) + 12 : 11;
}

HotDeskSubmit SubmitHotDeskPassword(IRequestContext& context, const QString& console,
                                    const QString& typed) {
    const QString password = typed.trimmed();
    if (password.isEmpty())
        return HotDeskSubmit::Empty;
    if (IsQuvexFamily(context.SystemType())) {
        CMsgPacket(context).ReqHotDeskPassword(console, password + "/");
        return HotDeskSubmit::Sent;
    }
    if (password.size() < 3)
        return HotDeskSubmit::TooShort;
    CMsgPacket(context).ReqLogOnEx(2, console, password + "E");
    return HotDeskSubmit::Sent;
}
