# On Wayland the program keeps its fixed-size window out of the maximized state. That reaches
# Qt's platform interface and the Wayland client library, so it needs Qt's private headers.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client>=1.20)
endif()
# Qt 6.9 and later define the private module's target only when it is asked for; global, as the
# programs linking the library live in other directories. That the build is tied to one Qt
# version is known (the packages say so below).
if(NOT TARGET Qt6::GuiPrivate)
    set(QT_NO_PRIVATE_MODULE_WARNING ON)
    set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)
    find_package(Qt6 QUIET COMPONENTS GuiPrivate)
    unset(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL)
endif()
set(_qpa_header)
if(TARGET Qt6::GuiPrivate)
    # Qt 6.8 and later give these directories inside generator expressions: the path is the
    # expression's last part.
    get_target_property(_gui_private_entries Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
    set(_gui_private_dirs)
    foreach(_entry IN LISTS _gui_private_entries)
        if(_entry MATCHES ":([^<>:]+)>$")
            set(_entry ${CMAKE_MATCH_1})
        endif()
        if(NOT _entry MATCHES "[<>]")
            list(APPEND _gui_private_dirs ${_entry})
        endif()
    endforeach()
    find_file(_qpa_header qpa/qplatformnativeinterface.h PATHS ${_gui_private_dirs} NO_DEFAULT_PATH
              NO_CACHE)
endif()
if(WAYLAND_CLIENT_FOUND AND _qpa_header)
    target_compile_definitions(lottery PRIVATE PENSION_LOTTERY_WAYLAND=1)
    # The client library's headers only: the program finds the library at run time, on Wayland
    # only (src/platform/wayland_fixed_size.cpp).
    target_include_directories(lottery PRIVATE ${WAYLAND_CLIENT_INCLUDE_DIRS})
    target_link_libraries(lottery PRIVATE Qt6::GuiPrivate ${CMAKE_DL_LIBS})
    # A private interface keeps no promise across Qt versions: the packages name the one it was
    # built against.
    set_property(GLOBAL PROPERTY pension_lottery_private_qt ${Qt6Gui_VERSION})
else()
    message(WARNING "Qt's private headers (Debian: qt6-base-private-dev) or the Wayland client "
                    "library (libwayland-dev) missing: on Wayland, the maximize button of Qt's "
                    "title bar can end the program (Qt 6.4) or maximize its window (Qt 6.8 on)")
endif()
