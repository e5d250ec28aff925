#!/bin/bash
# Builds the release from the committed tree (HEAD): the portable zip, the installer and their SHA256SUMS, and
# the package managers' manifests for them (winget's multi-file manifest, a Scoop manifest).
#   scripts/dist.sh [--out DIR] [--work DIR]     default: dist/ and build/dist/
#   RELEASE_BASE_URL=https://... scripts/dist.sh
#       the address the zip and the installer are published under (the manifests name RELEASE_BASE_URL/FILE);
#       without it, a placeholder that says so. RELEASE_HOMEPAGE likewise for the project's page.
#   SIGN_PFX=cert.pfx SIGN_PASS=... scripts/dist.sh
#       signs inkwarden.exe (before it goes into the zip and the installer), the uninstaller and the
#       installer (Authenticode, SHA-256). The password goes to osslsigncode through a private file, never
#       through a command line.
# Two runs on the same commit give the same bytes in any folder: the build's folders are mapped away, the
# linker writes no time stamp, and every file carries the commit's time (SOURCE_DATE_EPOCH).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/dist
work=$root/build/dist
while [[ $# -gt 0 ]]; do
    case $1 in
    --out) out=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: scripts/dist.sh [--out DIR] [--work DIR]" >&2; exit 2 ;;
    esac
done

cd "$root"
version=$(sed -n 's/^project(Inkwarden VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "dist: no four-part version in CMakeLists.txt" >&2; exit 1; }
commit=$(git rev-parse --short HEAD)
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export TZ=UTC
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "dist: building the committed tree ($commit); uncommitted changes are not in it"
fi

if [[ -n ${SIGN_PFX:-} ]]; then
    [[ -f $SIGN_PFX ]] || { echo "dist: SIGN_PFX $SIGN_PFX is not a file" >&2; exit 1; }
    export SIGN_PFX=$(cd "$(dirname "$SIGN_PFX")" && pwd)/$(basename "$SIGN_PFX")
    secrets=$(mktemp -d)
    trap 'rm -rf "$secrets"' EXIT
    chmod 700 "$secrets"
    (umask 077 && printf '%s' "${SIGN_PASS:-}" >"$secrets/pass")
    unset SIGN_PASS
    export INKWARDEN_SIGN_PASS_FILE=$secrets/pass
fi
sign() {
    [[ -n ${SIGN_PFX:-} ]] || return 0
    "$src/scripts/sign.sh" "$1"
}

# A clean copy of the commit, built in its own folders: only the program, no tests.
mkdir -p "$work" "$out"
work=$(cd "$work" && pwd)
out=$(cd "$out" && pwd)
src=$work/src
rm -rf "$src" "$work/stage"
mkdir -p "$src" "$work/stage"
git archive HEAD | tar -x -C "$src"
# The PCRE2 source package is fetched once: reuse the tarball of the main build when there is one.
mkdir -p "$src/build/pcre2-mingw/src"
cp -p "$root"/build/pcre2-mingw/src/pcre2_*.orig.tar.* "$src/build/pcre2-mingw/src/" 2>/dev/null || true
cmake -S "$src" -B "$src/build/mingw" -G Ninja --toolchain "$src/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DINKWARDEN_TESTS=OFF -DINKWARDEN_BENCH=OFF >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$src/build/mingw" --target inkwarden >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; exit 1; }

# The release's files: the stripped, signed program, the user documentation and the notices.
stage=$work/stage
i686-w64-mingw32-strip --strip-all -o "$stage/inkwarden.exe" "$src/build/mingw/app/inkwarden.exe"
sign "$stage/inkwarden.exe"
cp "$src/README.txt" "$src/README_ja.txt" "$src/LICENSE.txt" "$stage/"
"$src/scripts/third-party-notices.sh" "$src/build/pcre2-mingw/src" >"$stage/THIRD-PARTY.txt"
files=(inkwarden.exe README.txt README_ja.txt LICENSE.txt THIRD-PARTY.txt)
chmod 644 "${files[@]/#/$stage/}"
touch -d "@$SOURCE_DATE_EPOCH" "${files[@]/#/$stage/}"

zip=inkwarden-$version-win32.zip
setup=inkwarden-$version-setup.exe
rm -rf "$out/$zip" "$out/$setup" "$out/SHA256SUMS" "$out/winget" "$out/scoop"
# Entries in a fixed order, without extra fields (owners, exact times): only names, data and the commit's time.
(cd "$stage" && zip -X -D -q -9 "$out/$zip" "${files[@]}")

nsis_args=(-V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DSTAGE=$stage" "-DOUTFILE=$out/$setup")
[[ -z ${SIGN_PFX:-} ]] || nsis_args+=("-DSIGN=$src/scripts/sign.sh")
makensis "${nsis_args[@]}" "$src/resources/installer/inkwarden.nsi" >"$work/makensis.log" 2>&1 ||
    { tail -n 30 "$work/makensis.log" >&2; exit 1; }
sign "$out/$setup"

(cd "$out" && sha256sum "$zip" "$setup" >SHA256SUMS)

# The manifests, from the same version and the files just written.
base_url=${RELEASE_BASE_URL:-https://example.invalid/inkwarden/releases/$version}
base_url=${base_url%/}
homepage=${RELEASE_HOMEPAGE:-https://example.invalid/inkwarden}
setup_sha=$(sha256sum "$out/$setup" | cut -d' ' -f1)
zip_sha=$(sha256sum "$out/$zip" | cut -d' ' -f1)
id=Ambervane.Inkwarden
description="A classic plain-text editor for Windows: one window, one document, Find and Replace with plain text or regular expressions."
winget=$out/winget/manifests/a/Ambervane/Inkwarden/$version
mkdir -p "$winget" "$out/scoop"
cat >"$winget/$id.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.version.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.6.0
EOF
cat >"$winget/$id.locale.en-US.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.defaultLocale.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
PackageLocale: en-US
Publisher: Ambervane
PackageName: Inkwarden
PackageUrl: $homepage
License: MIT
ShortDescription: "$description"
Moniker: inkwarden
Tags:
- editor
- text-editor
- regex
ManifestType: defaultLocale
ManifestVersion: 1.6.0
EOF
# NSIS takes /S and /D= itself; the scope is the installer's own switch. ProductCode is the uninstall
# entry's key, by which winget finds the install again.
cat >"$winget/$id.installer.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.installer.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
InstallerType: nullsoft
UpgradeBehavior: install
ProductCode: Inkwarden
Installers:
- Architecture: x86
  Scope: user
  InstallerUrl: $base_url/$setup
  InstallerSha256: ${setup_sha^^}
  InstallerSwitches:
    Custom: /CURRENTUSER
- Architecture: x86
  Scope: machine
  InstallerUrl: $base_url/$setup
  InstallerSha256: ${setup_sha^^}
  InstallerSwitches:
    Custom: /ALLUSERS
  ElevationRequirement: elevationRequired
ManifestType: installer
ManifestVersion: 1.6.0
EOF
# Scoop unpacks the zip; the settings live in the registry, so nothing needs to persist between versions.
cat >"$out/scoop/inkwarden.json" <<EOF
{
    "version": "$version",
    "description": "$description",
    "homepage": "$homepage",
    "license": "MIT",
    "url": "$base_url/$zip",
    "hash": "$zip_sha",
    "bin": "inkwarden.exe",
    "shortcuts": [["inkwarden.exe", "Inkwarden"]]
}
EOF
touch -d "@$SOURCE_DATE_EPOCH" "$winget"/*.yaml "$out/scoop/inkwarden.json"
echo "dist: $commit -> $out"
(cd "$out" && sed 's/^/  /' SHA256SUMS)
echo "  manifests: ${winget#"$out"/}/, scoop/inkwarden.json (files at $base_url)"
