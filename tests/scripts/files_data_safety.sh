#!/bin/bash
# Saves under real faults: a nearly full drive (a small tmpfs mapped as a Wine drive letter), a large save
# killed at random moments, and a large recovery snapshot killed at random moments. Prints "N passed, N failed"
# last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
#   KILL_TRIALS             kills that must land during a save, and during a snapshot (default 20 each)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
build=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
core_tests=$build/tests/inkwarden_core_tests.exe
gui_tests=$build/tests/inkwarden_gui_tests.exe
probe=$build/tests/inkwarden_save_probe.exe
wanted=${KILL_TRIALS:-20}
# The window test on the small drive needs a display; the first Wine program of the prefix fixes it.
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

if [[ ! -f $core_tests || ! -f $gui_tests || ! -f $probe ]]; then
    fail "test programs missing in $build"
    finish
fi
[[ -d $WINEPREFIX/dosdevices ]] || wineboot -i >/dev/null 2>&1

# ---- 1. A nearly full drive ----
mountpoint=$(mktemp -d /tmp/inkwarden-small-drive.XXXXXX)
letter=""
for l in q r s t u v w x y; do
    if [[ ! -e $WINEPREFIX/dosdevices/$l: ]]; then
        letter=$l
        break
    fi
done
cleanup_drive() {
    [[ -n $letter && -L $WINEPREFIX/dosdevices/$letter: ]] && rm -f "$WINEPREFIX/dosdevices/$letter:"
    mountpoint -q "$mountpoint" && umount "$mountpoint"
    rmdir "$mountpoint" 2>/dev/null
}
trap cleanup_drive EXIT
if [[ -z $letter ]]; then
    fail "nearly full drive: no free drive letter in $WINEPREFIX/dosdevices"
elif ! mount -t tmpfs -o size=4m inkwarden-small-drive "$mountpoint" 2>/dev/null; then
    # Mounting needs root (or CAP_SYS_ADMIN): without it the fault cannot be made here. Skipped, not passed,
    # like a skipped GoogleTest case.
    echo "SKIP nearly full drive: could not mount a 4 MiB tmpfs (needs root)"
else
    ln -s "$mountpoint" "$WINEPREFIX/dosdevices/$letter:"
    out=$(INKWARDEN_FULL_DRIVE="${letter^^}:\\" timeout --kill-after=10 300 wine "$core_tests" \
        --gtest_filter='NearlyFullDriveTest.*' 2>&1)
    if grep -q '^\[  PASSED  \] [0-9]* test' <<<"$out" && ! grep -q 'SKIPPED\|FAILED' <<<"$out"; then
        pass "a save or a snapshot that does not fit on a nearly full drive fails and keeps the older file whole"
    else
        fail "nearly full drive"
        echo "$out" | tail -n 25
    fi
    # The same drive in the real main window: Save As onto it fails, and the recovery snapshot taken while
    # the failure is shown names no file.
    out=$(INKWARDEN_FULL_DRIVE="${letter^^}:\\" timeout --kill-after=10 300 wine "$gui_tests" \
        --gtest_filter='FileCommandsTest.ASnapshotTakenWhileASaveAsFailsOnAFullDriveNamesNoFile' 2>&1)
    if grep -q '^\[  PASSED  \] 1 test' <<<"$out" && ! grep -q 'SKIPPED\|FAILED' <<<"$out"; then
        pass "a Save As that does not fit on a nearly full drive leaves the document untitled, its snapshot too"
    else
        fail "Save As onto a nearly full drive in the main window"
        echo "$out" | tail -n 25
    fi
fi
cleanup_drive
trap - EXIT

# ---- 2. A large save killed at random moments ----
folder=$(mktemp -d "$WINEPREFIX/drive_c/inkwarden-kill.XXXXXX")
doc="C:\\$(basename "$folder")\\doc.txt"
lines=${KILL_LINES:-1000000} # about 66 MB of text
now_ms() { date +%s%3N; }
# The probe says "saving" when its save begins and how long the save took: kills are aimed at a random
# moment of that span after the line, so a loaded machine's slower start-up cannot make them miss.
save_ms=$(wine "$probe" write "$doc" 0 "$lines" 2>/dev/null | tr -d '\r' | sed -n 's/^saved in \([0-9]*\) ms$/\1/p')
[[ -n $save_ms ]] || fail "first save of the trial file"
[[ ${save_ms:-0} -gt 20 ]] || save_ms=20
seed=${KILL_SEED:-$$}
RANDOM=$seed
echo "kill trials: whole save ${save_ms} ms, $lines lines, seed $seed"

