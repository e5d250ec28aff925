# PCRE2 with 16-bit code units. Natively: Debian's libpcre2-dev. For MinGW: Debian's source package,
# cross-built once by scripts/build-pcre2-mingw.sh and cached beside the build folders.
add_library(inkwarden_pcre2 INTERFACE)
target_compile_definitions(inkwarden_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=16)

if(WIN32)
    set(INKWARDEN_PCRE2_DIR "${CMAKE_SOURCE_DIR}/build/pcre2-mingw" CACHE PATH "Cross-built PCRE2 (16-bit)")
    if(NOT EXISTS "${INKWARDEN_PCRE2_DIR}/lib/libpcre2-16.a")
        message(STATUS "Cross-building PCRE2 into ${INKWARDEN_PCRE2_DIR}")
        execute_process(
            COMMAND flock "${CMAKE_SOURCE_DIR}/build/.pcre2.lock"
                    "${CMAKE_SOURCE_DIR}/scripts/build-pcre2-mingw.sh" "${INKWARDEN_PCRE2_DIR}"
            RESULT_VARIABLE pcre2_result)
        if(NOT pcre2_result EQUAL 0)
            message(FATAL_ERROR "PCRE2 cross build failed")
        endif()
    endif()
    target_include_directories(inkwarden_pcre2 INTERFACE "${INKWARDEN_PCRE2_DIR}/include")
    target_link_libraries(inkwarden_pcre2 INTERFACE "${INKWARDEN_PCRE2_DIR}/lib/libpcre2-16.a")
    target_compile_definitions(inkwarden_pcre2 INTERFACE PCRE2_STATIC)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
    target_link_libraries(inkwarden_pcre2 INTERFACE PkgConfig::PCRE2_16)
endif()
