#pragma once
// What start-up finds in the recovery folder: the snapshots that instances no longer running left behind,
// claimed by one instance at a time, and the writer's liveness that tells them apart.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/recovery_snapshot.h"
#include "shell/handles_win32.h"

// This process as a snapshot's writer.
uint64_t CurrentProcessStartTime();
// Whether the process that wrote a snapshot still runs: a running process with that id that started at that
// time. A process that Windows gave a used id later is not the writer. A process that may not be asked
// counts as running, so its snapshot is left alone.
bool WriterIsRunning(uint32_t processId, uint64_t startTime);

// A snapshot that no running instance writes, opened for this instance alone (so that no other instance
// offers it at the same time), with its text read and checked.
struct ClaimedSnapshot {
    KernelHandle file;
    std::wstring path;
    SnapshotHeader header;
    LocalMemory text; // movable local memory with the text and a NUL, ready for EM_SETHANDLE
};

enum class ClaimResult {
    Claimed,
    InUse,    // another instance holds it, or it has gone: not touched
    SetAside, // damaged: renamed so that it is kept but not offered again
    Failed,   // cannot be read now (no memory, say): left for a later start
};

// Start-up: deletes the temporary files of writers that no longer run (a snapshot they never finished),
// sets damaged snapshots aside, and returns the snapshots whose writers no longer run.
std::vector<OrphanSnapshot> FindOrphanSnapshots(const wchar_t* folder);
ClaimResult ClaimSnapshot(const wchar_t* folder, const OrphanSnapshot& orphan, ClaimedSnapshot* claim);
// Deletes a claimed snapshot: the user declined it, or its text is safe elsewhere now.
void DeleteClaimedSnapshot(ClaimedSnapshot& claim);
// Renames a snapshot that cannot be used to "<name>.damaged" (or "<name>.<n>.damaged"), never deleting it.
bool SetSnapshotAside(const wchar_t* path);
