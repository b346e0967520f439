# Installation in the standard layout, and the Debian package (cpack -G DEB).
#
#   bin/                                  tarvo-attendant, pbxsim (the test PBX, a site's test tool)
#   lib/ (the libdir)                     librelkan, libmobrel, libtovrin (versioned sonames)
#   lib/tarvo-attendant/                  liblinquor (the protocol library the program links)
#   lib/tarvo-attendant/plugins/          libbrisel.so, where the program looks for it
#   include/relkan, mobrel, tovrin        the exported interfaces
#   <libdir>/pkgconfig                    relkan.pc, mobrel.pc, tovrin.pc
#   share/applications, share/icons       the desktop entry and the program's icon
#   share/tarvo-attendant/help.pdf        the operator's guide the Help command opens
#
# Two components: "runtime" (the program and everything it runs with) and "dev" (headers,
# unversioned library links, pkg-config files for a program that links the libraries).
include(GNUInstallDirs)

set(TARVO_DESKTOP_ID net.tarvo.Attendant)
set(_private_libdir lib/tarvo-attendant)

# The program and the libraries find theirs relative to where they are installed, so the tree
# works under any prefix or DESTDIR.
set_target_properties(tarvo-attendant PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR};$ORIGIN/../${_private_libdir}")
foreach(lib relkan mobrel tovrin)
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION}
                                            SOVERSION ${PROJECT_VERSION_MAJOR}
                                            INSTALL_RPATH "$ORIGIN")
endforeach()

install(TARGETS tarvo-attendant pbxsim_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT runtime)
install(TARGETS relkan mobrel tovrin
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS linquor LIBRARY DESTINATION ${_private_libdir} COMPONENT runtime
        NAMELINK_SKIP)
install(TARGETS brisel LIBRARY DESTINATION ${_private_libdir}/plugins COMPONENT runtime)

# The exported interfaces only: each library's one public header.
install(FILES ${PROJECT_SOURCE_DIR}/libs/relkan/protocol.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/relkan COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/libs/mobrel/gsm_sms_layer.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mobrel COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/libs/tovrin/tovrin.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tovrin COMPONENT dev)

# One pkg-config file per library: name, description, what its header needs, what it links.
# The files name the prefix from their own place (<prefix>/<libdir>/pkgconfig).
file(RELATIVE_PATH _pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" _pc_up "${_pc_up}")
function(tarvo_pkgconfig name description requires libs_private)
    set(_pc_name ${name})
    set(_pc_description "${description}")
    set(_pc_requires "${requires}")
    set(_pc_libs_private "${libs_private}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/pkgconfig/library.pc.in
                   ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endfunction()
tarvo_pkgconfig(relkan "Tarvo SMS relay library" "Qt6Core" "-lmobrel -ltovrin")
tarvo_pkgconfig(mobrel "Tarvo GSM-modem SMS library" "Qt6Core" "")
tarvo_pkgconfig(tovrin "Tarvo SMS agent library" "" "-lQt6Core")

# The desktop entry, and the icon drawn from the program's own artwork at the usual sizes.
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TARVO_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
set(_icon_svg ${PROJECT_SOURCE_DIR}/resources/art/icon_128.svg)
install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TARVO_DESKTOP_ID}.svg COMPONENT runtime)
set(_icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
    set(_png ${PROJECT_BINARY_DIR}/icons/${size}/${TARVO_DESKTOP_ID}.png)
    add_custom_command(OUTPUT ${_png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}
                       COMMAND iconpng ${_icon_svg} ${size} ${_png}
                       DEPENDS iconpng ${_icon_svg} VERBATIM)
    list(APPEND _icon_pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT runtime)
endforeach()
add_custom_target(tarvo_icons ALL DEPENDS ${_icon_pngs})

# The operator's guide, typeset at build time (tools/helppdf).
install(FILES ${TARVO_HELP_PDF} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvo-attendant
        COMPONENT runtime)

# The Debian package: cpack -G DEB in the build tree gives tarvo-attendant_<version>_<arch>.deb
# (everything the program runs with, the libraries included) and tarvo-attendant-dev (headers,
# library links, pkg-config files). Dependencies come from the binaries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME tarvo-attendant)
set(CPACK_PACKAGE_VENDOR "Tarvo Attendant developers")
set(CPACK_PACKAGE_CONTACT "Tarvo Attendant developers <tarvo-attendant@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PBX attendant console")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program an operator uses in place of a hardware attendant phone: it logs on to
the PBX as an attendant position and shows and drives calls, stations, CO lines, a phone
book, a call log, text messages and PBX feature programming. With its SMS libraries and
the test PBX (pbxsim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tarvo-attendant)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME tarvo-attendant-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "tarvo-attendant (= ${PROJECT_VERSION}), qt6-base-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE_ALL OFF)
include(CPack)
