# Read by CPack before each generator, with the values of CPackConfig.cmake.
if(CPACK_GENERATOR STREQUAL "NSIS")
    # The vendor, the author's name, is written into the installer's script inside double
    # quotes, where NSIS reads "$" as the start of a variable and a quote as the string's end.
    string(REPLACE "$" "$$" CPACK_PACKAGE_VENDOR "${CPACK_PACKAGE_VENDOR}")
    string(REPLACE "\"" "$\\\"" CPACK_PACKAGE_VENDOR "${CPACK_PACKAGE_VENDOR}")
endif()
