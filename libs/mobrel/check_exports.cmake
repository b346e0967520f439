# Checks the exported interface of libmobrel.so (run after the link, -DLIBRARY=<file>).
execute_process(COMMAND nm -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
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
foreach(name IN LISTS required)
    string(FIND "${symbols}" "${name}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "libmobrel does not export ${name}")
    endif()
endforeach()
# Inner classes and functions stay hidden.
string(REGEX MATCH "mobrel::[^\n]*" inner "${symbols}")
if(inner)
    message(FATAL_ERROR "libmobrel exports an inner name: ${inner}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "Qt6Widgets|Qt6Gui")
    message(FATAL_ERROR "libmobrel links a widget or GUI library")
endif()
