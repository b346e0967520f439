#pragma once
// Mobrel: text messages through a GSM modem on a serial port. Every CGSM_SMS_LAYER shares one
// library-wide state (host, port, send queue), so any number of them behave as one.
//
// SendSMSMessage queues and returns at once; the library's own worker thread sends, one message
// at a time, and reports nothing back. ProcessSendMessage sends on the caller's thread and
// returns the result: 0 sent, 1 empty number, 2 number with "+" longer than 21 characters,
// 3 other number longer than 20 characters, 4 text not added, 5 more than 20 segments,
// 6 modem send failed or the message could not be encoded.
//
// Port n is the device named by "COMn" in section "Serial Ports" of the host application's
// settings file (organisation and application name of the QCoreApplication), else
// /dev/ttyUSB<n-1>.

#include <QString>
#include <QStringList>

class QCoreApplication;

#define MOBREL_EXPORT __attribute__((visibility("default")))

class MOBREL_EXPORT CGSM_SMS_LAYER {
public:
    CGSM_SMS_LAYER();
    // Queued jobs are kept; they belong to the library, not to this object.
    virtual ~CGSM_SMS_LAYER();

    // The host application; its data folder holds the library's folders and temporary files.
    void SetParentApplication(QCoreApplication* app);
    // Stored for the next send (each send opens and closes the port); always 1.
    int SetComPort(int port, unsigned long baud);
    // Queue one job, or one per number in order; always 0.
    int SendSMSMessage(QString number, QString text);
    int SendSMSMessage(const QStringList& numbers, QString text);
    // Sends at once on the caller's thread; the send result.
    int ProcessSendMessage(QString number, QString text);
};

extern "C" {
// Sends at once on the caller's thread (UTF-8 texts; a null pointer reads as empty); always 0.
MOBREL_EXPORT int Send_GSM_SMS_To_Tech(const char* number, const char* text);
// Does nothing; always 0.
MOBREL_EXPORT int Start_SMS_dll();
}
