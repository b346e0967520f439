#pragma once
// The program told to end from outside closes the way the main frame's close button closes it
// (the session's log-off sent, the settings saved, every window closed): on SIGTERM, SIGINT and
// SIGHUP, and at the end of the desktop session. The signals reach the GUI thread through a pipe
// the handler writes one byte to; the session manager's requests arrive as application signals.

#include <QObject>

#include <memory>

class CQVNApp;
class QSocketNotifier;

class CCloseSignals : public QObject {
public:
    // Installs the handlers of SIGTERM, SIGINT and SIGHUP for the object's lifetime (one object at
    // a time) and follows the application's quit and the session manager's requests.
    explicit CCloseSignals(CQVNApp& app);
    ~CCloseSignals() override;
    CCloseSignals(const CCloseSignals&) = delete;
    CCloseSignals& operator=(const CCloseSignals&) = delete;

    // SIGTERM, SIGINT, SIGHUP: the close sequence, then the event loop ends.
    void OnSignal();
    // The application is quitting (the desktop session ends, or anything else quits it): the
    // close sequence, unless the frame already ran it.
    void OnQuit();
    // The session manager asks for the data to be kept: the settings are saved (the session
    // goes on: the end may still be cancelled).
    void OnCommitData();

private:
    void ReadSignals();

    CQVNApp& app_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
