#pragma once
// Checks one request (number and text), turns it into a message and hands it to the sender.

#include "mobrel/emsmessage.h"

#include <QString>

namespace mobrel {

class CGsmModem;

// One queued message.
struct CSmsSendJob {
    QString number;
    QString unused; // always empty
    QString text;
};

class CSmsComposer {
public:
    enum Result {
        kSent = 0,
        kEmptyNumber = 1,
        kInternationalTooLong = 2, // "+" and more than 21 characters
        kNumberTooLong = 3,        // more than 20 characters
        kTextNotAdded = 4,
        kTooManySegments = 5, // more than 20
        kSendFailed = 6,
    };
    static constexpr int kMaxSegments = 20;

    CSmsComposer(CEmsMessage& message, CGsmModem& sender, QString newboxFolder);

    int Send(const QString& number, const QString& text);
    bool AddText(const QString& text);

private:
    QString number_;
    CEmsMessage& message_;
    CGsmModem& sender_;
    QString newboxFolder_;
};

} // namespace mobrel
