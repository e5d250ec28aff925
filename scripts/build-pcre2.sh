#!/bin/bash
# Builds the 16-bit PCRE2 library from Debian's source package, for MinGW i686 or for this machine.
#   build-pcre2.sh OUTDIR mingw|native                leaves OUTDIR/lib/libpcre2-16.a and OUTDIR/include/pcre2.h
#   build-pcre2.sh OUTDIR mingw|native --fetch-only   only fetches the source package into OUTDIR/src, so
#                                                     that the build needs no network afterwards
# Both builds use the same source and options: links of 4 bytes, so that a compiled pattern may exceed 64K
# code units (a batch list of a thousand long items), and no JIT. The result is kept; it is built again
# when the options below change.
set -euo pipefail

out=${1:?usage: build-pcre2.sh OUTDIR mingw|native}
target=${2:?usage: build-pcre2.sh OUTDIR mingw|native}
fetch_only=false
[[ ${3:-} == --fetch-only ]] && fetch_only=true
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

options=(
    -DCMAKE_BUILD_TYPE=Release
    -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_UNICODE=ON
    -DPCRE2_LINK_SIZE=4
    -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
    -DBUILD_SHARED_LIBS=OFF
)
case $target in
mingw) options+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") ;;
native) options+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON) ;;
*)
    echo "build-pcre2: unknown target '$target' (mingw or native)" >&2
    exit 2
    ;;
esac
stamp="$target ${options[*]} stack-protector file-prefix-map"

if ! $fetch_only && [[ -f $out/lib/libpcre2-16.a && -f $out/include/pcre2.h && $(cat "$out/options" 2>/dev/null) == "$stamp" ]]; then
    exit 0
fi

work=$out/src
mkdir -p "$work"
cd "$work"

tarball=$(ls pcre2_*.orig.tar.* 2>/dev/null | head -n1 || true)
if [[ -z $tarball ]]; then
    # The source package of the version in the main suite; the security suite's .dsc is not always served.
    version=$(apt-cache showsrc pcre2 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | head -n1)
    if [[ -z $version ]]; then
        echo "build-pcre2: no pcre2 source package known to apt (is a deb-src entry set up? run scripts/setup.sh)" >&2
        exit 1
    fi
    apt-get source --download-only "pcre2=$version" >/dev/null 2>&1 || apt-get source --download-only pcre2 >/dev/null
    tarball=$(ls pcre2_*.orig.tar.* | head -n1)
fi
$fetch_only && exit 0

srcdir=$(tar -tf "$tarball" | sed -n 1p | cut -d/ -f1)
[[ -d $srcdir ]] || tar -xf "$tarball"

rm -rf build "$out/lib" "$out/include"
# Like the program: the stack protector on, and no folder of this machine in the library.
cmake -S "$srcdir" -B build -G Ninja -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_INSTALL_LIBDIR=lib "${options[@]}" \
    "-DCMAKE_C_FLAGS=-fstack-protector-strong -ffile-prefix-map=$work=pcre2" >/dev/null
cmake --build build >/dev/null
cmake --install build >/dev/null
echo "$stamp" >"$out/options"
