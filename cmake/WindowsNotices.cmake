# The licences that go with the Windows program's folder: the program's own (LICENSE.txt) and
# NOTICES.txt, put together from the sources of what the folder holds: what scripts/windows-qt
# kept from Qt's source in the cross Qt's prefix (notices/), and the copyright files of Debian's
# MinGW-w64 packages that hold the runtime DLLs. Both with Windows line ends, for Notepad.

set(qt_notices ${QT6_INSTALL_PREFIX}/notices)
if(NOT EXISTS ${qt_notices}/source.txt)
    message(FATAL_ERROR "${QT6_INSTALL_PREFIX} has no notices/ of the code built into Qt's DLLs, "
                        "which the Windows packages must carry: scripts/windows-qt adds them")
endif()

# A text file's lines, without carriage returns and with one line end at the end.
function(read_text path output_variable)
    file(READ ${path} text)
    string(REPLACE "\r" "" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(APPEND text "\n")
    set(${output_variable} "${text}" PARENT_SCOPE)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
endfunction()

# The Debian copyright file of the package that holds PATH, which names the licences of every
# file of it.
function(debian_copyright path output_package output_text)
    file(REAL_PATH ${path} path)
    execute_process(COMMAND dpkg-query -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    ERROR_QUIET)
    string(REGEX MATCH "^[^:,]+" package "${owner}")
    if(NOT status EQUAL 0 OR NOT EXISTS /usr/share/doc/${package}/copyright)
        message(FATAL_ERROR "No Debian package with a copyright file holds ${path}: its licence "
                            "cannot go with the Windows packages")
    endif()
    read_text(/usr/share/doc/${package}/copyright text)
    set(${output_package} ${package} PARENT_SCOPE)
    set(${output_text} "${text}" PARENT_SCOPE)
endfunction()

# TEXT as lines of at most 90 characters, the first starting with FIRST and the others with
# REST, broken between words.
function(wrap_text text first rest output_variable)
    string(REGEX REPLACE "[ \n]+" ";" words "${text}")
    set(wrapped "")
    set(line "${first}")
    set(line_has_word FALSE)
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line_has_word AND length GREATER 90)
            string(APPEND wrapped "${line}\n")
            set(line "${rest}${word}")
        elseif(line_has_word)
            string(APPEND line " ${word}")
        else()
            string(APPEND line "${word}")
        endif()
        set(line_has_word TRUE)
    endforeach()
    set(${output_variable} "${wrapped}${line}\n" PARENT_SCOPE)
endfunction()

function(heading number title output_variable)
    string(LENGTH "${number}. ${title}" length)
    string(REPEAT "=" ${length} line)
    set(${output_variable} "\n\n${number}. ${title}\n${line}\n\n" PARENT_SCOPE)
endfunction()

file(STRINGS ${qt_notices}/source.txt qt_source LIMIT_COUNT 3)
list(LENGTH qt_source qt_source_lines)
if(qt_source_lines LESS 3)
    message(FATAL_ERROR "${qt_notices}/source.txt does not say how Qt's tools were made: "
                        "scripts/windows-qt builds a cross Qt that does")
endif()
list(GET qt_source 0 qt_package)
list(GET qt_source 1 qt_configure)
list(GET qt_source 2 qt_host)
# The tools that ran while Qt was built: a Qt of the same source for the building machine, or
# Debian's packages of the same version, which then were that machine's own.
if(qt_host MATCHES "^configure ")
    string(CONCAT qt_tools
        "The build ran Qt's tools (moc, rcc, uic, ...) of a Qt of the same source for the\n"
        "building machine, installed in HOST and configured with:\n"
        "\n"
        "    ${qt_host}\n"
        "\n")
else()
    string(CONCAT qt_tools
        "The build ran Qt's tools (moc, rcc, uic, ...) of the building machine's own Qt of the\n"
        "same version (-qt-host-path): ${qt_host}.\n")
endif()
string(APPEND qt_tools
    "They write code and data for the build; nothing else of them is in the DLLs.\n")
