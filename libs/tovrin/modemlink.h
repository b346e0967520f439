#pragma once
// The conversation with the CDMA modem: commands out, bursts in.

#include "tovrin/rs232.h"

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>

namespace tovrin {

class CModemLink {
public:
    // A burst never grows past this (a modem that talks without end is cut into bursts).
    static constexpr qsizetype kMaxBurst = 1024;

    bool Open(int port, unsigned int baud);
    // "AT$SMSCLOSETC" when the port is open, then the port is closed; no longer ready.
    void Close();
    bool IsPortOpen() const { return port_.IsOpen(); }
    // The command and a carriage return; only while ready, but for the reset sequence.
    bool WriteCommand(QByteArrayView command, bool evenIfNotReady = false);
    // What the port holds now, line ends removed; "false" while the link is not ready.
    QByteArray ReadBurst();
    // The bytes read since the last call.
    int TakeNewBytes() { return newBytes_.exchange(0); }

    std::atomic<bool> ready{false};

private:
    CRS232 port_;
    std::atomic<int> newBytes_{0};
};

} // namespace tovrin
