# The values meant to differ between builds. The first two are compiled into the program; the
# e-mail address is the packages' contact, next to the author's name, and the repository's
# address is where the AppStream metainfo finds the screenshots of each release.
set(website_url "https://morvane.example/" CACHE STRING
    "Sponsor's home page: shown in the footer and opened in the browser")
set(author_name "Morvane" CACHE STRING "Author named in the freeware notice")
set(contact_email "morvane@morvane.example" CACHE STRING
    "Author's e-mail address, the contact of the packages")
set(repository_url "https://git.morvane.example/pension-lottery" CACHE STRING
    "Web address of the source repository, whose raw/TAG/PATH addresses serve its files")

# The address reaches a label, the browser opener and, with the author's name, the packages'
# text files, so it must be a plain absolute web address: printable ASCII without spaces, quotes
# or backslashes, naming a host (after any user information, before any port).
function(check_web_address setting value)
    if(NOT value MATCHES "^https?://[]!#-&(-[^-~]*$")
        message(FATAL_ERROR
            "${setting} must be an absolute http:// or https:// address without white space, "
            "quotes, backslashes or control characters; got: '${value}'")
    endif()
    string(REGEX REPLACE "^https?://([^/?#]*).*$" "\\1" authority "${value}")
    string(REGEX REPLACE "^.*@" "" host_and_port "${authority}")
    if(NOT host_and_port MATCHES "^([^]:@[]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]*)?$")
        message(FATAL_ERROR
            "${setting} must name a host, and a port only as digits; got: '${value}'")
    endif()
endfunction()

function(check_website_url value)
    check_web_address(website_url "${value}")
endfunction()

# The repository's address is the start of the addresses of its files, so it ends with its path:
# a query or a fragment would swallow what comes after it.
function(check_repository_url value)
    check_web_address(repository_url "${value}")
    if(value MATCHES "[?#]")
        message(FATAL_ERROR "repository_url must end with its path, without a query or a "
                            "fragment; got: '${value}'")
    endif()
endfunction()

# The name is shown in the window and written into the packages' text files, which must be
# UTF-8. Checked on its bytes in hexadecimal, one "hh " token each, so that no pattern matches
# across two characters: a character is one of the well-formed UTF-8 sequences (no overlong
# forms, no surrogates, nothing past U+10FFFF). The sequences are taken out one by one; one
# pattern repeated over the whole name would recurse once per character in CMake's regular
# expressions, and a long name would overflow the stack.
function(check_author_name value)
    string(HEX "${value}" hex)
    string(TOLOWER "${hex}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " bytes "${hex}")
    set(tail "[89ab][0-9a-f] ")
    string(JOIN "|" character "[0-7][0-9a-f] " "c[2-9a-f] ${tail}" "d[0-9a-f] ${tail}"
           "e0 [ab][0-9a-f] ${tail}" "e[1-9a-cef] ${tail}${tail}" "ed [89][0-9a-f] ${tail}"
           "f0 [9ab][0-9a-f] ${tail}${tail}" "f[1-3] ${tail}${tail}${tail}"
           "f4 8[0-9a-f] ${tail}${tail}")
    string(REGEX REPLACE "${character}" "" malformed "${bytes}")
    if(NOT malformed STREQUAL "")
        string(STRIP "${bytes}" bytes)
        message(FATAL_ERROR "author_name must be valid UTF-8 text; its bytes are: ${bytes}")
    endif()
    # C0 controls and DEL, then the C1 controls U+0080 to U+009F.
    if(bytes STREQUAL "" OR " ${bytes}" MATCHES " ([01][0-9a-f]|7f|c2 [89][0-9a-f]) ")
        message(FATAL_ERROR "author_name must be a non-empty line of text without control "
                            "characters; got: '${value}'")
    endif()
endfunction()

# The address ends up in the Maintainer field as "author_name <contact_email>".
function(check_contact_email value)
    if(NOT value MATCHES "^[^][ \t<>@,()\"]+@[^][ \t<>@,()\"]+\\.[^][ \t<>@,()\"]+$")
        message(FATAL_ERROR "contact_email must be one plain e-mail address; got: '${value}'")
    endif()
endfunction()

# A C++ string literal of `text` with every byte written as an escape, so that nothing in the
# text can end the literal, start an escape of its own or form a trigraph.
function(cxx_string_literal text output_variable)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "\\\\x\\1" escaped "${hex}")
    set(${output_variable} "\"${escaped}\"" PARENT_SCOPE)
endfunction()

# Writes the header that compiles the two settings into the program.
function(write_build_settings output website_url author_name)
    cxx_string_literal("${website_url}" website_url_literal)
    cxx_string_literal("${author_name}" author_name_literal)
    cxx_string_literal("${display_name}" display_name_literal)
    cxx_string_literal("${app_id}" app_id_literal)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/build_settings.h.in ${output} @ONLY)
endfunction()

check_website_url("${website_url}")
check_author_name("${author_name}")
check_contact_email("${contact_email}")
check_repository_url("${repository_url}")
