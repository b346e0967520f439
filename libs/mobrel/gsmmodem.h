#pragma once
// The sender: one modem session in PDU mode that sends one message segment by segment. It is
// made for one message and owns the port for that time.

#include "mobrel/emsmessage.h"
#include "mobrel/gsmcomport.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace mobrel {

class CGsmModem {
public:
    static constexpr uint8_t kFirstOctet = 0x11;     // SMS-SUBMIT, relative validity period
    static constexpr uint8_t kValidityPeriod = 0x0B; // 60 minutes

    // concatReference: the library's concatenation reference counter, which outlives the
    // sender, so that consecutive long messages carry different references.
    CGsmModem(const GsmContext& context, int port, unsigned long baud, QString newboxFolder,
              int& concatReference);

    bool Connect();
    void EndSession();
    bool SendMessage(CEmsMessage* message);
    int SendPdu(const QString& hex, int length);
    void Close() { port_.Close(); }

    CGsmComPort& Port() { return port_; }
    int ConcatReference() const { return concatReference_; }

    // The receive side: a message-list line goes to the received messages when its status
    // says unread or read, else to the stored ones.
    bool AddMessageListLine(const QByteArray& line);
    const std::vector<CPduSegment>& Received() const { return received_; }
    const std::vector<CPduSegment>& Stored() const { return stored_; }

private:
    bool Pause(int ms);

    const GsmContext& context_;
    CGsmComPort port_;
    int portNumber_;
    unsigned long baud_;
    QString newboxFolder_;
    int& concatReference_;
    std::vector<CPduSegment> received_;
    std::vector<CPduSegment> stored_;
};

} // namespace mobrel
