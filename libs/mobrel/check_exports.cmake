# Checks the exported interface of libmobrel.so (run after the link, -DLIBRARY=<file>).
set(name libmobrel)
set(required
    "CGSM_SMS_LAYER::CGSM_SMS_LAYER()"
    "CGSM_SMS_LAYER::~CGSM_SMS_LAYER()"
    "CGSM_SMS_LAYER::SetParentApplication(QCoreApplication*)"
    "CGSM_SMS_LAYER::SetComPort(int, unsigned long)"
    "CGSM_SMS_LAYER::SendSMSMessage(QString, QString)"
    "CGSM_SMS_LAYER::SendSMSMessage(QList<QString> const&, QString)"
    "CGSM_SMS_LAYER::ProcessSendMessage(QString, QString)"
    "vtable for CGSM_SMS_LAYER"
    " T Send_GSM_SMS_To_Tech"
    " T Start_SMS_dll")
set(inner "mobrel::[^\n]*")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckSharedLibrary.cmake)
