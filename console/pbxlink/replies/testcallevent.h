#pragma once
// The trace and test dialog's call events: one ring-information message built as the PBX would
// send it to this console, for the reply handler to read as if it had arrived.
//
// The message takes the layout the configured system reads: the long-identifier layout on
// system types 103 and 104, else the short one with the identifier the console is filtered by
// (the PBX-assigned one in eight-digit mode) and the number width of that mode.

#include <QByteArray>
#include <QString>

#include <cstdint>

class CQVNReplyHandler;

struct TestCallEvent {
    enum class Kind { Intercom, CoLine };
    enum class Step { Make, Connect, Disconnect };

    Kind kind = Kind::Intercom;
    Step step = Step::Make;
    bool incoming = false; // outside-line calls only
    QString caller;
    QString called;
    uint16_t coLine = 0;
};

// Who the message is addressed to.
struct TestCallIdentity {
    bool longId = false;     // system types 103 and 104
    bool eightDigit = false; // the PBX assigned an identifier in eight-digit mode
    uint16_t assignedId = 0;
    QString consoleNumber; // the configured "QVN Number"
};

// QVN_ICM_RINGINFO_REP (0x4909) or QVN_CO_RING_INFO_REP (0x490A), length word included.
QByteArray BuildTestRingMessage(const TestCallEvent& event, const TestCallIdentity& identity);

// Builds the message and hands it to the parser of the identity's layout, offset 0; returns
// the parser's result.
uint16_t PlayTestRingMessage(CQVNReplyHandler& handler, const TestCallEvent& event,
                             const TestCallIdentity& identity);
