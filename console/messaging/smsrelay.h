#pragma once
// The console's binding of the SMS relay library: the relay object the console keeps for its
// whole life, configured from the SMS settings in force, started by the start-up work and
// closed at exit. Messages the relay receives reach the intake on the console's thread.

#include "common/framesettings.h"
#include "messaging/mobileroad.h"

#include <QString>
#include <QStringList>

#include <memory>

class CProtocol;

// Where received mobile messages go (the main frame hands them to the SMS document).
class IMobileSmsIntake {
public:
    virtual void OnMobileSMS(const QString& text, const QString& sender) = 0;

protected:
    ~IMobileSmsIntake() = default;
};

class CSmsRelay : public IMobileRelay {
public:
    // The relay's TCP port between consoles.
    static constexpr unsigned int kRelayPort = 3620;
    enum StartResult { kNotStarted, kStartFailed, kStarted };

    explicit CSmsRelay(IMobileSmsIntake& intake);
    ~CSmsRelay();
    CSmsRelay(const CSmsRelay&) = delete;
    CSmsRelay& operator=(const CSmsRelay&) = delete;

    // Makes the relay and, by the send type in force, configures and starts it: 0 the agent
    // outlet (on the configured serial port and speed), 1 the shared-folder outlet, 2 none (the
    // relay is made but not started); any other type starts it unconfigured.
    StartResult Start(const SmsSettings& sms, const QString& serverAddress);
    // Configures the relay by the send type (the road of a message sends it again when the relay
    // does not run).
    void Configure(const SmsSettings& sms, const QString& serverAddress);
    void Close();
    CProtocol& Protocol() { return *protocol_; }

    // ---- IMobileRelay: the mobile road's calls (a server keeps the clients it was given) ----
    int IsRunning() override;
    void SetServerOrClient(int isServer, const QString& address, unsigned port,
                           unsigned long outlet) override;
    void SetComPortConfigurate(int port, unsigned long baud) override;
    void SetFileSharePathConfig(const QString& out, const QString& in, const QString& protocol,
                                const QString& givenId) override;
    int InitializeDll() override;
    int SendSMSMessage(const QStringList& numbers, const QString& text,
                       const QString& callback) override;
    unsigned int Port() const { return port_; }

    // Test tooling: the port (another than kRelayPort lets tests run beside a real console).
    void SetPort(unsigned int port) { port_ = port; }

private:
    class Host;
    std::unique_ptr<Host> host_;
    std::unique_ptr<CProtocol> protocol_;
    unsigned int port_ = kRelayPort;
    QString relayClients_;
};
