#pragma once
// The modem's serial port: raw 8N1 at the given speed, reads that return at once with what is
// there, writes bounded in time. One lock covers every use of the port, so the modem thread and
// the reader thread may both write.

#include <QByteArray>
#include <QString>

#include <mutex>

namespace tovrin {

// The device of port n: "COMn" in section "Serial Ports" of the host's settings file
// (organisation and application name of the application object), else /dev/ttyUSB<n-1>.
QString SerialDevicePath(int port);

class CRS232 {
public:
    CRS232() = default;
    ~CRS232();
    CRS232(const CRS232&) = delete;
    CRS232& operator=(const CRS232&) = delete;

    bool Open(const QString& device, unsigned int baud);
    void Close();
    bool IsOpen() const;
    // Writes every byte within 10 ms per byte plus one second; false otherwise.
    bool Write(QByteArrayView bytes);
    // Up to max bytes that are there now (none when the port is closed).
    QByteArray Read(qsizetype max);

private:
    mutable std::mutex mutex_;
    int fd_ = -1;
};

} // namespace tovrin
