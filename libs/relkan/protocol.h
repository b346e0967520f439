#pragma once
// Relkan: the SMS relay library. Consoles hand it mobile messages; the console set up as relay
// server sends them out through its outlet (0 the SMS agent with a CDMA modem, 1 a shared folder
// an SMS gateway reads, 2 the GSM-modem library), and relay clients send theirs to the server
// over TCP. Received messages come back through the shared folder (and the agent).
//
// CProtocol holds no state: every CProtocol acts on the library's one relay, which exists from
// Create to Close; without it every member does nothing and gives its neutral result. Call it
// from the host's thread. The library shows no dialogs and links no widget library; it traces
// under "tarvo.relkan.*".

#include <QByteArray>
#include <QString>
#include <QStringList>

class QCoreApplication;

#define RELKAN_EXPORT __attribute__((visibility("default")))

// What the relay tells its host. The calls are queued to the thread of the application object
// and run there once the library's thread has gone on; none runs after Close.
class RELKAN_EXPORT IRelayHost {
public:
    // A received message, sender and text as they came.
    virtual void OnRelaySmsReceived(const QString& sender, const QString& text) = 0;
    // A relay client lost its connection to the server (the relay no longer runs).
    virtual void OnRelayDisconnected() = 0;

protected:
    ~IRelayHost() = default;
};

class RELKAN_EXPORT CProtocol {
public:
    CProtocol();
    // Does not stop the relay (Close does).
    virtual ~CProtocol();

    // Makes the relay (one made before is closed); the host (may be null) hears of received
    // messages and a lost server.
    void Create(QCoreApplication* app, IRelayHost* host = nullptr);
    // Stops the relay and destroys it.
    void Close();

    // isServer 1: this console is the relay server; outlet 0 agent, 1 shared folder, 2 GSM.
    void SetServerOrClient(int isServer, QString serverAddress, unsigned int port,
                           unsigned long outlet);
    // The serial port (the device "COMn" of the host's settings names) and its speed, for the
    // agent and the GSM modem.
    void SetComPortConfigurate(int port, unsigned long baud);
    void SetFileSharePathConfig(QString outFolder, QString inFolder, QString protocolFolder,
                                QString givenId);
    // The clients a server accepts: IPv4 addresses and networks ("10.1.0.0/16") separated by
    // commas or blanks; empty: this machine only. A list that does not parse allows nobody.
    void SetAllowedClients(QString clients);

    // Starts the relay as configured: 1 running, 0 failed. A server whose agent could not be
    // opened shows it through IsRunning; the next InitializeDll tries again.
    int InitializeDll();
    int IsServer();
    int IsRunning();

    // Hands a message to the relay, one request per number; 1, or 0 when it cannot be relayed
    // at all (more than 255 numbers, or too long for a relay request). Messages an outlet cannot
    // carry are refused there and traced.
    int SendSMSMessage(const QStringList& numbers, QString text, QString callback);
    int SendSMSMessage(QString number, QString text, QString callback);
    // Does nothing; 1.
    int SendSMSMessage(const QByteArray& data, QString text);
};
