/*
 * Takes one request from raw number and text to the modem: Send checks the number's length, adds
 * the text, strips the number to digits and plus signs, and counts the segments. Only a request
 * that passes all of this reaches the sender. Message and sender are held by reference and must
 * outlive the composer.
 */
#include "mobrel/smscomposer.h"

#include "mobrel/gsmmodem.h"

namespace mobrel {

CSmsComposer::CSmsComposer(CEmsMessage& message, CGsmModem& sender, QString newboxFolder)
    : message_(message), sender_(sender), newboxFolder_(std::move(newboxFolder)) {}

bool CSmsComposer::AddText(const QString& text) {
    message_.AddText(text);
    return true;
}

int CSmsComposer::Send(const QString& number, const QString& text) {
    number_ = number;
    // The lengths count the number as given, spaces and dashes included.
    if (number_.isEmpty())
        return kEmptyNumber;
    if (number_.startsWith(u'+')) {
        if (number_.size() > 21)
            return kInternationalTooLong;
    } else if (number_.size() > 20) {
        return kNumberTooLong;
    }
    if (!AddText(text))
        return kTextNotAdded;
    QString destination;
    for (const QChar c : number_)
        if ((c >= u'0' && c <= u'9') || c == u'+')
            destination += c;
    message_.SetDestination(destination);
    if (message_.CountSegments(newboxFolder_) > kMaxSegments)
        return kTooManySegments;
    // Set before the call, so that a failed send can return without touching the state again.
    message_.state = CEmsMessage::SendingOrFailed;
    if (!sender_.SendMessage(&message_))
        return kSendFailed;
    message_.state = CEmsMessage::Sent;
    return kSent;
}

} // namespace mobrel