# Where the building machine's MinGW-w64 lacked the UI Automation declarations that Qt's Windows
# platform builds on, scripts/windows-qt took Debian 13's.
if(qt_configure MATCHES "PREFIX/mingw-w64-([^ ]+)-uiautomation")
    string(APPEND qt_tools
        "PREFIX/mingw-w64-${CMAKE_MATCH_1}-uiautomation holds the UI Automation headers\n"
        "(uiautomation*.h) of Debian 13's package mingw-w64-common ${CMAKE_MATCH_1}, which\n"
        "declare those interfaces of Windows; the building machine's MinGW-w64 lacked them.\n")
endif()
string(REGEX REPLACE "^[^ ]+ " "" qt_package_version "${qt_package}")
string(REGEX REPLACE " .*" "" qt_package_name "${qt_package}")
# Debian's snapshot archive keeps every version of every source package; "+" is "%2B" there.
string(REPLACE "+" "%2B" qt_snapshot_version "${qt_package_version}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${qt_notices}/source.txt)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} --version OUTPUT_VARIABLE compiler
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n.*" "" compiler "${compiler}")
file(REAL_PATH ${CMAKE_CXX_COMPILER} compiler_path)
execute_process(COMMAND dpkg-query -S ${compiler_path} OUTPUT_VARIABLE compiler_package
                ERROR_QUIET)
string(REGEX MATCH "^[^:,]+" compiler_package "${compiler_package}")
if(compiler_package)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${compiler_package}
                    OUTPUT_VARIABLE compiler_version)
    string(APPEND compiler " of Debian's package ${compiler_package} ${compiler_version}")
endif()
wrap_text("It was built for 64-bit Windows with ${compiler} (MinGW-w64, POSIX threads), \
configured with:" "" "" built_with)
list(GET runtime_dlls 0 libstdcxx)
list(GET runtime_dlls 2 winpthread)
debian_copyright(${libstdcxx} gcc_package gcc_copyright)
debian_copyright(${winpthread} mingw_package mingw_copyright)
# The exact versions of the runtime DLLs: those of the Debian packages that hold them.
foreach(package gcc mingw)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${${package}_package}
                    OUTPUT_VARIABLE ${package}_version COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The Qt binaries as the folder has them, for the text: "A, B and C".
set(qt_file_list "${windows_qt_files}")
list(POP_BACK qt_file_list last_qt_file)
list(JOIN qt_file_list ", " qt_file_list)
string(APPEND qt_file_list " and ${last_qt_file}")
list(LENGTH windows_qt_files qt_file_count)
# Where the Corresponding Source of that Qt is: scripts/windows-package writes it beside the
# packages.
set(qt_source_folder ${PROJECT_NAME}-${PROJECT_VERSION}-win64-qt-source)

wrap_text("${qt_file_list} are Qt ${Qt6_VERSION}, (C) The Qt Company Ltd. and other \
contributors, under the GNU Lesser General Public License version 3 (part 4), which adds its \
permissions to the GNU General Public License version 3 (part 5). The third-party code built into \
them is named in part 2, each with its licence. Part 1 says where Qt's source (its \
Corresponding Source) is and how to use another Qt." "- " "  " qt_item)
string(CONCAT notices
    "${display_name} (${PROJECT_NAME}) ${PROJECT_VERSION}: the licences of this folder's files\n"
    "\n"
    "pension-lottery.exe is the program, under the MIT licence in LICENSE.txt. The other files\n"
    "are the work of others, each under its own licence, all given in full below:\n"
    "\n"
    "${qt_item}"
    "- libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's runtime libraries, of Debian's package\n"
    "  ${gcc_package} ${gcc_version}, under the GNU General Public\n"
    "  License version 3 (part 5) with the GCC Runtime Library Exception, version 3.1 (part 6).\n"
    "- libwinpthread-1.dll is winpthreads of the mingw-w64 project, of Debian's package\n"
    "  ${mingw_package} ${mingw_version}, under the MIT (Expat) licence; its notice is in\n"
    "  part 7.\n")
