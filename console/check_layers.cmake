# Checks that the model library's layer-check object names no Gui or Widgets library
# (run after its link, -DLIBRARY=<file>).
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(dynamic MATCHES "Qt6Widgets|Qt6Gui|Qt6Svg|Qt6PrintSupport")
    message(FATAL_ERROR "the model library links a widget or GUI library")
endif()
