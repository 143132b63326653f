# Run by CPack before it makes each package. The date it gives the packed files, and NSIS and
# strip their headers, is SOURCE_DATE_EPOCH's. Where that is not set, it is the last commit's
# (when the source folder is a git checkout of its own, not a folder inside another's), else the
# release's.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(epoch ${CPACK_PL_RELEASE_EPOCH})
    find_program(GIT_EXECUTABLE git)
    if(GIT_EXECUTABLE)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CPACK_PL_SOURCE_DIR} rev-parse --show-toplevel
                        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(top)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${CPACK_PL_SOURCE_DIR}" source)
        endif()
        if(top AND top STREQUAL source)
            execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CPACK_PL_SOURCE_DIR} log -1 --format=%ct
                            OUTPUT_VARIABLE commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                            ERROR_QUIET)
            if(commit_epoch MATCHES "^[0-9]+$")
                set(epoch ${commit_epoch})
            endif()
        endif()
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# The command that signs a Windows file (scripts/windows-package --sign), for the installer's
# script.
set(CPACK_PL_SIGN "$ENV{PENSION_LOTTERY_SIGN}")
