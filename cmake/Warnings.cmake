option(PENSION_LOTTERY_WERROR "Treat compiler warnings as errors" OFF)

function(pension_lottery_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${PENSION_LOTTERY_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
            -Wnon-virtual-dtor -Wold-style-cast
            # Designated initialisers leave members to their defaults on purpose.
            -Wno-missing-field-initializers $<$<BOOL:${PENSION_LOTTERY_WERROR}>:-Werror>)
    endif()
endfunction()
