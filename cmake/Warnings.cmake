option(PENSION_LOTTERY_WERROR "Treat compiler warnings as errors" OFF)

function(pension_lottery_warnings target)
    # Nothing that Qt 6.4 already deprecates, so that later Qt 6 versions, which remove such
    # interfaces, build the code as it is.
    target_compile_definitions(${target} PRIVATE QT_DISABLE_DEPRECATED_BEFORE=0x060400)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${PENSION_LOTTERY_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
            -Wnon-virtual-dtor -Wold-style-cast
            # Designated initialisers leave members to their defaults on purpose.
            -Wno-missing-field-initializers $<$<BOOL:${PENSION_LOTTERY_WERROR}>:-Werror>)
    endif()
endfunction()
