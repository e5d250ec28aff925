#include "document/recovery_commands_win32.h"

#include <shlobj.h>

#include <cwchar>

#include "document/file_commands_win32.h"
#include "document/file_stamp_win32.h"
#include "document/outside_changes_win32.h"
#include "document/snapshot_writer_win32.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/status_bar_win32.h"
#include "shell/strings_win32.h"

namespace {

constexpr wchar_t kRecoverySubfolder[] = L"\\Ambervane\\Inkwarden\\Recovery";
// Room left in MAX_PATH for "\<snapshot name>.~ink<8 hex>.tmp" and its NUL.
constexpr size_t kNameRoom = 1 + 10 + 1 + 16 + 9 + 17 + 1;
constexpr int kNameCapacity = 255;
constexpr int kTimeCapacity = 128;

SnapshotSchedule g_schedule;

SnapshotWriter& Writer() {
    static SnapshotWriter writer;
    return writer;
}

bool PrepareWriter() {
    if (!Writer().Path().empty())
        return true;
    wchar_t folder[MAX_PATH];
    if (!DefaultRecoveryFolder(folder))
        return false;
    Writer().SetFolder(folder);
    return true;
}

void StopTimer() {
    if (g_state.mainWindow)
        KillTimer(g_state.mainWindow, kRecoveryTimerId);
    g_schedule = SnapshotSchedule();
}

// The snapshot's time as the user reads times: the short date and the time with its seconds in the user's
// locale.
void FormatSnapshotTime(uint64_t time, wchar_t* text, int capacity) {
    FILETIME utc{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SYSTEMTIME universal{}, local{};
    text[0] = 0;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return;
    wchar_t date[kTimeCapacity] = {};
    wchar_t clock[kTimeCapacity] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, kTimeCapacity);
    // To the second: two untitled texts left minutes apart must read apart.
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, clock, kTimeCapacity);
    FormatBounded(text, capacity, L"%s %s", date, clock);
}

// Yes to the question: the text comes back as the modified document it was, so Save writes where, and as,
// the user meant.
void RestoreSnapshot(ClaimedSnapshot claim) {
    HWND edit = g_state.editWindow;
    SetEditTextBlock(claim.text.release());
    SetFilePath(reinterpret_cast<const wchar_t*>(claim.header.path.c_str()));
    if (g_state.filePath[0])
        NoteFileRead(g_state.filePath, FileStampAt(g_state.filePath)); // changes from now on are another program's
    g_state.fileEncoding = claim.header.encoding;
    g_state.lineEnding = claim.header.lineEnding;
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    // The caret and the selection where they were, in view.
    SendMessageW(edit, EM_SETSEL, claim.header.selectionStart, claim.header.selectionEnd);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    UpdateWindowTitle(true);
    UpdateFindMenuItems();
    ShowStatusBarParts();
    SetFocus(edit);
    // This instance keeps the text from now on: the orphan goes once this instance's own snapshot is on disk.
    PrepareWriter();
    Writer().Adopt(std::move(claim));
    StopTimer();
    TakeRecoverySnapshot();
}

} // namespace

bool DefaultRecoveryFolder(wchar_t (&folder)[MAX_PATH]) {
    folder[0] = 0;
    wchar_t base[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)))
        return false;
    if (wcslen(base) + wcslen(kRecoverySubfolder) + kNameRoom > MAX_PATH)
        return false;
    wcscpy(folder, base);
    wcscat(folder, kRecoverySubfolder);
    return true;
}

void NoteDocumentChangeForRecovery() {
    if (!g_state.recoverySnapshots || !g_state.mainWindow)
        return;
    uint64_t delay = NoteDocumentChange(g_schedule, GetTickCount64());
    SetTimer(g_state.mainWindow, kRecoveryTimerId, static_cast<UINT>(delay), nullptr);
}

void OnRecoveryTimer(UINT_PTR id) {
    if (id != kRecoveryTimerId)
        return;
    uint64_t delay = SnapshotDelay(g_schedule, GetTickCount64());
    if (g_schedule.waiting && delay > 0) {
        SetTimer(g_state.mainWindow, kRecoveryTimerId, static_cast<UINT>(delay), nullptr);
        return;
    }
    StopTimer();
    TakeRecoverySnapshot();
}

void TakeRecoverySnapshot() {
    HWND edit = g_state.editWindow;
    if (!g_state.recoverySnapshots || !edit || !SendMessageW(edit, EM_GETMODIFY, 0, 0))
        return;
    int length = GetWindowTextLengthW(edit);
    if (length <= 0) {
        // Nothing to bring back: an older snapshot of text since deleted would only mislead.
        Writer().Discard();
        return;
    }
    if (!PrepareWriter())
        return;
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The same locked read of the control's own buffer as a save: no copy but the writer's.
    LocalLockGuard lock = LockEditText(edit);
    if (!lock)
        return; // the next change tries again
    Writer().Submit(static_cast<const wchar_t*>(lock.get().pointer), static_cast<uint32_t>(length),
                    SnapshotDocument{g_state.filePath, g_state.fileEncoding, g_state.lineEnding, start, end});
}

void DiscardRecoverySnapshot() {
    StopTimer();
    Writer().Discard();
}

void EndRecoverySnapshots() {
    StopTimer();
    Writer().Stop();
}

bool WaitForRecoverySnapshotForTests(DWORD timeoutMs) {
    return Writer().WaitUntilIdle(timeoutMs);
}

void OfferRecovery() {
    wchar_t folder[MAX_PATH];
    if (!DefaultRecoveryFolder(folder))
        return;
    std::vector<OrphanSnapshot> orphans = FindOrphanSnapshots(folder);
    // The newest is offered; the others wait for later starts. One that turns out damaged or taken by
    // another instance gives way to the next.
    for (int newest = NewestOrphan(orphans); newest >= 0; newest = NewestOrphan(orphans)) {
        ClaimedSnapshot claim;
        if (ClaimSnapshot(folder, orphans[static_cast<size_t>(newest)], &claim) != ClaimResult::Claimed) {
            orphans.erase(orphans.begin() + newest);
            continue;
        }
        wchar_t untitled[kNameCapacity];
        const wchar_t* name = reinterpret_cast<const wchar_t*>(claim.header.path.c_str());
        if (!name[0]) {
            LoadResourceString(IDS_UNTITLED, untitled, kNameCapacity);
            name = untitled;
        }
        wchar_t when[2 * kTimeCapacity];
        FormatSnapshotTime(claim.header.time, when, 2 * kTimeCapacity);
        if (AskRecoverUnsavedText(name, when) == IDYES)
            RestoreSnapshot(std::move(claim));
        else
            DeleteClaimedSnapshot(claim);
        return;
    }
}
