# Installing and packaging the program as a desktop application: on Linux with its desktop
# entry, icon and AppStream metainfo (and a .deb from CPack), on Windows with the icon in the
# executable, on macOS as an application bundle.
include(GNUInstallDirs)

set(app_data ${PROJECT_SOURCE_DIR}/data)

# The name as the display name of an e-mail address (RFC 5322), which the .deb's Maintainer field,
# its changelog and its copyright file all are: a name with a comma would name two people, and a
# quote, angle bracket or backslash would end the name early. Such a name is written as one quoted
# string, its quotes and backslashes escaped.
set(contact_name "${author_name}")
if(contact_name MATCHES "[][,\"\\<>()@:;]")
    string(REPLACE "\\" "\\\\" contact_name "${contact_name}")
    string(REPLACE "\"" "\\\"" contact_name "${contact_name}")
    set(contact_name "\"${contact_name}\"")
endif()
set(CPACK_PACKAGE_CONTACT "${contact_name} <${contact_email}>")
# Every value reaches the packages as written, quotes and backslashes too; the installer's own
# script escapes the values it writes into NSIS strings (cmake/WindowsPackage.cmake).
set(CPACK_VERBATIM_VARIABLES ON)

# On Windows the program's folder holds the executable and what it loads, as Windows looks for
# DLLs beside the executable.
set(runtime_destination ${CMAKE_INSTALL_BINDIR})
if(WIN32)
    set(runtime_destination .)
endif()
install(TARGETS pension-lottery
        RUNTIME DESTINATION ${runtime_destination}
        BUNDLE DESTINATION .)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)
    licence_copyright_line(${PROJECT_SOURCE_DIR}/LICENSE copyright_line)
    set(manifest_in_rc MANIFEST_IN_RC)
    if(MSVC)
        set(manifest_in_rc)
        target_sources(pension-lottery PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/pension-lottery.manifest)
    endif()
    write_windows_resources(${CMAKE_CURRENT_BINARY_DIR} ${manifest_in_rc} DATA_DIR ${app_data}
                            APP_ID ${app_id} VERSION ${PROJECT_VERSION} AUTHOR "${author_name}"
                            COPYRIGHT "${copyright_line}")
    target_sources(pension-lottery PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/pension-lottery.rc)
    if(MINGW)
        include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
    endif()
