#!/bin/bash
# Signs one file in place with Authenticode SHA-256 (scripts/dist.sh calls it, and makensis for the
# uninstaller): SIGN_PFX is the PKCS#12 certificate, INKWARDEN_SIGN_PASS_FILE the private file holding its
# password, so that the password is never on a command line.
set -euo pipefail
file=${1:?usage: sign.sh FILE}
osslsigncode sign -pkcs12 "$SIGN_PFX" -readpass "$INKWARDEN_SIGN_PASS_FILE" -h sha256 -n Inkwarden \
    -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
