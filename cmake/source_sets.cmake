# What every target of the program shares: its warnings, and the sorting of each folder's sources into the
# portable core, the two halves of the platform seams and the window side.
add_library(inkwarden_warnings INTERFACE)
target_compile_options(inkwarden_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# inkwarden_sources(CORE ... PLATFORM_WIN32 ... PLATFORM_PORTABLE ... WIN ...)
#   CORE:     portable logic, built everywhere (no <windows.h>)
#   PLATFORM_WIN32 / PLATFORM_PORTABLE: the two implementations of a seam, one per build
#   WIN:      window-side code, MinGW build only
function(inkwarden_sources)
    cmake_parse_arguments(ARG "" "" "CORE;PLATFORM_WIN32;PLATFORM_PORTABLE;WIN" ${ARGN})
    if(ARG_CORE)
        target_sources(inkwarden_core PRIVATE ${ARG_CORE})
    endif()
    if(WIN32)
        if(ARG_PLATFORM_WIN32)
            target_sources(inkwarden_platform PRIVATE ${ARG_PLATFORM_WIN32})
        endif()
        if(ARG_WIN)
            target_sources(inkwarden_win PRIVATE ${ARG_WIN})
        endif()
    elseif(ARG_PLATFORM_PORTABLE)
        target_sources(inkwarden_platform PRIVATE ${ARG_PLATFORM_PORTABLE})
    endif()
endfunction()
