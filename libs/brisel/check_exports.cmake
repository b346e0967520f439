# Checks the exported interface of libbrisel.so (run after the link, -DLIBRARY=<file>).
set(name libbrisel)
set(required " T dllPopupOutlookContact\n")
set(inner "(brisel|store|COutlookWinThread|PopupRequest)[^\n]*")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckSharedLibrary.cmake)
