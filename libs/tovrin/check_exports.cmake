# Checks the exported interface of libtovrin.so (run after the link, -DLIBRARY=<file>).
set(name libtovrin)
set(required)
foreach(function OpenAgent CloseAgent SendSms GetResultSendSms GetReceiveSms GetResultSendSmsEx
                 GetReceiveSmsEx)
    list(APPEND required " T ${function}\n")
endforeach()
set(inner "(tovrin|smsclock)::[^\n]*")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckSharedLibrary.cmake)
