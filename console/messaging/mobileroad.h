#pragma once
// The mobile road: a message for mobile phones handed to the SMS relay. A running relay takes it
// at once; otherwise the relay is configured again from the SMS settings in force (the saved
// baud rate with the port in force) and started, and takes it if it starts. A relay that does
// not start is reported to the caller, which tells the operator.

#include "common/framesettings.h"

#include <QString>
#include <QStringList>

// The relay facade's calls the road makes (CProtocol's; tests give a recording fake).
class IMobileRelay {
public:
    virtual ~IMobileRelay() = default;
    virtual int IsRunning() = 0;
    virtual void SetServerOrClient(int isServer, const QString& address, unsigned port,
                                   unsigned long outlet) = 0;
    virtual void SetComPortConfigurate(int port, unsigned long baud) = 0;
    virtual void SetFileSharePathConfig(const QString& out, const QString& in,
                                        const QString& protocol, const QString& givenId) = 0;
    virtual int InitializeDll() = 0;
    virtual int SendSMSMessage(const QStringList& numbers, const QString& text,
                               const QString& callback) = 0;
};

namespace mobileroad {

enum Variant { kWindow, kDialog };
enum Result {
    kHandedOver,  // the relay took the message
    kStartFailed, // the relay did not start: nothing was sent
    kNeedId,      // the dialog's folder outlet has no identification code: nothing was sent
    kNoOutlet,    // the dialog's send type in force is 2: nothing was sent
};

struct Settings {
    SmsSettings inForce;
    QString serverAddress; // "SMS Master IP 1" in force
    int savedBaudRate = 0;
    unsigned port = 3620;
};

Result Send(IMobileRelay& relay, const Settings& settings, Variant variant,
            const QStringList& numbers, const QString& text, const QString& callback);

} // namespace mobileroad
