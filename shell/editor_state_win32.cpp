#include "shell/editor_state_win32.h"

#include <cstring>

#include "shell/shell_rules.h"

EditorState g_state;

void ResetEditorState(HINSTANCE instance) {
    // The record holds only handles, integers, fixed buffers and owning raw pointers (freed at exit).
    std::memset(static_cast<void*>(&g_state), 0, sizeof g_state);
    g_state.instance = instance;
    g_state.fileEncoding = Utf8;
    g_state.zoomPercent = kDefaultZoom;
}
