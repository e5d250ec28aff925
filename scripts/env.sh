# Sourced by the project's scripts: where things live and how Wine is run.
INKWARDEN_ROOT=${INKWARDEN_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$INKWARDEN_ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# The spooler and cups-pdf's output folder belong to the machine, not to a checkout: a script that prints
# holds this lock until it ends, so two checkouts testing at once never see each other's jobs.
hold_spooler() {
    exec 9>"${TMPDIR:-/tmp}/inkwarden-spooler.lock"
    flock 9
}
