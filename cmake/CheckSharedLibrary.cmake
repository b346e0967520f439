# The checks of a shared library after its link, included by the library's own check script
# (cmake -P) once it has set: LIBRARY (the file), name, required (names that nm -D -C shows
# defined, as substrings), inner (a regular expression of names that must stay hidden) and,
# optionally, needed (libraries it must link).
execute_process(COMMAND nm -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(symbol IN LISTS required)
    string(FIND "${symbols}" "${symbol}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name} does not export ${symbol}")
    endif()
endforeach()
# A compiler may export the standard library's templates instantiated for an inner type as weak
# symbols (clang's sanitizer builds do, for a deque's iterator operators): they are no name of
# the library's own and are left out here.
string(REGEX REPLACE "[^\n]* W std::[^\n]*" "" own "${symbols}")
string(REGEX MATCH "${inner}" found "${own}")
if(found)
    message(FATAL_ERROR "${name} exports an inner name: ${found}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "Qt6Widgets|Qt6Gui")
    message(FATAL_ERROR "${name} links a widget or GUI library")
endif()
foreach(library IN LISTS needed)
    if(NOT dynamic MATCHES "${library}")
        message(FATAL_ERROR "${name} does not link ${library}")
    endif()
endforeach()
