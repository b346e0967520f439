#pragma once
// The modem's serial port and the exchange of one AT command with the classification of its
// reply. Port n is the device that the host's settings name for it.

#include "mobrel/gsmcontext.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSerialPort;

namespace mobrel {

// The device of port n: the host profile's "Serial Ports/COMn", else /dev/ttyUSB<n-1>.
QString SerialDevicePath(int port);

class CGsmComPort {
public:
    enum Result {
        kOk = 0,
        kPrompt = 1,
        kNotOpen = 2,
        kWriteFailed = 3,
        kReadFailed = 4,
        kError = 5,
        kCmeError = 6,
        kCmsError = 7,
        kExtError = 8,
        kSilence = 9,
        kRing = 10,
    };
    static constexpr qsizetype kReadBufferSize = 32000;
    // A reply that grows past this without an end is a modem gone wrong.
    static constexpr qsizetype kMaxReply = 1 << 20;

    explicit CGsmComPort(const GsmContext& context);
    ~CGsmComPort();
    CGsmComPort(const CGsmComPort&) = delete;
    CGsmComPort& operator=(const CGsmComPort&) = delete;

    bool Open(int port, unsigned long baud);
    bool Close();
    bool IsOpen() const;
    int PortNumber() const { return port_; }
    bool Write(const QByteArray& bytes);
    bool ReadAvailable(QByteArray& out);
    int SendCommand(const QByteArray& command, bool waitForReply);
    const QByteArray& LastReply() const { return lastReply_; }

    static int ParseErrorCode(const QByteArray& reply);

private:
    int Examine(const QByteArray& command, const QByteArray& reply);

    const GsmContext& context_;
    std::unique_ptr<QSerialPort> serial_;
    int port_ = 0;
    QByteArray lastReply_;
};

} // namespace mobrel
