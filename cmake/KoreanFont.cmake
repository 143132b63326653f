# Without a font for Korean every Hangul text of the window shows as empty boxes, and nothing at
# run time says why. The build goes on either way. FC_LIST may name another fc-list (tests).
if(NOT FC_LIST)
    find_program(FC_LIST fc-list)
endif()
if(FC_LIST)
    execute_process(COMMAND ${FC_LIST} :lang=ko family OUTPUT_VARIABLE korean_fonts ERROR_QUIET)
    if(korean_fonts STREQUAL "")
        message(WARNING
            "fontconfig finds no font for Korean (fc-list :lang=ko): the program's Hangul texts "
            "will show as empty boxes. Install one, for example fonts-noto-cjk (Debian, Ubuntu), "
            "google-noto-sans-cjk-fonts (Fedora) or noto-fonts-cjk (Arch).")
    endif()
endif()
