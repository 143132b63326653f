# The Windows executable's resource script and manifest, from the project's version, the
# author's name and the copyright line of the licence (licence_copyright_line). Used in script
# mode by a test as well.

# A string literal of the resource compiler: a quote is doubled, a backslash escaped. The text
# is UTF-8, as the script's code page says; control characters never reach here (the build
# settings refuse them).
function(rc_string_literal text output_variable)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${output_variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The licence's copyright line, with the sign Windows shows: the executable's, the installer's and
# the uninstaller's version information all carry it.
function(licence_copyright_line licence output_variable)
    file(STRINGS ${licence} line REGEX "^Copyright " LIMIT_COUNT 1)
    string(REPLACE "(c)" "©" line "${line}")
    set(${output_variable} "${line}" PARENT_SCOPE)
endfunction()

# Writes OUTPUT_DIR/pension-lottery.rc and OUTPUT_DIR/pension-lottery.manifest. With
# MANIFEST_IN_RC the script embeds the manifest, as MinGW's linker does not.
function(write_windows_resources output_dir)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MANIFEST_IN_RC"
                          "DATA_DIR;APP_ID;VERSION;AUTHOR;COPYRIGHT" "")
    string(REGEX MATCHALL "[0-9]+" numbers "${arg_VERSION}")
    list(APPEND numbers 0 0 0)
    list(SUBLIST numbers 0 4 numbers)
    list(JOIN numbers "," version_numbers)
    list(JOIN numbers "." manifest_version)
    set(app_id ${arg_APP_ID})
    rc_string_literal("${arg_DATA_DIR}/${arg_APP_ID}.ico" icon)
    rc_string_literal("${arg_AUTHOR}" company)
    rc_string_literal("${display_name}" description)
    rc_string_literal("${manifest_version}" file_version)
    rc_string_literal("${arg_VERSION}" product_version)
    rc_string_literal("pension-lottery" internal_name)
    rc_string_literal("pension-lottery.exe" original_filename)
    rc_string_literal("${arg_COPYRIGHT}" copyright)
    set(manifest_resource)
    if(arg_MANIFEST_IN_RC)
        rc_string_literal("${output_dir}/pension-lottery.manifest" manifest)
        # 1 is the manifest of an executable, 24 is RT_MANIFEST.
        set(manifest_resource "1 24 ${manifest}")
    endif()
    configure_file(${arg_DATA_DIR}/pension-lottery.rc.in ${output_dir}/pension-lottery.rc @ONLY)
    configure_file(${arg_DATA_DIR}/pension-lottery.manifest.in
                   ${output_dir}/pension-lottery.manifest @ONLY)
endfunction()
