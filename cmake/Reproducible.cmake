# The same sources give the same program and packages, byte for byte, wherever the tree and the
# build folder are and whenever they are built (docs/development.md tells how to check).

# The release's date, the changelog's: the packages' date where no commit gives one (a tree
# exported without its history), and the date rcc gives the resources.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog.in release_line REGEX "^ -- " LIMIT_COUNT 1)
if(NOT release_line MATCHES
   "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) \\+0000$")
    message(FATAL_ERROR "data/changelog.in: no date in UTC on its first sign-off line")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
if(month EQUAL -1)
    message(FATAL_ERROR "data/changelog.in: no month ${CMAKE_MATCH_2}")
endif()
math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
# Days since 1970-01-01 of the civil date, counted in years that start on 1 March.
math(EXPR month "${month} + 1")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR days "365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400
                + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR pension_lottery_release_epoch "${days} * 86400 + ${seconds}")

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
QT_RCC_SOURCE_DATE_OVERRIDE=${pension_lottery_release_epoch}")

# The packages' date, their files' times: SOURCE_DATE_EPOCH where it is set, else the last
# commit's, else the release's (cmake/CPackOptions.cmake, which CPack runs before it packs).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
set(CPACK_PL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PL_RELEASE_EPOCH ${pension_lottery_release_epoch})
