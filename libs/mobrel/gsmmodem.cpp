/*
 * Runs one modem session that delivers a message as a series of PDUs. SendMessage connects,
 * selects PDU mode, has the message build its segments, passes each to SendPdu and closes the
 * dialogue with EndSession, leaving the outcome in the message's state. The order is fixed: the
 * modem must answer and accept its setup before a segment can go out. Waits go through Pause and
 * commands through the port, and both heed the same pacer. Sorting message-list lines is separate
 * and needs no open port.
 */
#include "mobrel/gsmmodem.h"

#include "mobrel/emsreceive.h"

#include <cstdio>

namespace mobrel {

CGsmModem::CGsmModem(const GsmContext& context, int port, unsigned long baud, QString newboxFolder,
                     int& concatReference)
    : context_(context), port_(context), portNumber_(port), baud_(baud),
      newboxFolder_(std::move(newboxFolder)), concatReference_(concatReference) {}

// Callers here ignore the result. After a stop, the next SendCommand fails at its own wait before
// it writes anything, so the session runs out quickly without further checks. With no pacer there
// is no wait at all.
bool CGsmModem::Pause(int ms) {
    return !context_.pacer || context_.pacer->Sleep(ms);
}

bool CGsmModem::Connect() {
    if (!port_.Open(portNumber_, baud_))
        return false;
    const GsmTiming& t = context_.timing;
    Pause(t.settleFirstMs);
    Pause(t.settleSecondMs);

    // Wake the modem: three bare "AT"s, then one whose reply counts. Silence gives up at
    // once; the fourth round's reply is not looked at.
    bool answered = false;
    for (int round = 1; round <= 4; ++round) {
        for (int i = 0; i < 3; ++i) {
            port_.SendCommand("AT\r", false);
            Pause(t.atPauseMs);
        }
        const int result = port_.SendCommand("AT\r", true);
        if (round == 4)
            break;
        if (result == CGsmComPort::kOk) {
            answered = true;
            break;
        }
        // Results other than kOk and kSilence, such as an error or a RING, show that something is
        // there, so another round is worth trying.
        if (result == CGsmComPort::kSilence)
            break;
    }
    bool connected = answered;
    if (connected) {
        Pause(t.beforeSetupMs);
        // Turns the echo off, so that later replies no longer begin with the command.
        connected = port_.SendCommand("ATE0\r", true) == CGsmComPort::kOk;
    }
    if (connected) {
        Pause(t.beforeSetupMs);
        // Asks for numeric "+CME ERROR: n" replies; ParseErrorCode reads digits and would get 0
        // from a text message.
        connected = port_.SendCommand("AT+CMEE=1\r", true) == CGsmComPort::kOk;
    }
    if (!connected)
        EndSession();
    return connected;
}

void CGsmModem::EndSession() {
    Pause(context_.timing.endSessionMs);
    port_.SendCommand("AT+SEND\r", false);
    Pause(context_.timing.endSessionMs);
}

bool CGsmModem::SendMessage(CEmsMessage* message) {
    if (!message)
        return false;
    if (!Connect()) {
        EndSession();
        return false;
    }
    if (port_.SendCommand("AT+CMGF=0\r", true) != CGsmComPort::kOk) {
        EndSession();
        message->state = CEmsMessage::SendingOrFailed;
        return false;
    }
    // The header carries the reference modulo 256; the counter keeps to that range.
    if (message->CountSegments(newboxFolder_) > 1)
        concatReference_ = (concatReference_ + 1) % 256;
    // The counter has moved on before the build, so a failed build leaves a gap in the references
    // rather than a repeat. After 255 comes 0.
    if (!message->BuildPdus(kFirstOctet, kValidityPeriod, concatReference_, newboxFolder_)) {
        EndSession();
        message->state = CEmsMessage::SendingOrFailed;
        return false;
    }

    const int pause = context_.timing.segmentPauseMs;
    int result = CGsmComPort::kOk;
    // Each segment gets up to three tries. When the last one fails the loop ends, and later
    // segments are not sent, while earlier ones have already gone out.
    for (int i = 0; i < message->segmentCount; ++i) {
        const CPduSegment& segment = *message->segmentSlots[static_cast<size_t>(i)];
        // Changed copies, so the message keeps its segment as built.
        QString hex = segment.pduHex;
        int length = segment.length;
        // An empty service-centre address stays with us: the modem takes the PDU from the
        // first octet on, and the length counts the transfer-layer octets only.
        if (hex.startsWith("00")) {
            // Two hex digits are one octet, so dropping "00" turns a length of 24 into 23.
            hex.remove(0, 2);
            --length;
        }
        result = SendPdu(hex, length);
        if (result != CGsmComPort::kOk) {
            Pause(pause);
            result = SendPdu(hex, length);
        }
        if (result != CGsmComPort::kOk) {
            IGsmPrompt& prompt = context_.prompt ? *context_.prompt : DefaultGsmPrompt();
            if (!prompt.AskRetry())
                break;
            Pause(pause);
            result = SendPdu(hex, length);
            if (result != CGsmComPort::kOk)
                break;
        }
        Pause(pause);
    }
    EndSession();
    // The result is that of the last try, so a segment that got through on its second or third
    // attempt counts as sent.
    if (result != CGsmComPort::kOk) {
        message->state = CEmsMessage::SendingOrFailed;
        return false;
    }
    message->state = CEmsMessage::Sent;
    return true;
}

// AT+CMGS announces the length, and the modem must answer with its ">" prompt before it takes the
// PDU. Any other answer goes back to SendMessage, which decides about another try.
int CGsmModem::SendPdu(const QString& hex, int length) {
    Pause(context_.timing.segmentPauseMs);
    int result =
        port_.SendCommand(QByteArray("AT+CMGS=") + QByteArray::number(length) + '\r', true);
    if (result != CGsmComPort::kPrompt)
        return result;
    // No reply is awaited here, since the modem answers only after the Ctrl-Z (0x1A) that ends the
    // PDU. kOk means that the digits were written.
    result = port_.SendCommand(hex.toLatin1(), false);
    if (result == CGsmComPort::kOk) {
        Pause(context_.timing.beforeCtrlZMs);
        result = port_.SendCommand(QByteArray(1, '\x1A'), true);
    }
    return result;
}

// The parser's notes go to stderr even for a line it refuses; such a line lands in neither list.
bool CGsmModem::AddMessageListLine(const QByteArray& line) {
    CPduSegment segment;
    std::vector<std::string> notes;
    const bool parsed = ParseMessageListLine(line, segment, &notes);
    for (const std::string& note : notes)
        std::fputs(note.c_str(), stderr);
    if (!parsed)
        return false;
    (segment.status == 0 || segment.status == 1 ? received_ : stored_)
        .push_back(std::move(segment));
    return true;
}

} // namespace mobrel
