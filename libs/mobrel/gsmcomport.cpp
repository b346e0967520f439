/*
 * Carries one AT command to the modem and turns what comes back into a result code. SendCommand
 * passes the command to Write, then gathers pieces from ReadAvailable into one growing reply and
 * has Examine classify it after each piece, with ParseErrorCode supplying the number of an error.
 * Open has to succeed first: until then serial_ is null and writes, reads and commands fail at
 * once. The context's pacer is asked before the write and between reads, so a stop ends an
 * exchange early. lastReply_ holds text only after a command that ended in OK.
 */
#include "mobrel/gsmcomport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSettings>

#include <climits>
#include <optional>

Q_LOGGING_CATEGORY(lcGsmPort, "tarvo.mobrel.port")

namespace mobrel {

namespace comport {

bool isBlank(char c) {
    return c == '\r' || c == '\n' || c == ' ';
}

// Takes its own copy, so the reply that SendCommand is still gathering keeps its line ends.
QByteArray trimTrailing(QByteArray text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}

} // namespace comport

// Without a profile entry, port 3 becomes /dev/ttyUSB2. A port below 1 has no such fallback and
// gives an empty path, which Open takes as failure.
QString SerialDevicePath(int port) {
    // The host's own profile (the console's settings file) may name the device of each port.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope,
                      QCoreApplication::organizationName(), QCoreApplication::applicationName());
    const QString key = QString("Serial Ports/COM%1").arg(port);
    const QString path = profile.value(key).toString();
    if (!path.isEmpty())
        return path;
    return port >= 1 ? QString("/dev/ttyUSB%1").arg(port - 1) : QString();
}

CGsmComPort::CGsmComPort(const GsmContext& context) : context_(context) {}

CGsmComPort::~CGsmComPort() {
    Close();
}

bool CGsmComPort::IsOpen() const {
    return serial_ && serial_->isOpen();
}

// When the same port is already open this succeeds at once and the baud argument is not applied. A
// different port number closes the current device and returns false; the next call then finds
// nothing open and can open the new one.
bool CGsmComPort::Open(int port, unsigned long baud) {
    if (IsOpen()) {
        if (port == port_)
            return true;
        Close();
        return false;
    }
    const QString device = SerialDevicePath(port);
    if (device.isEmpty())
        return false;
    // The device stays in a local until it is fully set up, so a failure on the way leaves serial_
    // and port_ as they were.
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(device);
    if (!serial->open(QIODevice::ReadWrite)) {
        qCInfo(lcGsmPort) << "cannot open" << device << serial->errorString();
        return false;
    }
    // The range check comes first because setBaudRate takes a 32-bit signed number and the cast
    // would otherwise change a larger rate.
    if (baud > static_cast<unsigned long>(INT_MAX) ||
        !serial->setBaudRate(static_cast<qint32>(baud)) ||
        !serial->setDataBits(QSerialPort::Data8) || !serial->setParity(QSerialPort::NoParity) ||
        !serial->setStopBits(QSerialPort::OneStop) ||
        !serial->setFlowControl(QSerialPort::NoFlowControl)) {
        qCInfo(lcGsmPort) << "cannot set up" << device << serial->errorString();
        serial->close();
        return false;
    }
    // A device without modem-control lines (a pseudo-terminal) cannot raise RTS; the modem
    // then needs none.
    if (!serial->setRequestToSend(true))
        serial->clearError();
    serial->clear(QSerialPort::AllDirections);
    serial_ = std::move(serial);
    port_ = port;
    return true;
}

// Can be called repeatedly, and the destructor relies on it too: with no device there is nothing
// to do and the answer is still true.
bool CGsmComPort::Close() {
    if (!serial_)
        return true;
    // As before a write, only unread input is discarded: the last command (the session's
    // end) must still reach the modem.
    if (serial_->isOpen()) {
        serial_->clear(QSerialPort::Input);
        serial_->close();
    }
    serial_.reset();
    return true;
}

bool CGsmComPort::Write(const QByteArray& bytes) {
    if (!IsOpen())
        return false;
    // Unread input is stale. Every write waits until its bytes are with the device, so no
    // output of ours is pending; discarding the driver's queue would only cut a command short.
    serial_->clear(QSerialPort::Input);
    if (serial_->write(bytes) != bytes.size())
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (serial_->bytesToWrite() > 0) {
        // All waits share one deadline: with a limit of 10000 ms and 4000 ms gone, the next wait
        // gets at most 6000 ms.
        const qint64 left = context_.timing.writeLimitMs - elapsed.elapsed();
        // The buffer decides, not the wait: if it is empty by the time a wait fails, the write
        // still counts as done.
        if (left <= 0 || !serial_->waitForBytesWritten(static_cast<int>(left)))
            return serial_->bytesToWrite() == 0;
    }
    return true;
}

