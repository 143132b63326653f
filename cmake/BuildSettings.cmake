# The values meant to differ between builds. The first two are compiled into the program; the
# address is the packages' contact, next to the author's name.
set(website_url "https://morvane.example/" CACHE STRING
    "Sponsor's home page: shown in the footer and opened in the browser")
set(author_name "Morvane" CACHE STRING "Author named in the freeware notice")
set(contact_email "morvane@morvane.example" CACHE STRING
    "Author's e-mail address, the contact of the packages")

# The address reaches a C++ literal, a label and the browser opener, so it must be a plain
# absolute web address: printable ASCII without spaces, quotes or backslashes.
if(NOT website_url MATCHES "^https?://[]!#-&(-[^-~]+$")
    message(FATAL_ERROR
        "website_url must be an absolute http:// or https:// address without white space, "
        "quotes, backslashes or control characters; got: '${website_url}'")
endif()

string(ASCII 1 _first_control)
string(ASCII 31 _last_control)
string(ASCII 127 _delete)
if(author_name STREQUAL "" OR author_name MATCHES "[${_first_control}-${_last_control}${_delete}]")
    message(FATAL_ERROR "author_name must be a non-empty line of text without control characters")
endif()

string(REPLACE "\\" "\\\\" author_name_literal "${author_name}")
string(REPLACE "\"" "\\\"" author_name_literal "${author_name_literal}")

# The address ends up in the Maintainer field as "author_name <contact_email>".
if(NOT contact_email MATCHES "^[^][ \t<>@,()\"]+@[^][ \t<>@,()\"]+\\.[^][ \t<>@,()\"]+$")
    message(FATAL_ERROR "contact_email must be one plain e-mail address; got: '${contact_email}'")
endif()
