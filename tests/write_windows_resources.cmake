# Writes the Windows executable's resource script and manifest into OUTPUT as the build does,
# outside a build: cmake -D output=DIR -D source=SOURCE_DIR [-D author_name=NAME]
# [-D version=X.Y.Z] -P write_windows_resources.cmake
include(${source}/cmake/Release.cmake)
include(${source}/cmake/WindowsResources.cmake)
if(NOT DEFINED author_name)
    set(author_name Morvane)
endif()
if(NOT DEFINED version)
    set(version ${release_version})
endif()
licence_copyright_line(${source}/LICENSE copyright_line)
write_windows_resources(${output} MANIFEST_IN_RC DATA_DIR ${source}/data
                        APP_ID ${app_id} VERSION ${version}
                        AUTHOR "${author_name}" COPYRIGHT "${copyright_line}")
