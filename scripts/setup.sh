#!/bin/bash
# Installs what a fresh Debian 12 (bookworm) or Debian 13 (trixie) machine lacks for building, testing and
# running Inkwarden, and prepares the project's own Wine prefix. Idempotent, asks nothing, and says nothing
# when everything is present. Before it, only make and git must be there (README.md).
#   scripts/setup.sh                   packages, the PCRE2 source entry and the Wine prefix
#   scripts/setup.sh --packages        packages only
#   scripts/setup.sh --print-packages  prints the package names this release needs, one a line, and stops
# INKWARDEN_OS_RELEASE names another os-release file than /etc/os-release (for the tests of this script).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/env.sh
source "$root/scripts/env.sh"

os_release=${INKWARDEN_OS_RELEASE:-/etc/os-release}
codename=$(sed -n 's/^VERSION_CODENAME=//p' "$os_release" 2>/dev/null | tr -d '"' | head -n1)
system=$(sed -n 's/^PRETTY_NAME=//p' "$os_release" 2>/dev/null | tr -d '"' | head -n1)

# The names that differ between the releases: the clang runtime goes with the release's clang, and Debian 13
# renamed the 32-bit CUPS library for its 64-bit time_t (libcups2 is only a virtual name there, never
# "installed", so asking for it reinstalls on every run).
case $codename in
bookworm) release_clang=14 cups_library=libcups2:i386 ;;
trixie) release_clang=19 cups_library=libcups2t64:i386 ;;
*)
    echo "setup: this is ${system:-an unknown system}${codename:+ ($codename)}; setup knows Debian 12 (bookworm) and Debian 13 (trixie) only." >&2
    echo "setup: install the packages of scripts/setup.sh (or their equivalents) by hand, or use one of those releases." >&2
    exit 1
    ;;
esac

# The installed clang's own runtime (the fuzz build links it); without clang, that of the release's clang.
installed_clang=$(dpkg-query -W -f='${Status} ${Depends}' clang 2>/dev/null |
    sed -n 's/^install ok installed .*\bclang-\([0-9][0-9]*\)\b.*/\1/p' || true)
clang_major=${installed_clang:-$release_clang}

packages=(
    wine wine32 wine64 fonts-wine xvfb xdotool x11-utils imagemagick
    g++-mingw-w64-i686 binutils-mingw-w64-i686 cmake ninja-build pkg-config make git
    libpcre2-dev googletest clang "libclang-rt-$clang_major-dev" libicu-dev
    cups printer-driver-cups-pdf "$cups_library" poppler-utils
    fonts-ipafont-gothic fonts-noto-cjk fonts-dejavu-core perl locales
    nsis osslsigncode openssl zip unzip python3-yaml
)

if [[ ${1:-} == --print-packages ]]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi

missing() {
    local p status
    for p in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [[ $status == "install ok installed" ]] || echo "$p"
    done
}

need=$(missing)
if [[ -n $need ]]; then
    echo "setup: installing $(echo $need | wc -w) missing packages (a few minutes on a fresh machine)"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq $need \
        wine32:i386 >/tmp/inkwarden-apt.log 2>&1 || {
        tail -n 30 /tmp/inkwarden-apt.log >&2
        echo "setup: apt-get install failed (log: /tmp/inkwarden-apt.log)" >&2
        exit 1
    }
fi

# Wine takes the interface language from LANG, and only for locales the C library has: the localised GUI
# tests run under Japanese, Hebrew and Arabic.
for loc in ja_JP he_IL ar_SA; do
    if ! locale -a 2>/dev/null | grep -qix "$loc.utf8"; then
        "${sudo_cmd[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8" || echo "setup: cannot generate the locale $loc.UTF-8" >&2
    fi
done

# The MinGW build of PCRE2 comes from Debian's source package, which needs a deb-src entry.
src_list=/etc/apt/sources.list.d/inkwarden-deb-src.sources
if [[ ! -f $src_list ]] && ! apt-cache showsrc pcre2 2>/dev/null | grep -q '^Version:'; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
            "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/inkwarden-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -qq
fi

[[ ${1:-} == --packages ]] && exit 0

# The printing tests print to the cups-pdf printer "PDF". Wine reads the spooler's printers whenever it
# loads its print spooler, so a prefix made before cupsd ran still sees the printer.
"$root/scripts/cups.sh" || echo "setup: the print spooler is not ready; the printing tests will fail" >&2

# The project's own Wine prefix, made once (about 40 s).
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "setup: creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
fi

# Without a window manager on the virtual display, Wine waits about two seconds for every managed window
# that closes (each modal dialog of the GUI tests); unmanaged windows close at once.
if [[ ! -f $WINEPREFIX/.inkwarden-unmanaged ]]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 &&
        wineserver -w && touch "$WINEPREFIX/.inkwarden-unmanaged"
fi
