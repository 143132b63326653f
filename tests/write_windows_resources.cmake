# Writes the Windows executable's resource script and manifest into OUTPUT as the build does,
# outside a build: cmake -D output=DIR -D source=SOURCE_DIR [-D author_name=NAME]
# [-D version=X.Y.Z] -P write_windows_resources.cmake
include(${source}/cmake/WindowsResources.cmake)
if(NOT DEFINED author_name)
    set(author_name Morvane)
endif()
if(NOT DEFINED version)
    file(STRINGS ${source}/CMakeLists.txt project REGEX "^project\\(.* VERSION " LIMIT_COUNT 1)
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${project}")
endif()
licence_copyright_line(${source}/LICENSE copyright_line)
write_windows_resources(${output} MANIFEST_IN_RC DATA_DIR ${source}/data
                        APP_ID org.morvane.PensionLottery VERSION ${version}
                        AUTHOR "${author_name}" COPYRIGHT "${copyright_line}")
