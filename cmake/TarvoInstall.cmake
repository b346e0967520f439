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
#   share/metainfo                        the software centres' description of the program
#   share/man/man1                        tarvo-attendant(1), pbxsim(1)
#
# Components, one Debian package each: "runtime" (the program and everything it runs with but
# the public libraries), "relkan", "mobrel" and "tovrin" (each public library, in a package named
# after its soname) and "dev" (headers, unversioned library links, pkg-config files for a program
# that links the libraries). An install rule that names no component belongs to "runtime".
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
foreach(lib relkan mobrel tovrin)
    install(TARGETS ${lib} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${lib}
            NAMELINK_COMPONENT dev)
endforeach()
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

# What software centres list: the program's description, matching the desktop entry.
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TARVO_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)

# Files installed compressed as Debian has them (gzip -9n: no name or time in the header, so the
# same input gives the same bytes).
function(tarvo_gzip source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output}
                               -P ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
                       DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake VERBATIM)
endfunction()

# The manual pages.
set(_man_pages)
foreach(page tarvo-attendant.1 pbxsim.1)
    set(_gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
    tarvo_gzip(${PROJECT_SOURCE_DIR}/resources/man/${page} ${_gz})
    list(APPEND _man_pages ${_gz})
    install(FILES ${_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endforeach()
add_custom_target(tarvo_man_pages ALL DEPENDS ${_man_pages})


# The Debian packages: cpack -G DEB in the build tree (scripts/package builds and checks them).
#   tarvo-attendant       the program, the test PBX, the plug-in, desktop entry, icon, manual
#   librelkan3, libmobrel3, libtovrin3   the public libraries, each with shlibs and symbols
#   tarvo-attendant-dev   headers, library links, pkg-config files
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for the multiarch library folder. Dependencies on
# outside libraries come from the binaries (dpkg-shlibdeps); a package's date (changelog, file
# times) is SOURCE_DATE_EPOCH's, so two builds of one commit give the same packages.
set(TARVO_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages' version")
set(TARVO_MAINTAINER "Tarvo Attendant developers <maintainers@tarvo.net>"
    CACHE STRING "The packages' maintainer, name and address")
set(_deb_version ${PROJECT_VERSION}-${TARVO_DEBIAN_REVISION})
set(_deb_packages runtime tarvo-attendant relkan librelkan${PROJECT_VERSION_MAJOR}
                  mobrel libmobrel${PROJECT_VERSION_MAJOR} tovrin libtovrin${PROJECT_VERSION_MAJOR}
                  dev tarvo-attendant-dev)

# Every package's copyright and changelog, in its own documentation folder (package builds
# only: a plain install leaves them out).
string(TIMESTAMP TARVO_DEBIAN_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP TARVO_COPYRIGHT_YEAR "%Y" UTC)
set(TARVO_DEBIAN_VERSION ${_deb_version})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
set(_deb_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
tarvo_gzip(${PROJECT_BINARY_DIR}/debian/changelog.Debian ${_deb_changelog})
add_custom_target(tarvo_debian_changelog ALL DEPENDS ${_deb_changelog})
set(_component)
foreach(item IN LISTS _deb_packages)
    if(NOT _component)
        set(_component ${item})
        continue()
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${_deb_changelog}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${item} COMPONENT ${_component}
            EXCLUDE_FROM_ALL)
    # The packages are not meant for Debian's archive, so their first upload closes no
    # "intent to package" bug: lintian is told so in each package.
    file(WRITE ${PROJECT_BINARY_DIR}/debian/overrides/${item}
         "# Not meant for Debian's archive: there is no intent-to-package bug to close.\n"
         "${item}: initial-upload-closes-no-bugs\n")
    install(FILES ${PROJECT_BINARY_DIR}/debian/overrides/${item}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${_component}
            EXCLUDE_FROM_ALL)
    string(TOUPPER ${_component} _upper)
    set(CPACK_DEBIAN_${_upper}_PACKAGE_NAME ${item})
    set(_component)
endforeach()

set(CPACK_PACKAGE_NAME tarvo-attendant)
set(CPACK_PACKAGE_VENDOR "Tarvo Attendant developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime relkan mobrel tovrin dev)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARVO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE tarvo-attendant)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The public libraries are found in the build tree; their packages come from the components'
# own dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/libs/relkan ${PROJECT_BINARY_DIR}/libs/mobrel
    ${PROJECT_BINARY_DIR}/libs/tovrin)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_RUNTIME_DEPENDS relkan)
set(CPACK_COMPONENT_RELKAN_DEPENDS mobrel tovrin)
set(CPACK_COMPONENT_DEV_DEPENDS relkan mobrel tovrin)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "PBX attendant console
A desktop program an operator uses in place of a hardware attendant phone. It
logs on to the PBX over the network as an attendant position and, in real time,
shows and drives calls (queue, answer, transfer, hold, park), every station's
state and the CO lines. It keeps a phone book and a call log in a local
database, sends and receives text messages and programs PBX features.
.
The package also holds the contact pop-up plug-in and pbxsim, a test PBX that
plays the PBX end of the console's link on one machine.")

set(_deb_library_note
    ".
It is one of the SMS delivery libraries of Tarvo Attendant, the PBX attendant
console.")
set(CPACK_DEBIAN_RELKAN_DESCRIPTION
    "SMS relay library of Tarvo Attendant
Relkan passes short messages between attendant consoles: it runs as relay
server or client on TCP and sends through the SMS agent library, a shared
folder that an SMS gateway reads, or the GSM-modem library.
${_deb_library_note}")
set(CPACK_DEBIAN_MOBREL_DESCRIPTION
    "GSM-modem SMS library of Tarvo Attendant
Mobrel sends and receives short messages through a GSM modem on a serial port,
in PDU mode, with long and picture messages and the modem's folders.
${_deb_library_note}")
set(CPACK_DEBIAN_TOVRIN_DESCRIPTION
    "SMS agent library of Tarvo Attendant
Tovrin sends short messages through a CDMA modem on a serial port or through
an SMS server over TCP, behind a small C interface of agents opened in slots.
${_deb_library_note}")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "development files of the Tarvo Attendant SMS libraries
The headers, the library links and the pkg-config files (relkan, mobrel,
tovrin) for programs that link the SMS relay, GSM-modem or SMS agent library.")
foreach(lib RELKAN MOBREL TOVRIN)
    set(CPACK_DEBIAN_${lib}_PACKAGE_SECTION libs)
endforeach()
# A shlibs file for every package that holds a library with a versioned soname: the three public
# libraries' packages.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)

# cpack writes maintainer scripts that run ldconfig for any library; the packages go without
# them, a library package activates dpkg's ldconfig trigger instead and carries the symbols file
# of its library.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/Finish.cmake)
set(CPACK_TARVO_LIBRARY_PACKAGES librelkan${PROJECT_VERSION_MAJOR} libmobrel${PROJECT_VERSION_MAJOR}
                                 libtovrin${PROJECT_VERSION_MAJOR})
set(CPACK_TARVO_SYMBOLS_VERSION ${PROJECT_VERSION})
set(CPACK_TARVO_DEV_PACKAGE ${CPACK_DEBIAN_DEV_PACKAGE_NAME})
include(CPack)
