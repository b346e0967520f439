# cmake -DINPUT=file -DOUTPUT=file.gz -P Gzip.cmake: compresses as Debian does (gzip -9n), so the
# same input always gives the same bytes.
find_program(_gzip gzip REQUIRED)
execute_process(COMMAND ${_gzip} -9nc INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "gzip ${INPUT}: ${_status}")
endif()
