# What the program is called and which release this is, written once: the code reads them from
# build_settings.h, and the packages, the metainfo, the changelog, the manual page and the Windows
# resources are made from them.
set(release_version 1.0.0)
set(release_date 2026-12-18)
set(display_name "연금복권 추첨기")
set(app_id org.morvane.PensionLottery)

# The release's moment, noon UTC of its date, in seconds since 1970 (days from the civil date,
# counted in years that start on 1 March): the packages' file times where no commit gives one,
# and the changelog's date.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" release_date_parts "${release_date}")
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR release_epoch "(365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400
                          + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468) * 86400 + 43200")
unset(year)
unset(month)
unset(day)
