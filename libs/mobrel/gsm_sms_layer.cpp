/*
 * Passes calls on any CGSM_SMS_LAYER to the one CMobrelState instance, since the class keeps no
 * data of its own. Sending takes one of two paths: Enqueue for both SendSMSMessage overloads, or
 * SendNow for ProcessSendMessage and Send_GSM_SMS_To_Tech.
 */
#include "mobrel/gsm_sms_layer.h"

#include "mobrel/mobrelstate.h"

using mobrel::CMobrelState;

CGSM_SMS_LAYER::CGSM_SMS_LAYER() = default;

CGSM_SMS_LAYER::~CGSM_SMS_LAYER() = default;

void CGSM_SMS_LAYER::SetParentApplication(QCoreApplication* app) {
    CMobrelState::Instance().SetHost(app);
}

int CGSM_SMS_LAYER::SetComPort(int port, unsigned long baud) {
    CMobrelState::Instance().SetComPort(port, baud);
    return 1;
}

int CGSM_SMS_LAYER::SendSMSMessage(QString number, QString text) {
    CMobrelState::Instance().Enqueue(QStringList{number}, text);
    return 0;
}

int CGSM_SMS_LAYER::SendSMSMessage(const QStringList& numbers, QString text) {
    CMobrelState::Instance().Enqueue(numbers, text);
    return 0;
}

int CGSM_SMS_LAYER::ProcessSendMessage(QString number, QString text) {
    return CMobrelState::Instance().SendNow(number, text);
}

extern "C" int Send_GSM_SMS_To_Tech(const char* number, const char* text) {
    // SendNow's result is dropped here; ProcessSendMessage is the call that hands it back.
    CMobrelState::Instance().SendNow(QString::fromUtf8(number ? number : ""),
                                     QString::fromUtf8(text ? text : ""));
    return 0;
}

extern "C" int Start_SMS_dll() {
    return 0;
}
