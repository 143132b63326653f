# The Windows program built with MinGW-w64 (scripts/windows-package): its folder holds every DLL
# it loads and nothing else, so that it runs where no Qt is installed, from a zip or from the
# NSIS installer, both made by CPack.

include(${CMAKE_CURRENT_LIST_DIR}/WindowsQtBinaries.cmake)
# Each as the folder has it (Qt6Core.dll, platforms/qwindows.dll): windows_qt_files.
set(windows_qt_files)
foreach(binary IN LISTS windows_qt_binaries)
    string(REGEX MATCH "^([^:]+):(.+)$" _ "${binary}")
    set(path ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    string(REGEX REPLACE "^(bin|plugins)/" "" file ${path})
    list(APPEND windows_qt_files ${file})
    get_filename_component(folder ${file} DIRECTORY)
    # Debian's Qt 6.8 leaves its plugins out of find_package(Qt6) (QT_SKIP_AUTO_PLUGIN_INCLUSION
    # is on by default there): they are looked for in the folders of their modules.
    if(NOT TARGET ${target})
        string(REPLACE "::" "" package ${target})
        find_package(${package} CONFIG QUIET PATHS ${Qt6Gui_DIR} ${Qt6Widgets_DIR}
                     NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "Qt has no ${target}: the Windows program would not start")
    endif()
    if(folder STREQUAL "")
        set(folder .)
    endif()
    install(FILES $<TARGET_FILE:${target}> DESTINATION ${folder})
endforeach()

# MinGW's C++ runtime, its unwinder and its POSIX threads, which the DLLs above link too.
set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
    endif()
    list(APPEND runtime_dlls ${path})
endforeach()
install(FILES ${runtime_dlls} DESTINATION .)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsNotices.cmake)

# CPack strips the executable; the DLLs, installed as files, are stripped here.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${dll}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
# scripts/windows-package --sign: the executable is signed once stripped.
install(CODE "
    if(NOT \"\$ENV{PENSION_LOTTERY_SIGN}\" STREQUAL \"\")
        execute_process(COMMAND \"\$ENV{PENSION_LOTTERY_SIGN}\"
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/pension-lottery.exe\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_EXECUTABLES pension-lottery "${display_name}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "${display_name}")
set(CPACK_NSIS_DISPLAY_NAME "${display_name}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_INSTALLED_ICON_NAME pension-lottery.exe)
set(CPACK_NSIS_MUI_ICON ${app_data}/${app_id}.ico)
set(CPACK_NSIS_MUI_UNIICON ${app_data}/${app_id}.ico)
# A text in an NSIS string: "$" starts a variable, and a quote ends the string.
function(nsis_string text output_variable)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${output_variable} "${text}" PARENT_SCOPE)
endfunction()
nsis_string("${website_url}" CPACK_NSIS_URL_INFO_ABOUT)
nsis_string("${contact_email}" CPACK_NSIS_CONTACT)
nsis_string("${author_name}" CPACK_PL_PUBLISHER)
nsis_string("${copyright_line}" CPACK_PL_COPYRIGHT)
set(CPACK_PL_VERSION_NUMBERS
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY pension-lottery)
# The project's own installer script (cmake/nsis/NSIS.template.in), and the list of the staged
# files it is given.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/nsis/ProgramFiles.cmake)
# The folder's Uninstall.exe (cmake/nsis/Uninstall.cpp), which runs NSIS's uninstaller and waits
# for it. Linked statically: it runs while the uninstaller removes the folder's DLLs.
set(uninstall_dir ${PROJECT_BINARY_DIR}/uninstall)
string(REGEX MATCHALL "[0-9]+" numbers "${PROJECT_VERSION}.0.0.0")
list(SUBLIST numbers 0 4 numbers)
list(JOIN numbers "," version_numbers)
list(JOIN numbers "." file_version_plain)
rc_string_literal("${app_data}/${app_id}.ico" icon)
rc_string_literal("${uninstall_dir}/Uninstall.manifest" manifest)
rc_string_literal("${author_name}" company)
rc_string_literal("${display_name} 제거" description)
rc_string_literal("${file_version_plain}" file_version)
rc_string_literal("${copyright_line}" copyright)
rc_string_literal("${display_name}" product)
rc_string_literal("${PROJECT_VERSION}" product_version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/nsis/Uninstall.manifest.in
               ${uninstall_dir}/Uninstall.manifest @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/nsis/Uninstall.rc.in ${uninstall_dir}/Uninstall.rc @ONLY)
add_executable(uninstall WIN32 ${CMAKE_CURRENT_LIST_DIR}/nsis/Uninstall.cpp
                               ${uninstall_dir}/Uninstall.rc)
set_target_properties(uninstall PROPERTIES OUTPUT_NAME Uninstall
                                           RUNTIME_OUTPUT_DIRECTORY ${uninstall_dir})
if(MINGW)
    target_link_options(uninstall PRIVATE -static -s)
endif()
set(CPACK_PL_UNINSTALLER ${uninstall_dir}/Uninstall.exe)

# A 64-bit installer with Unicode texts: the program is 64-bit, and so is the uninstaller, which
# removes what the installer wrote to the 64-bit registry and Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
