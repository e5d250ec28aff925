#!/bin/bash
# Cross-builds the 16-bit PCRE2 library for MinGW i686 from Debian's source package.
# The result is cached: build-pcre2-mingw.sh OUT leaves OUT/lib/libpcre2-16.a and OUT/include/pcre2.h.
set -euo pipefail

out=${1:?usage: build-pcre2-mingw.sh OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if [[ -f $out/lib/libpcre2-16.a && -f $out/include/pcre2.h ]]; then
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
        echo "build-pcre2-mingw: no pcre2 source package known to apt (is a deb-src entry set up? run scripts/setup.sh)" >&2
        exit 1
    fi
    apt-get source --download-only "pcre2=$version" >/dev/null 2>&1 || apt-get source --download-only pcre2 >/dev/null
    tarball=$(ls pcre2_*.orig.tar.* | head -n1)
fi

# Like the program: the stack protector on, and no folder of this machine in the library.
srcdir=$(tar -tf "$tarball" | sed -n 1p | cut -d/ -f1)
[[ -d $srcdir ]] || tar -xf "$tarball"

cmake -S "$srcdir" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS=-fstack-protector-strong -ffile-prefix-map=$work=pcre2" \
    -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build build >/dev/null
cmake --install build >/dev/null