heading(1 "Qt: its source, and using another Qt" part)
string(APPEND notices "${part}"
    "These Qt DLLs were built from Debian's source package ${qt_package_name}, version\n"
    "${qt_package_version}: Qt's own qtbase ${Qt6_VERSION} source with Debian's patches.\n"
    "Debian keeps it at\n"
    "https://snapshot.debian.org/package/${qt_package_name}/${qt_snapshot_version}/\n"
    "and on a Debian system with source entries\n"
    "`apt-get source ${qt_package_name}=${qt_package_version}` fetches it. Qt's own release of\n"
    "the same version is at https://download.qt.io/archive/qt/.\n"
    "\n"
    "${built_with}"
    "\n"
    "    ${qt_configure}\n"
    "\n"
    "then `cmake --build .` and `cmake --install .` (PREFIX is the folder Qt is installed into).\n"
    "${qt_tools}"
    "\n"
    "The Corresponding Source of these Qt DLLs, as the GNU GPL version 3 defines it, is\n"
    "published with this program's packages, as the folder ${qt_source_folder}\n"
    "beside ${PROJECT_NAME}-${PROJECT_VERSION}-win64.zip and .exe: Debian's source package above\n"
    "(its .dsc and the tarballs it names), the script that built Qt from it\n"
    "(scripts/windows-qt), the toolchain file (mingw-toolchain.cmake) and the configure lines,\n"
    "with a README.txt saying how they were run.\n"
    "\n"
    "Written offer: for at least three years from the day you received this program, and\n"
    "for as long as it is offered for download, ${author_name} gives anyone who has these\n"
    "DLLs, on request to ${contact_email}, the complete Corresponding Source of\n"
    "them (the folder above), as a download at no charge or on a medium customarily used for\n"
    "software interchange for no more than the cost of physically making and sending it.\n"
    "\n"
    "The program links Qt dynamically and uses nothing but these DLLs of it, so you may use a\n"
    "Qt of your own, for example one built as above from a changed source:\n"
    "- replace the ${qt_file_count} Qt files in this folder with those of your build of Qt\n"
    "  ${Qt6_VERSION}, made with the same compiler; or\n"
    "- build the program against your Qt from its source: configure it with CMake and\n"
    "  -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/Qt6/qt.toolchain.cmake, build it and run\n"
    "  `cpack -G ZIP` in its build folder; its script scripts/windows-package does these steps,\n"
    "  and scripts/windows-qt builds Qt as above.\n"
    "The program's source is available from its author, ${author_name} <${contact_email}>,\n"
    "and at ${repository_url}.\n")
heading(2 "Third-party code built into Qt's DLLs" part)
string(APPEND notices "${part}"
    "As Qt's source lists it in its qt_attribution.json files, with the licence files it names.\n")
foreach(binary IN LISTS windows_qt_binaries)
    string(REGEX REPLACE ":.*" "" binary "${binary}")
    read_text(${qt_notices}/${binary}.txt text)
    # As the folder has it: Qt6Core.dll, platforms/qwindows.dll.
    string(REGEX REPLACE "^(bin|plugins)/" "" name ${binary})
    if(text STREQUAL "\n")
        string(APPEND notices "\n${name}: no third-party code of its own.\n")
    else()
        string(APPEND notices "\n${name} holds:\n\n${text}")
    endif()
endforeach()
heading(3 "The program" part)
read_text(${PROJECT_SOURCE_DIR}/LICENSE licence)
string(APPEND notices "${part}${licence}")
heading(4 "GNU Lesser General Public License version 3 (Qt)" part)
read_text(${qt_notices}/LGPL-3.0-only.txt licence)
string(APPEND notices "${part}${licence}")
heading(5 "GNU General Public License version 3 (Qt, GCC's runtime libraries)" part)
read_text(${qt_notices}/GPL-3.0-only.txt licence)
string(APPEND notices "${part}${licence}")
heading(6 "GCC's runtime libraries and the GCC Runtime Library Exception" part)
string(APPEND notices "${part}"
    "Debian's copyright file of ${gcc_package}, which holds libstdc++-6.dll and\n"
    "libgcc_s_seh-1.dll; it gives the GCC Runtime Library Exception in full.\n\n${gcc_copyright}")
heading(7 "winpthreads (libwinpthread-1.dll)" part)
string(APPEND notices "${part}"
    "Debian's copyright file of ${mingw_package}, which holds libwinpthread-1.dll: the\n"
    "paragraphs for mingw-w64-libraries/winpthreads/ and the licences they name apply.\n\n"
    "${mingw_copyright}")

set(windows_notices ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt)
set(windows_licence ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
string(REPLACE "\n" "\r\n" notices "${notices}")
file(WRITE ${windows_notices} "${notices}")
read_text(${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${windows_licence} "${licence}")
install(FILES ${windows_licence} ${windows_notices} DESTINATION .)
