#pragma once
// The receive side: a modem's message-list lines become segment records, records are grouped
// into messages by their concatenation reference, and a message's PDUs are decoded into text.
// Nothing the library exports reaches it; it is kept complete and tested on its own.

#include "mobrel/emsmessage.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace mobrel {

// One line as a modem lists a message in PDU mode: index, status and an optional base64 text
// of UCS-2 characters before the first line break, the PDU in hexadecimal after it. The PDU is
// decoded into the record's address, time stamp and concatenation fields; a stop in its
// hexadecimal text is described in notes. False when the index or status is missing.
bool ParseMessageListLine(const QByteArray& line, CPduSegment& out,
                          std::vector<std::string>* notes = nullptr);

// Segments without a reference are messages of their own; the others go to the message of the
// same reference and total, in the slot of their sequence number (1 to 10). A segment whose
// slot is taken, or whose number has no slot, is dropped.
std::vector<CEmsMessage> GroupReceivedSegments(const std::vector<CPduSegment>& segments);

// Decodes the message's PDUs in slot order into one text element, which it also returns.
// Header elements it does not understand are passed over with a note.
QString DecodeEmsMessage(CEmsMessage& message, std::vector<std::string>* notes = nullptr);

} // namespace mobrel
