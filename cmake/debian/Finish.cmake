# Run by cpack once the Debian packages are built (CPACK_POST_BUILD_SCRIPTS), to finish them as
# Debian's own tools would. Each package is unpacked, mended and packed again; with
# SOURCE_DATE_EPOCH set the result is the same for the same files.
#  - cpack gives every package holding a library under /usr/lib maintainer scripts that call
#    ldconfig: the packages have no maintainer scripts of their own, so those go. A library
#    package activates dpkg's ldconfig trigger instead.
#  - A library package carries the symbols file of its library (dpkg-gensymbols), so programs
#    built against it depend on the version they need.
#  - cpack strips the binaries of their symbols; the compiler's notes (.comment, .note) go too,
#    and the files' checksums are taken again.
find_program(_dpkg_deb dpkg-deb REQUIRED)
find_program(_dpkg_gensymbols dpkg-gensymbols REQUIRED)
find_program(_strip strip REQUIRED)
foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(_name ${package_file} NAME)
    string(REGEX REPLACE "_.*" "" _package ${_name})
    set(_tree ${package_file}.tree)
    file(REMOVE_RECURSE ${_tree})
    execute_process(COMMAND ${_dpkg_deb} --raw-extract ${package_file} ${_tree}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${_tree}/DEBIAN/postinst ${_tree}/DEBIAN/postrm)
    file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${_tree} ${_tree}/*)
    list(FILTER _files EXCLUDE REGEX "^DEBIAN/")
    set(_md5sums)
    foreach(file IN LISTS _files)
        if(NOT IS_SYMLINK ${_tree}/${file})
            file(READ ${_tree}/${file} _magic LIMIT 4 HEX)
            if(_magic STREQUAL "7f454c46")
                execute_process(COMMAND ${_strip} --remove-section=.comment --remove-section=.note
                                        ${_tree}/${file} COMMAND_ERROR_IS_FATAL ANY)
            endif()
            file(MD5 ${_tree}/${file} _md5)
            string(APPEND _md5sums "${_md5}  ${file}\n")
        endif()
    endforeach()
    file(WRITE ${_tree}/DEBIAN/md5sums "${_md5sums}")
    if(_package IN_LIST CPACK_TARVO_LIBRARY_PACKAGES)
        file(WRITE ${_tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
        execute_process(COMMAND ${_dpkg_gensymbols} -q -p${_package} -P${_tree}
                                -v${CPACK_TARVO_SYMBOLS_VERSION} -O${_tree}/DEBIAN/symbols
                        COMMAND_ERROR_IS_FATAL ANY)
        # The development package a library's users build against.
        file(READ ${_tree}/DEBIAN/symbols _symbols)
        string(FIND "${_symbols}" "\n" _end)
        math(EXPR _end "${_end} + 1")
        string(SUBSTRING "${_symbols}" 0 ${_end} _first)
        string(SUBSTRING "${_symbols}" ${_end} -1 _rest)
        file(WRITE ${_tree}/DEBIAN/symbols
             "${_first}* Build-Depends-Package: ${CPACK_TARVO_DEV_PACKAGE}\n${_rest}")
    endif()
    file(GLOB _control ${_tree}/DEBIAN/*)
    file(CHMOD ${_control} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(REMOVE ${package_file})
    execute_process(COMMAND ${_dpkg_deb} --root-owner-group -Zxz --build ${_tree} ${package_file}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${_tree})
endforeach()