elseif(APPLE)
    set_target_properties(pension-lottery PROPERTIES
        MACOSX_BUNDLE_GUI_IDENTIFIER ${app_id}
        MACOSX_BUNDLE_BUNDLE_NAME "${display_name}"
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION})
else()
    install(FILES ${app_data}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The metainfo names the author as its developer, the sponsor's site, which is the author's, as
    # its home page, and the screenshots of this release's tag in the repository. AppStream wants
    # the developer's id in reverse-DNS form: the site's host, or the contact's mail domain where
    # the site has an IP address or a name without a dot.
    function(xml_text text output_variable)
        string(REPLACE "&" "&amp;" text "${text}")
        string(REPLACE "<" "&lt;" text "${text}")
        string(REPLACE ">" "&gt;" text "${text}")
        set(${output_variable} "${text}" PARENT_SCOPE)
    endfunction()
    string(REGEX REPLACE "^https?://([^/?#]*@)?([^/?#:]*|\\[[^]]*\\]).*$" "\\2" developer_domain
           "${website_url}")
    if(NOT developer_domain MATCHES "^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"
       OR developer_domain MATCHES "^[0-9.]+$")
        string(REGEX REPLACE "^.*@" "" developer_domain "${contact_email}")
    endif()
    string(TOLOWER "${developer_domain}" rest)
    set(developer_id "")
    while(rest MATCHES "^(.*)\\.([^.]*)$")
        string(APPEND developer_id "${CMAKE_MATCH_2}.")
        set(rest "${CMAKE_MATCH_1}")
    endwhile()
    string(APPEND developer_id "${rest}")
    xml_text("${developer_id}" developer_id)
    xml_text("${author_name}" developer_name_xml)
    xml_text("${display_name}" display_name_xml)
    xml_text("${website_url}" website_url_xml)
    string(REGEX REPLACE "/+$" "" repository "${repository_url}")
    xml_text("${repository}" repository_url_xml)
    set(screenshot_base_xml "${repository_url_xml}/raw/v${PROJECT_VERSION}")
    configure_file(${app_data}/${app_id}.metainfo.xml.in ${app_id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${app_data}/${app_id}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # For menus that do not draw SVG.
    foreach(size IN LISTS icon_sizes)
        install(FILES ${app_data}/icons/${size}x${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${app_id}.png)
    endforeach()

    # What Debian asks of every package: the licence as a machine-readable copyright file, a
    # changelog and a manual page, both compressed as dpkg would.
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
    set(copyright_holder "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^[^\n]*\n\nCopyright [^\n]*\n\n(.*[^\n])\n*$" "\\1" licence "${licence}")
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " licence " ${licence}")
    file(CONFIGURE OUTPUT copyright CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright_holder}
License: Expat
${licence}
]])
    # The changelog's date as Debian writes it, with its day of the week: CMake formats the
    # time SOURCE_DATE_EPOCH gives, so the release's moment is lent to it for this one call.
    set(outer_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
    string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${outer_epoch}")
    configure_file(${app_data}/changelog.in changelog @ONLY)
    configure_file(${app_data}/pension-lottery.1.in pension-lottery.1 @ONLY)
    set(here ${CMAKE_CURRENT_BINARY_DIR})
    foreach(file changelog pension-lottery.1)
        execute_process(COMMAND gzip -9n INPUT_FILE ${here}/${file} OUTPUT_FILE ${here}/${file}.gz
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    # Debian's formats, for the .deb only: a distribution's own packaging writes these files
    # itself (dh_installdocs, dh_installchangelogs, Fedora's %doc), so a plain install leaves
    # them out.
    install(FILES ${here}/copyright ${here}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
            COMPONENT debian EXCLUDE_FROM_ALL)
    set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                     "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
    install(FILES ${here}/pension-lottery.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME pension-lottery)
set(CPACK_PACKAGE_VENDOR "${author_name}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian wants the lines of the description under 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "${display_name} draws a Korean pension-lottery ticket number: a group number\n"
    "from 1 to 9 and six digits from 0 to 9, each with a short spinning animation,\n"
    "in one window with a Korean user interface. The whole draw works from the\n"
    "keyboard, and screen readers name every box.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pension-lottery)
set(CPACK_STRIP_FILES ON)
if(NOT CPACK_GENERATOR AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's games section is for programs installed in /usr/games; this one is in /usr/bin, as on
# every other system and as its desktop entry and metainfo expect.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the executable links come from dpkg-shlibdeps. Beyond them the program needs Qt's
# platform plugins (libqt6gui6 only recommends them), a font with Hangul, and xdg-open for the
# website.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk | fonts-nanum | fonts-unfonts-core, xdg-utils")
# Qt's private interface, which the Wayland code calls, is the same only within one Qt version;
# Debian's Qt Core package provides a virtual package for that version, qt6-base-abi on Debian
# 12 and qt6-base-private-abi from Debian 13 on: the .deb names the one this machine's provides.
get_property(private_qt GLOBAL PROPERTY pension_lottery_private_qt)
find_program(DPKG_QUERY dpkg-query)
if(private_qt AND DPKG_QUERY)
    get_target_property(qt_core Qt6::Core LOCATION)
    file(REAL_PATH "${qt_core}" qt_core)
    execute_process(COMMAND ${DPKG_QUERY} -S ${qt_core} OUTPUT_VARIABLE qt_core_package
                    ERROR_QUIET)
    string(REGEX REPLACE "[:,].*" "" qt_core_package "${qt_core_package}")
    set(qt_abi)
    if(qt_core_package)
        execute_process(COMMAND ${DPKG_QUERY} -W -f "\${Provides}" ${qt_core_package}
                        OUTPUT_VARIABLE qt_core_provides ERROR_QUIET)
        string(REGEX MATCH "qt6-base(-private)?-abi \\(= ${private_qt}\\)" qt_abi
               "${qt_core_provides}")
    endif()
    if(qt_abi)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${qt_abi}")
    else()
        message(WARNING "The package of ${qt_core} provides no qt6-base-abi or "
                        "qt6-base-private-abi for Qt ${private_qt}: the .deb does not name the "
                        "Qt version whose private interface the program uses")
    endif()
endif()
# Without Qt's Wayland plugin the program runs through XWayland on a Wayland desktop, where its
# own Wayland code is never used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
