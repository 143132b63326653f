# The same sources give the same program and packages, byte for byte, wherever the tree and the
# build folder are and whenever they are built (docs/development.md tells how to check).

# Source and build paths are written relative to their folders, in the debug information and
# wherever the compiler writes a file's name.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
# No link time in the executables' headers: Windows needs none.
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
# rcc writes each file's modification time, which is the checkout's, into the resources: it
# writes the release's date instead, whatever SOURCE_DATE_EPOCH is, so that the build itself
# depends on no date (CPack's strip gives a Windows file's header the package date).
set(pension_lottery_rcc_launcher "\"${CMAKE_COMMAND}\" -E env --unset=SOURCE_DATE_EPOCH \
QT_RCC_SOURCE_DATE_OVERRIDE=${release_epoch}")

# The packages' date, their files' times: SOURCE_DATE_EPOCH where it is set, else the last
# commit's, else the release's (cmake/CPackOptions.cmake, which CPack runs before it packs).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
set(CPACK_PL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PL_RELEASE_EPOCH ${release_epoch})
