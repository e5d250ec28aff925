#!/bin/bash
# Prints THIRD-PARTY.txt (CR LF) for the release: the notices of what is linked into inkwarden.exe, taken
# from where they come: PCRE2's licence from its source package, the MinGW-w64 runtime's and winpthreads'
# from Debian's copyright file of the package that ships them.
#   third-party-notices.sh PCRE2_TARBALL_FOLDER
set -euo pipefail
folder=${1:?usage: third-party-notices.sh PCRE2_TARBALL_FOLDER}
tarball=$(ls "$folder"/pcre2_*.orig.tar.* | head -n1)
pcre2_dir=$(tar -tf "$tarball" | sed -n 1p | cut -d/ -f1)
# PCRE2 10.42 ships its licence as LICENCE, later releases as LICENCE.md: take whichever this source holds.
pcre2_licence=$(tar -tf "$tarball" | grep -xE "$pcre2_dir/LICENCE(\.md)?" | sort | head -n1 || true)
if [[ -z $pcre2_licence ]]; then
    echo "third-party-notices: no LICENCE or LICENCE.md in $tarball" >&2
    exit 1
fi
mingw_package=$(dpkg -S /usr/i686-w64-mingw32/lib/libwinpthread.a | cut -d: -f1)
mingw_copyright=/usr/share/doc/$mingw_package/copyright
mingw_version=$(dpkg-query -W -f='${Version}' "$mingw_package")

rule() { printf '%s\n' '================================================================================'; }

{
    echo "Inkwarden is linked statically with the following software. Their notices follow."
    echo
    rule
    echo "PCRE2 ${pcre2_dir#pcre2-} (16-bit library)"
    rule
    echo
    tar -xOf "$tarball" "$pcre2_licence"
    echo
    rule
    echo "MinGW-w64 runtime and winpthreads ($mingw_package $mingw_version)"
    rule
    echo
    echo "From the Debian package's copyright file: the parts for the runtime library"
    echo "(mingw-w64-crt) and winpthreads, with the licences they name."
    echo
    # Paragraphs of the machine-readable copyright file: the general one (Files: *), those for the runtime and
    # winpthreads (not their tests), then the stand-alone licence texts they refer to.
    awk 'BEGIN { RS = ""; FS = "\n" }
    function files_of(p,    n, i, lines, value) {
        n = split(p, lines, "\n")
        value = substr(lines[1], 7)
        for (i = 2; i <= n && lines[i] ~ /^[ \t]/; i++) value = value " " lines[i]
        return value
    }
    function licence_of(p,    n, i, lines) {
        n = split(p, lines, "\n")
        for (i = 1; i <= n; i++) if (lines[i] ~ /^License:/) return lines[i]
        return ""
    }
    /^Files:/ {
        f = " " files_of($0) " "
        wanted = f ~ /[ \t]\*[ \t]/ || f ~ /mingw-w64-crt\// || (f ~ /mingw-w64-libraries\/winpthreads\// && f !~ /tests_pthread/)
        if (wanted) {
            kept[++count] = $0
            name = licence_of($0)
            sub(/^License:[ \t]*/, "", name)
            gsub(/ (and|or) /, "\n", name)
            m = split(name, names, "\n")
            for (j = 1; j <= m; j++) referenced[names[j]] = 1
        }
        next
    }
    /^License:/ { n = split($0, lines, "\n"); name = substr(lines[1], 9); sub(/^[ \t]*/, "", name); standalone[name] = $0; order[++licences] = name }
    END {
        for (i = 1; i <= count; i++) print kept[i] "\n"
        for (i = 1; i <= licences; i++) if (order[i] in referenced) print standalone[order[i]] "\n"
    }' "$mingw_copyright"
    rule
    echo "GCC runtime libraries (libgcc, libstdc++, libssp)"
    rule
    echo
    echo "Linked under the GCC Runtime Library Exception, version 3.1, which sets no"
    echo "conditions on a program compiled with GCC:"
    echo "https://www.gnu.org/licenses/gcc-exception-3.1.html"
} | sed 's/\r$//; s/$/\r/'
