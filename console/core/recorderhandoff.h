#pragma once
// The hand-off of the console's current call to an outside call-recording program. Where the
// recorder is comes only from the system-wide configuration (section "TARVO_INTEGRATE" of
// <system config>/NRV New Qx Kelmorant/Tarvo Attendant.ini, never the user's profile):
// "my_pgm_path", the recorder's program (an absolute path), and "my_window_title", the name of
// the local socket a running recorder listens on in the user's runtime folder.
//
// A running recorder is told over that socket, once its peer is checked to be this user's
// process: first to come to the front, then, with a call answered, the call text. The
// connection and the writing are asynchronous and end after a time-out, so a recorder that
// does not answer never holds the console up. Without a running recorder the program is started
// with the call text as its one argument (an argument vector, no shell).
//
// Records on the socket: a 32-bit kind and a 32-bit length (big-endian), then the data. Kind 0
// (no data): show the recorder's window. Kind 1: the call text, code-page bytes NUL-padded to
// 1024 (cut to 1023).

#include "msg/msg.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CQueueCall;
class QLocalSocket;

class CRecorderHandoff : public QObject, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr char kSection[] = "TARVO_INTEGRATE";
    static constexpr char kProgramValue[] = "my_pgm_path";
    static constexpr char kWindowValue[] = "my_window_title";
    static constexpr uint32_t kShowRecord = 0;
    static constexpr uint32_t kCallRecord = 1;
    static constexpr int kCallBytes = 1024;
    static constexpr int kTimeoutTimer = 1;
    static constexpr int kTimeoutMs = 2000;

    // How the outcome reaches the operator: a message box by title and text key.
    using BoxFn = std::function<void(const QString& titleKey, const QString& textKey)>;
    // Starts a program with its arguments; false when it could not be started.
    using StartFn = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit CRecorderHandoff(BoxFn box);
    ~CRecorderHandoff() override;

    // A value of the integration section: only "my_pgm_path" and "my_window_title" are read,
    // any other name gives an empty text, as does a missing file or value.
    static QString ReadIntegrationValue(const QString& name);
    // The recorder's socket in the user's runtime folder; empty when the name is not a plain
    // file name or there is no runtime folder.
    static QString SocketPath(const QString& window);
    // What the call text is made of.
    struct CallFacts {
        int callKind = 0;  // 1 outside line
        int direction = 0; // 1 the console is the called party
        QString cli;
        QString callerNumber;
        QString calledNumber;
        QString name;
    };
    static CallFacts FactsOf(const CQueueCall& call);
    // "#:" number "#:" name field 1 "#:" name field 2: the number is the caller identification
    // of an outside call, else the other party's; the name is split at its first space, the
    // halves in the order of `nameOrder` (1 first word first, 2 the rest first).
    static QString CallText(const CallFacts& call, int nameOrder);
    // The record of a call text as the socket carries it.
    static QByteArray CallRecord(const QString& text);

    // Hands the call over: `answered` when the console is in an answered call, `callText` its
    // text. A hand-off still under way makes this one do nothing.
    void HandOff(bool answered, const QString& callText);
    bool Busy() const { return socket_ != nullptr; }

    // Tests start no program.
    void SetStarter(StartFn start) { start_ = std::move(start); }

    void onTimer(int id) override;

private:
    void OnConnected();
    void OnNoRecorder();
    // Ends the connection: `written` once everything was written, else it is cut.
    void Finish(bool written = false);
    // The socket's peer runs as this user.
    bool PeerIsOurs() const;

    BoxFn box_;
    StartFn start_;
    QLocalSocket* socket_ = nullptr;
    bool connected_ = false;
    bool answered_ = false;
    QString callText_;
    QString program_;
};
