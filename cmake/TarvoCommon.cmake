# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)
# CI builds with TARVO_WERROR (scripts/test): a warning fails the build, in the tests as in the
# product, since a test's warning hides a fault of the test as well (an "else" that binds to a
# test macro's own "if", a row of a table left half filled).
if(TARVO_WERROR)
    add_compile_options(-Werror)
endif()
# A unity build includes every source into a generated file, so GCC cannot tell a class that a
# source defines for itself, with members from its unnamed namespace, from one a header shares
# between sources: it would warn of every such class. The plain build keeps the warning, where it
# tells the two apart.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Hardening, as Debian builds its packages: the stack protector, stack clash protection, format
# strings checked, relocations read-only and bound at start, and
# _FORTIFY_SOURCE where the code is optimised (it needs the optimiser; the -O0 test build goes
# without). hardening-check checks every binary of the packages (scripts/package).
include(CheckCXXCompilerFlag)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fstack-clash-protection TARVO_HAS_STACK_CLASH_PROTECTION)
if(TARVO_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
endif()
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)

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