# aimed_kill DELAY OUTPUT ARGUMENTS...: runs the probe with the arguments and kills it DELAY ms after it said
# "saving" (its output goes to OUTPUT). Sets aimed to "yes" when the kill came after this run's "saving",
# "ended" when the probe ended before saying it, and "late" when it had not said it after a minute: only
# "yes" is a trial. The output of the run before is removed first: the wait could read its "saving" before
# the new probe's shell truncated the file (a slow start on a loaded machine), and kill a probe that had not
# written its first file yet.
aimed_kill() {
    local delay=$1 said=$2
    shift 2
    rm -f "$said"
    wine "$probe" "$@" >"$said" 2>/dev/null &
    local pid=$!
    local waited=0
    aimed=late
    while [[ $waited -lt 6000 ]]; do
        if grep -q saving "$said" 2>/dev/null; then
            aimed=yes
            break
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            aimed=ended
            break
        fi
        sleep 0.01
        waited=$((waited + 1))
    done
    [[ $aimed == yes ]] && sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# trials MODE COUNT MAXIMUM: kills saves of MODE until COUNT of them landed during the save (a temporary
# file or a torn file left behind) or MAXIMUM kills were made; sets old_count, new_count, during, torn, made.
trials() {
    local mode=$1 count=$2 maximum=$3 current=$4
    old_count=0 new_count=0 during=0 torn=0 made=0 unaimed=0
    while [[ $during -lt $count && $made -lt $maximum ]]; do
        local next=$((current + 1))
        local delay=$((RANDOM * RANDOM % save_ms))
        aimed_kill "$delay" "$folder/probe.out" "$mode" "$doc" "$next" "$lines"
        made=$((made + 1))
        [[ $aimed == yes ]] || unaimed=$((unaimed + 1))
        local result
        result=$(wine "$probe" check "$doc" "$lines" "$current" "$next" 2>/dev/null | tr -d '\r')
        local leftovers
        leftovers=$(find "$folder" -name '*.~ink*.tmp' | wc -l)
        case $result in
        old) old_count=$((old_count + 1)) ;;
        new) new_count=$((new_count + 1)); current=$next ;;
        *) torn=$((torn + 1)); during=$((during + 1))
            echo "  kill $made after ${delay} ms: $result; the folder holds: $(ls -la "$folder" | tail -n +4 | grep -v probe.out | awk '{ print $5, $9 }' | tr '\n' ' ')"
            # Start the next trial from a whole file again.
            wine "$probe" write "$doc" "$next" "$lines" >/dev/null 2>&1; current=$next ;;
        esac
        if [[ $leftovers -gt 0 ]]; then
            [[ $aimed == yes ]] && during=$((during + 1))
            find "$folder" -name '*.~ink*.tmp' -delete
        fi
    done
    last_generation=$current
}

trials write "$wanted" $((wanted * 4)) 0
echo "crash-safe save: $made kills, $during during the save, whole old file $old_count, whole new file $new_count, torn $torn, not aimed $unaimed"
if [[ $torn -ne 0 ]]; then
    fail "a killed save left a file that is neither the old nor the new text ($torn of $made)"
elif [[ $during -lt $wanted ]]; then
    fail "only $during of $made kills landed during a save (wanted $wanted)"
else
    pass "$made kills of a large save ($during during the save) always left the whole old or the whole new file"
fi

# The control: the same kills on a plain in-place write show what the trials catch (not counted).
trials overwrite 3 10 "$last_generation"
echo "control, in-place write: $made kills, torn file after $torn of them"
rm -rf "$folder"

# ---- 3. A large recovery snapshot killed at random moments ----
# The editor's snapshot writer (its worker thread, temporary file, flush and rename) puts one generation of
# about 40 MB in the folder and then the next over it; kills are aimed at the second write as at a save.
folder=$(mktemp -d "$WINEPREFIX/drive_c/inkwarden-snapshot-kill.XXXXXX")
recovery="C:\\$(basename "$folder")"
lines=${KILL_SNAPSHOT_LINES:-300000}
snapshot_ms=$(wine "$probe" snapshot "$recovery" 0 "$lines" 2>/dev/null | tr -d '\r' |
    sed -n 's/^saved in \([0-9]*\) ms$/\1/p')
[[ -n $snapshot_ms ]] || fail "first snapshot of the trial text"
[[ ${snapshot_ms:-0} -gt 20 ]] || snapshot_ms=20
echo "snapshot kill trials: whole snapshot ${snapshot_ms} ms, $lines lines"
# Only a kill after the probe said "saving" is a trial: the first generation is on disk then, and a kill
# during the second write must leave it or the second whole. A probe that ended before saying it could not
# write the first generation, which is a fault of its own.
made=0 during=0 torn=0 old_count=0 new_count=0 none=0 late=0 ended=0
while [[ $during -lt $wanted && $made -lt $((wanted * 4)) ]]; do
    find "$folder" -type f -delete
    delay=$((RANDOM * RANDOM % snapshot_ms))
    aimed_kill "$delay" "$folder.out" snapshot "$recovery" "$made" "$lines"
    result=$(wine "$probe" check-snapshots "$recovery" "$lines" "$made" 2>/dev/null | tr -d '\r')
    made=$((made + 1))
    if [[ $aimed != yes ]]; then
        [[ $aimed == ended ]] && ended=$((ended + 1)) || late=$((late + 1))
        echo "  kill $made: not a trial, the probe $([[ $aimed == ended ]] && echo ended || echo 'was still writing its first snapshot') before it said \"saving\" ($(tr -d '\r\n' <"$folder.out" 2>/dev/null))"
        continue
    fi
    [[ -n $(find "$folder" -name '*.~ink*.tmp') ]] && during=$((during + 1))
    case $result in
    old) old_count=$((old_count + 1)) ;;
    new) new_count=$((new_count + 1))
        # The write was over before the kill: a busy moment made the first one slow. Aim sooner.
        [[ $delay -gt 20 ]] && snapshot_ms=$delay ;;
    none) none=$((none + 1))
        echo "  kill $made after ${delay} ms: no snapshot left" ;;
    *) torn=$((torn + 1))
        echo "  kill $made after ${delay} ms: $result" ;;
    esac
done
rm -rf "$folder" "$folder.out"
echo "snapshot: $made kills, $during during the write, whole older $old_count, whole newer $new_count, none $none, torn $torn, not trials $late"
if [[ $ended -ne 0 ]]; then
    fail "the probe could not write its first snapshot ($ended of $made runs)"
elif [[ $torn -ne 0 || $none -ne 0 ]]; then
    fail "a killed snapshot write left a torn snapshot or none at all ($torn torn, $none none, of $((made - late)))"
elif [[ $during -lt $wanted ]]; then
    fail "only $during of $made kills landed during a snapshot write (wanted $wanted)"
else
    pass "$made kills of a large snapshot write ($during during the write) always left the whole older or newer one"
fi

finish
