# PCRE2 with 16-bit code units. Unless INKWARDEN_PCRE2_PREFIX names an installed one (lib/libpcre2-16.a and
# include/pcre2.h), scripts/build-pcre2.sh builds it from Debian's source package, for the MinGW and the
# native build alike and with the same options: 4-byte links, because Debian's own libpcre2-16 has 2-byte
# links, which limit a compiled pattern to 64K code units (a batch list of a thousand long items needs
# more). The build is kept beside the build folders; the script returns at once when it is up to date.
add_library(inkwarden_pcre2 INTERFACE)
target_compile_definitions(inkwarden_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=16 PCRE2_STATIC)

set(INKWARDEN_PCRE2_PREFIX "" CACHE PATH "An installed PCRE2 (16-bit, static) to use instead of building one")
if(INKWARDEN_PCRE2_PREFIX)
    set(inkwarden_pcre2_dir "${INKWARDEN_PCRE2_PREFIX}")
else()
    if(WIN32)
        set(inkwarden_pcre2_target mingw)
    else()
        set(inkwarden_pcre2_target native)
    endif()
    set(inkwarden_pcre2_dir "${CMAKE_SOURCE_DIR}/build/pcre2-${inkwarden_pcre2_target}")
    file(MAKE_DIRECTORY "${CMAKE_SOURCE_DIR}/build")
    execute_process(
        COMMAND flock "${CMAKE_SOURCE_DIR}/build/.pcre2.lock" "${CMAKE_SOURCE_DIR}/scripts/build-pcre2.sh"
                "${inkwarden_pcre2_dir}" ${inkwarden_pcre2_target}
        RESULT_VARIABLE pcre2_result)
    if(NOT pcre2_result EQUAL 0)
        message(FATAL_ERROR "PCRE2 build failed: scripts/build-pcre2.sh ${inkwarden_pcre2_dir} ${inkwarden_pcre2_target}")
    endif()
endif()
target_include_directories(inkwarden_pcre2 INTERFACE "${inkwarden_pcre2_dir}/include")
target_link_libraries(inkwarden_pcre2 INTERFACE "${inkwarden_pcre2_dir}/lib/libpcre2-16.a")
