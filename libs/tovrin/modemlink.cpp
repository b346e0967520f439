/*
 * Passes commands to the serial port and gathers what it holds into bursts, so answers to several
 * commands can run together in one burst.
 */
#include "tovrin/modemlink.h"

namespace tovrin {

bool CModemLink::Open(int port, unsigned int baud) {
    const QString device = SerialDevicePath(port);
    return !device.isEmpty() && port_.Open(device, baud);
}

void CModemLink::Close() {
    if (port_.IsOpen())
        port_.Write("AT$SMSCLOSETC\r");
    port_.Close();
    ready = false;
}

bool CModemLink::WriteCommand(QByteArrayView command, bool evenIfNotReady) {
    if (!ready && !evenIfNotReady)
        return false;
    QByteArray bytes = command.toByteArray();
    bytes += '\r';
    return port_.Write(bytes);
}

QByteArray CModemLink::ReadBurst() {
    if (!ready)
        return "false";
    QByteArray burst;
    for (;;) {
        const QByteArray got = port_.Read(kMaxBurst - burst.size());
        if (got.isEmpty())
            break;
        // Line ends count as new bytes too, so a burst made only of them comes back empty yet
        // still shows in TakeNewBytes.
        newBytes_ += int(got.size());
        for (const char c : got)
            if (c != '\r' && c != '\n')
                burst += c;
        if (burst.size() >= kMaxBurst)
            break;
    }
    return burst;
}

} // namespace tovrin
