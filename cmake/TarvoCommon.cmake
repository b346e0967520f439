# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)

if(TARVO_SANITIZE)
    set(_tarvo_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
    add_compile_options(${_tarvo_san})
    add_link_options(${_tarvo_san})
    add_compile_definitions(TARVO_SANITIZE=1)
endif()

# Fuzzing build (clang): every target gets the coverage instrumentation libFuzzer steers by, and
# the address and undefined-behaviour checks that turn a fault into a finding (undefined
# behaviour stops the run, as a memory fault does).
if(TARVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    set(_tarvo_fuzz_san -fsanitize=address,undefined -fno-sanitize=vptr
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(-fsanitize=fuzzer-no-link ${_tarvo_fuzz_san})
    add_link_options(${_tarvo_fuzz_san})
endif()

# Collects the sources of a folder tree; each subsystem adds files without touching CMake.
function(tarvo_sources out)
    set(_all)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE _found CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
             "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
        list(APPEND _all ${_found})
    endforeach()
    set(${out} ${_all} PARENT_SCOPE)
endfunction()

# Links an extra library into the test suite of tests/<folder> (for example the test PBX).
function(tarvo_test_libs folder)
    set_property(GLOBAL APPEND PROPERTY TARVO_TEST_LIBS_${folder} ${ARGN})
endfunction()
