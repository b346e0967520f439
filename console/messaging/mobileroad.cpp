/*
 * Configures and starts a stopped relay by the send type in force, then passes the message on. The
 * dialog's refusals return before any relay setting is touched. A running relay skips the whole
 * block, those refusals included.
 */
#include "messaging/mobileroad.h"

namespace mobileroad {

Result Send(IMobileRelay& relay, const Settings& s, Variant variant, const QStringList& numbers,
            const QString& text, const QString& callback) {
    if (relay.IsRunning() == 0) {
        const SmsSettings& sms = s.inForce;
        switch (sms.sendType) {
        case 0:
            relay.SetServerOrClient(sms.master, s.serverAddress, s.port, 0);
            relay.SetComPortConfigurate(sms.comPort, unsigned(s.savedBaudRate));
            break;
        case 1:
            if (variant == kDialog && sms.givenId.isEmpty())
                return kNeedId;
            relay.SetServerOrClient(sms.master, s.serverAddress, s.port, 1);
            relay.SetFileSharePathConfig(sms.outPath, sms.inPath, sms.protocolPath, sms.givenId);
            break;
        case 2:
            // Only the dialog is refused here; for the window the relay is started with the
            // configuration it already has.
            if (variant == kDialog)
                return kNoOutlet;
            break;
        default:
            break;
        }
        if (relay.InitializeDll() == 0)
            return kStartFailed;
    }
    relay.SendSMSMessage(numbers, text, callback);
    return kHandedOver;
}

} // namespace mobileroad
