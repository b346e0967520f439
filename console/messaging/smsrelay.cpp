#include "messaging/smsrelay.h"

#include "relkan/protocol.h"

#include <QCoreApplication>

class CSmsRelay::Host : public IRelayHost {
public:
    explicit Host(IMobileSmsIntake& intake) : intake_(intake) {}
    void OnRelaySmsReceived(const QString& sender, const QString& text) override {
        intake_.OnMobileSMS(text, sender);
    }
    // A client that lost its server learns it from the relay's running state, at the next
    // message it sends.
    void OnRelayDisconnected() override {}

private:
    IMobileSmsIntake& intake_;
};

CSmsRelay::CSmsRelay(IMobileSmsIntake& intake)
    : host_(std::make_unique<Host>(intake)), protocol_(std::make_unique<CProtocol>()) {}

CSmsRelay::~CSmsRelay() {
    Close();
}

void CSmsRelay::Configure(const SmsSettings& sms, const QString& serverAddress) {
    if (sms.sendType != 0 && sms.sendType != 1)
        return;
    protocol_->SetServerOrClient(sms.master, serverAddress, port_, unsigned(sms.sendType));
    protocol_->SetAllowedClients(sms.relayClients);
    if (sms.sendType == 0) {
        protocol_->SetComPortConfigurate(sms.comPort, unsigned(sms.baudRate));
    } else {
        protocol_->SetFileSharePathConfig(sms.outPath, sms.inPath, sms.protocolPath, sms.givenId);
    }
}

CSmsRelay::StartResult CSmsRelay::Start(const SmsSettings& sms, const QString& serverAddress) {
    protocol_->Create(QCoreApplication::instance(), host_.get());
    if (sms.sendType == 2)
        return kNotStarted;
    Configure(sms, serverAddress);
    return protocol_->InitializeDll() ? kStarted : kStartFailed;
}

void CSmsRelay::Close() {
    protocol_->Close();
}
