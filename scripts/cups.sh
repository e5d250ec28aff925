#!/bin/bash
# Makes the print spooler ready for the printing tests: starts cupsd when it is not running, adds the
# cups-pdf printer "PDF" when it is missing, and makes it the default. Prints nothing when all is in place.
# The PDFs land in the folder of the `Out` line of /etc/cups/cups-pdf.conf (${HOME}/PDF for the job's user).
#   scripts/cups.sh                  make the spooler ready
#   scripts/cups.sh --output-folder  print the folder where this user's PDFs land, and do nothing else
set -euo pipefail

if [[ ${1:-} == --output-folder ]]; then
    out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n1)
    out=${out:-\${HOME\}/PDF}
    # cups-pdf takes the job owner's home from the user database, not from a shell's environment.
    owner_home=$(getent passwd "$(id -un)" | cut -d: -f6)
    echo "${out//\$\{HOME\}/${owner_home:-$HOME}}"
    exit 0
fi

# shellcheck source=scripts/env.sh
source "$(cd "$(dirname "$0")" && pwd)/env.sh"

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi

command -v cupsd >/dev/null || { echo "cups.sh: cupsd is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    # cupsd forks into the background by itself; no service manager is assumed.
    # Without the spooler lock's descriptors: a daemon that kept them would hold the lock for ever.
    "${sudo_cmd[@]}" cupsd </dev/null >/dev/null 2>&1 8>&- 9>&- || true
    for _ in $(seq 1 100); do
        lpstat -r 2>/dev/null | grep -q 'is running' && break
        sleep 0.1
    done
    lpstat -r 2>/dev/null | grep -q 'is running' || { echo "cups.sh: cupsd did not start" >&2; exit 1; }
fi

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if ! lpstat -p PDF >/dev/null 2>&1; then
    model=(-m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd)
    [[ -f $ppd ]] && model=(-P "$ppd")
    # lpadmin warns that printer drivers are deprecated; that line is noise here, anything else is not.
    "${sudo_cmd[@]}" lpadmin -p PDF -v cups-pdf:/ -E "${model[@]}" 2> >(grep -v 'drivers are deprecated' >&2)
fi
# A queue left disabled or rejecting (for example by a failure test) is put back in service. The queue is the
# machine's: another checkout's printing test may be making it reject jobs right now, so this waits for the
# spooler lock (scripts/env.sh) unless the caller holds it, and looks again under it.
out_of_service() { lpstat -p PDF 2>/dev/null | grep -q disabled || lpstat -a PDF 2>/dev/null | grep -q 'not accepting'; }
restore_service() {
    if lpstat -p PDF 2>/dev/null | grep -q disabled; then
        "${sudo_cmd[@]}" cupsenable PDF
    fi
    if lpstat -a PDF 2>/dev/null | grep -q 'not accepting'; then
        "${sudo_cmd[@]}" cupsaccept PDF
    fi
}
if out_of_service; then
    with_spooler restore_service
fi
if [[ $(lpstat -d 2>/dev/null) != *": PDF" ]]; then
    "${sudo_cmd[@]}" lpadmin -d PDF
fi
