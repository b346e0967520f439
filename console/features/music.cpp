/*
 * Builds the texts of a music channel choice and sends the read or the set to the PBX. The two
 * senders choose their route by different values: the read goes by the system type of the session,
 * the set by the model passed in. A set without the direct request takes two sends, the channel
 * keys and then an end key, and the family decides both.
 */
#include "features/music.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

namespace music {

namespace {

constexpr uint8_t kReadKind = 0;
constexpr uint8_t kSetKind = 0x10;

bool IsLongIdModel(uint8_t model) {
    return model == 103 || model == 104;
}

} // namespace

int ChannelCount(int family, uint8_t model) {
    // The family comes before the model: family 1 gets channels 0 to 10 whatever PBX is connected.
    if (family == 1)
        return 11;
    switch (model) {
    case 16:
    case 17:
    case 48:
    case 49:
        return 13;
    case 103:
        return 12;
    case 104:
        return 11;
    case 32:
    case 33:
        return 10;
    default:
        return 9;
    }
}

QString ChannelText(int channel, const std::function<QString(const QString&)>& translate) {
    QString text =
        QStringLiteral("%1 %2").arg(translate(QStringLiteral("#:dlg_music_channel"))).arg(channel);
    if (channel == 0)
        text += QStringLiteral(" (") + translate(QStringLiteral("#:dlg_music_nomusic")) +
                QLatin1Char(')');
    return text;
}

QString KeyText(int family, int channel) {
    // The channel is padded to two digits: channel 5 gives P7305 on family 1 and T07505 on the
    // others.
    return QStringLiteral("%1%2")
        .arg(family == 1 ? QStringLiteral("P73") : QStringLiteral("T075"))
        .arg(channel, 2, 10, QLatin1Char('0'));
}

bool SendRead(IRequestContext& requests) {
    CMsgPacket packet(requests);
    if (IsLongIdSystem(requests.SystemType()))
        return packet.ReqBgmForZQ(requests.OwnNumber(), kReadKind, 0);
    return packet.ReqBgm(requests.OwnNumber());
}

bool SendChannel(IRequestContext& requests, uint8_t model, int channel) {
    if (IsLongIdModel(model))
        return CMsgPacket(requests).ReqBgmForZQ(requests.OwnNumber(), kSetKind, uint8_t(channel));
    const int family = SystemFamilyOf(requests.SystemType());
    // When the channel keys fail to go out, the end key is not sent either.
    if (!CMsgPacket(requests).ReqMultiPktuEvent(requests.OwnNumber(), KeyText(family, channel)))
        return false;
    // The programming ends with its own key press, sent as a request of its own.
    const QString end = family == 1 ? QStringLiteral("V") : QStringLiteral("H");
    return CMsgPacket(requests).ReqMultiPktuEvent(requests.OwnNumber(), end);
}

} // namespace music
