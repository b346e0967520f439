# Checks the exported interface of libtovrin.so (run after the link, -DLIBRARY=<file>).
execute_process(COMMAND nm -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(name OpenAgent CloseAgent SendSms GetResultSendSms GetReceiveSms GetResultSendSmsEx
             GetReceiveSmsEx)
    if(NOT symbols MATCHES " T ${name}\n")
        message(FATAL_ERROR "libtovrin does not export ${name}")
    endif()
endforeach()
# Inner classes and functions stay hidden.
string(REGEX MATCH "(tovrin|smsclock)::[^\n]*" inner "${symbols}")
if(inner)
    message(FATAL_ERROR "libtovrin exports an inner name: ${inner}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "Qt6Widgets|Qt6Gui")
    message(FATAL_ERROR "libtovrin links a widget or GUI library")
endif()
