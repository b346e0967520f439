/*
 * Turns a typed hot-desk password into a log-on request. SubmitHotDeskPassword trims and checks
 * the text, then picks both the closing character and the request by system family.
 * HotDeskPasswordLimit uses the same family test, so the edit and the request follow one rule.
 */
#include "session/hotdeskpassword.h"

#include "common/secret.h"
#include "common/shared.h"
#include "pbxlink/requests/msgpacket.h"

namespace {
bool IsQuvexFamily(uint16_t systemType) {
    const int family = SystemFamilyOf(systemType);
    return family == 1 || family == 2;
}
} // namespace

int HotDeskPasswordLimit(uint16_t systemType, const QString& console) {
    // A four-digit console number gives 16 on families 1 and 2.
    return IsQuvexFamily(systemType) ? int(console.size()) + 12 : 11;
}

HotDeskSubmit SubmitHotDeskPassword(IRequestContext& context, const QString& console,
                                    const QString& typed) {
    const QString password = typed.trimmed();
    if (password.isEmpty())
        return HotDeskSubmit::Empty;
    const bool quvex = IsQuvexFamily(context.SystemType());
    if (!quvex && password.size() < 3)
        return HotDeskSubmit::TooShort;
    // The copy that goes out is wiped once sent; the caller wipes what was typed.
    QString sent = password + (quvex ? QStringLiteral("/") : QStringLiteral("E"));
    if (quvex)
        CMsgPacket(context).ReqHotDeskPassword(console, sent);
    else
        CMsgPacket(context).ReqLogOnEx(LogOnKind::Password, console, sent);
    WipeSecret(sent);
    return HotDeskSubmit::Sent;
}
