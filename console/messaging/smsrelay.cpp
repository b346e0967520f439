/*
 * Connects the console to the relay protocol object: settings and outgoing messages go down to it,
 * and received messages come back through the nested host to the intake. Start hands the protocol
 * its host before anything is configured, and initializes it last. The client list is kept here
 * because the mobile road's calls do not carry it.
 */
#include "messaging/smsrelay.h"

#include "relkan/protocol.h"

#include <QCoreApplication>

class CSmsRelay::Host : public IRelayHost {
public:
    explicit Host(IMobileSmsIntake& intake) : intake_(intake) {}
    void OnRelaySmsReceived(const QString& sender, const QString& text) override {
        // The relay names the sender first, the intake takes the text first; both are QString, so
        // a mix-up would still compile.
        intake_.OnMobileSMS(text, sender);
    }
    // A client that lost its server learns it from the relay's running state, at the next
    // message it sends.
    void OnRelayDisconnected() override {}

private:
    IMobileSmsIntake& intake_;
};

// The host is declared before the protocol and so destroyed after it, which keeps the pointer
// given to Create valid for the protocol's whole life.
CSmsRelay::CSmsRelay(IMobileSmsIntake& intake)
    : host_(std::make_unique<Host>(intake)), protocol_(std::make_unique<CProtocol>()) {}

CSmsRelay::~CSmsRelay() {
    Close();
}

void CSmsRelay::Configure(const SmsSettings& sms, const QString& serverAddress) {
    if (sms.sendType != 0 && sms.sendType != 1)
        return;
    protocol_->SetServerOrClient(sms.master, serverAddress, port_, unsigned(sms.sendType));
    relayClients_ = sms.relayClients;
    protocol_->SetAllowedClients(relayClients_);
    if (sms.sendType == 0) {
        protocol_->SetComPortConfigurate(sms.comPort, unsigned(sms.baudRate));
    } else {
        protocol_->SetFileSharePathConfig(sms.outPath, sms.inPath, sms.protocolPath, sms.givenId);
    }
}

CSmsRelay::StartResult CSmsRelay::Start(const SmsSettings& sms, const QString& serverAddress) {
    // Stored ahead of the type checks, because Configure returns early for types other than 0 and
    // 1 and would leave an older list in place.
    relayClients_ = sms.relayClients;
    protocol_->Create(QCoreApplication::instance(), host_.get());
    if (sms.sendType == 2)
        return kNotStarted;
    Configure(sms, serverAddress);
    return protocol_->InitializeDll() ? kStarted : kStartFailed;
}

void CSmsRelay::Close() {
    protocol_->Close();
}

int CSmsRelay::IsRunning() {
    return protocol_->IsRunning();
}

void CSmsRelay::SetServerOrClient(int isServer, const QString& address, unsigned port,
                                  unsigned long outlet) {
    protocol_->SetServerOrClient(isServer, address, port, outlet);
    // Setting the role is followed by the stored list here as in Configure, so both ways leave the
    // same clients allowed.
    protocol_->SetAllowedClients(relayClients_);
}

void CSmsRelay::SetComPortConfigurate(int port, unsigned long baud) {
    protocol_->SetComPortConfigurate(port, baud);
}

void CSmsRelay::SetFileSharePathConfig(const QString& out, const QString& in,
                                       const QString& protocol, const QString& givenId) {
    protocol_->SetFileSharePathConfig(out, in, protocol, givenId);
}

int CSmsRelay::InitializeDll() {
    return protocol_->InitializeDll();
}

int CSmsRelay::SendSMSMessage(const QStringList& numbers, const QString& text,
                              const QString& callback) {
    return protocol_->SendSMSMessage(numbers, text, callback);
}
