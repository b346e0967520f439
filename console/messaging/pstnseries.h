#pragma once
// A PSTN message series: the same text to each number of the phone list in turn, the next one
// only when the PBX has answered the one before. A refusal stops the series; so does a reply
// that never comes (the dialog's time-out), so a lost reply cannot hold the series forever.

#include <QString>
#include <QStringList>

class CPstnSmsSeries {
public:
    // How long the dialog waits for the PBX's answer to one message.
    static constexpr int kReplyTimeoutMs = 30000;

    static inline const QString kPending = QStringLiteral("--");
    static inline const QString kSent = QStringLiteral("O");
    static inline const QString kFailed = QStringLiteral("X");

    enum Step {
        kIgnored,  // no series ran: nothing to do
        kSendNext, // Position() names the row to send next
        kDone,     // every row was accepted
        kStopped,  // refused (or no answer): the failure is shown
    };

    // Starts a series over `rows` rows (every mark "--"); false when one runs or none is given.
    bool Start(int rows);
    // The PBX's answer to the message on its way.
    Step OnResult(bool accepted);
    // No answer came in time: the row is marked failed and the series stops.
    Step OnTimeout();
    // The operator stopped it (closing the dialog).
    void Stop();
    // A phone-list row went while idle: the marks follow the rows.
    void RemoveRows(int count);

    bool Running() const { return running_; }
    int Position() const { return position_; }
    const QStringList& Marks() const { return marks_; }
    QString Mark(int row) const { return marks_.value(row); }

private:
    Step Fail();

    bool running_ = false;
    int position_ = -1;
    QStringList marks_;
};
