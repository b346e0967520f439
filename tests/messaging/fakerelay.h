/*
 * Turns setup, start and send calls into one line of text each in a shared list, in call order, so
 * a test can compare a whole exchange with the relay as strings; starting it leaves the running
 * answer as it was.
 */
#pragma once
// An SMS relay that records what it is told and answers as the test sets it.

#include "messaging/mobileroad.h"

#include <QString>
#include <QStringList>

namespace smstest {

class FakeRelay : public IMobileRelay {
public:
    int IsRunning() override { return running; }
    void SetServerOrClient(int server, const QString& address, unsigned port,
                           unsigned long outlet) override {
        calls << QString("server %1 %2 %3 %4").arg(server).arg(address).arg(port).arg(outlet);
    }
    void SetComPortConfigurate(int port, unsigned long baud) override {
        calls << QString("com %1 %2").arg(port).arg(baud);
    }
    void SetFileSharePathConfig(const QString& out, const QString& in, const QString& protocol,
                                const QString& id) override {
        // All four texts go in with one call, so a path that itself holds "%1" is not taken for a
        // place to fill.
        calls << QString("folder %1 %2 %3 %4").arg(out, in, protocol, id);
    }
    int InitializeDll() override {
        calls << "start";
        return starts;
    }
    int SendSMSMessage(const QStringList& numbers, const QString& text,
                       const QString& callback) override {
        calls << QString("send %1 %2 %3").arg(numbers.join(','), text, callback);
        return 1;
    }
    int running = 0;
    int starts = 1;
    QStringList calls;
};

} // namespace smstest