// True with an empty result means that the line stayed quiet for one poll, which is no failure.
// False means a closed port, a stop or a device error, and SendCommand then gives up the whole
// reply.
bool CGsmComPort::ReadAvailable(QByteArray& out) {
    out.clear();
    if (!IsOpen())
        return false;
    for (;;) {
        if (serial_->bytesAvailable() == 0) {
            if (context_.pacer && context_.pacer->Stopping())
                return false;
            if (!serial_->waitForReadyRead(context_.timing.readPollMs)) {
                // A timeout is the normal end of a read; another error, such as a device that was
                // unplugged, fails it.
                if (serial_->error() != QSerialPort::TimeoutError &&
                    serial_->error() != QSerialPort::NoError)
                    return false;
                serial_->clearError();
                return true; // quiet for a poll: what was gathered is the read
            }
        }
        // Room stays above zero because a full buffer returns below. With 31990 bytes gathered, 9
        // more fit before the read is handed over at 31999 and the caller comes back for the rest.
        const qsizetype room = kReadBufferSize - 1 - out.size();
        out += serial_->read(room);
        if (out.size() >= kReadBufferSize - 1)
            return true;
    }
}

// Without waitForReply, kOk means only that the bytes were written. Write discards unread input,
// so a reply that such a command causes does not leak into the next command's answer if it has
// arrived by then.
int CGsmComPort::SendCommand(const QByteArray& command, bool waitForReply) {
    if (!IsOpen())
        return kNotOpen;
    lastReply_.clear();
    CSendPacer* pacer = context_.pacer;
    if ((pacer && !pacer->Sleep(context_.timing.beforeWriteMs)) || !Write(command))
        return kWriteFailed;
    if (!waitForReply)
        return kOk;

    QByteArray reply;
    // Empty until a read brings nothing, and emptied again by new bytes. The limit therefore
    // measures one unbroken silence, not the whole exchange: a slow modem may take longer than
    // silenceMs in total as long as it keeps talking.
    std::optional<QElapsedTimer> silence;
    if (pacer && !pacer->Sleep(context_.timing.replyPollMs))
        return kReadFailed;
    for (;;) {
        QByteArray got;
        if (!ReadAvailable(got))
            return kReadFailed;
        if (!got.isEmpty()) {
            reply += got;
            silence.reset();
            if (reply.size() > kMaxReply)
                return kReadFailed;
            // The whole reply is examined each time, not just the new piece, because "O" may end
            // one read and "K" begin the next.
            if (const int result = Examine(command, reply); result >= 0)
                return result;
        } else if (!silence) {
            silence.emplace();
            silence->start();
        } else if (silence->elapsed() > context_.timing.silenceMs) {
            return kSilence;
        }
        if (pacer && !pacer->Sleep(context_.timing.replyPollMs))
            return kReadFailed;
    }
}

// The reply so far, as the dialogue reads it; -1 while it has not ended.
int CGsmComPort::Examine(const QByteArray& command, const QByteArray& reply) {
    // The order of the tests matters. A final OK wins over a RING earlier in the same reply, and
    // the prefixed errors come before plain "ERROR", which "+CMS ERROR: 500" contains as well.
    const QByteArray upper = comport::trimTrailing(reply.toUpper());
    IGsmPrompt& prompt = context_.prompt ? *context_.prompt : DefaultGsmPrompt();
    if (upper.endsWith("OK")) {
        // Drops the command's echo, which the modem sends until ATE0 takes effect. For "AT\r"
        // answered by "AT\r\r\nOK\r\n", lastReply_ becomes "\r\nOK": only trailing blanks go, and
        // the OK stays.
        const QByteArray rest = reply.startsWith(command) ? reply.mid(command.size()) : reply;
        lastReply_ = comport::trimTrailing(rest);
        return kOk;
    }
    if (upper.contains("RING"))
        return kRing;
    if (upper.endsWith('>'))
        return kPrompt;
    if (upper.contains("+CME ERROR")) {
        prompt.Alert(command, ParseErrorCode(reply));
        return kCmeError;
    }
    if (upper.contains("+CMS ERROR")) {
        const int code = ParseErrorCode(reply);
        // This code counts as success: no alert is raised, and lastReply_ stays empty.
        if (code == 321)
            return kOk;
        // Codes above 10000 still fail the command but are not reported to the prompt; 10000
        // itself is.
        if (code != 33825 && code <= 10000)
            prompt.Alert(command, code);
        return kCmsError;
    }
    if (upper.contains("+EXT ERROR")) {
        prompt.Alert(command, ParseErrorCode(reply));
        return kExtError;
    }
    if (upper.contains("ERROR")) {
        const int code = ParseErrorCode(reply);
        // The bare "AT" is a probe that Connect repeats and judges by its result, so a refusal
        // raises no alert.
        if (command != "AT\r")
            prompt.Alert(command, code);
        return kError;
    }
    return -1;
}

// For "+CME ERROR: 30\r\n" the scan starts after the colon, skips the blank, reads 3 and then 30,
// and stops at "\r". A reply without a colon, or without digits after it, gives 0, so 0 can also
// mean that no code was found.
int CGsmComPort::ParseErrorCode(const QByteArray& reply) {
    qsizetype start = 0;
    while (start < reply.size() && comport::isBlank(reply[start]))
        ++start;
    const qsizetype colon = reply.indexOf(':', start);
    if (colon < 0)
        return 0;
    qsizetype end = reply.indexOf(':', colon + 1);
    if (end < 0)
        end = reply.size();
    qsizetype i = colon + 1;
    while (i < end && comport::isBlank(reply[i]))
        ++i;
    // The leading decimal digits are the code; a longer run than an int holds saturates.
    long long value = 0;
    for (; i < end && reply[i] >= '0' && reply[i] <= '9'; ++i) {
        // The test after each digit keeps value within a long long: 2147483648 already returns
        // INT_MAX, however many digits follow.
        value = value * 10 + (reply[i] - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace mobrel
