#include "shell/zoom.h"

#include <utility>

#include "shell/edit_control.h"
#include "shell/editor_state.h"
#include "shell/shell_rules.h"
#include "shell/status_bar.h"

namespace {

// The first character in view: with word wrap the same text wraps into other lines at another size, so the
// line to keep at the top is the one that then holds this character.
LRESULT FirstVisibleCharacter(HWND edit) {
    const LRESULT line = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT character = SendMessageW(edit, EM_LINEINDEX, line, 0);
    return character < 0 ? 0 : character;
}

void ScrollCharacterToTop(HWND edit, LRESULT character) {
    LRESULT wanted = SendMessageW(edit, EM_LINEFROMCHAR, character, 0);
    // Where a long line wraps, the position between its pieces counts to the piece before it.
    if (SendMessageW(edit, EM_LINEINDEX, wanted + 1, 0) == character)
        ++wanted;
    const LRESULT shown = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (wanted != shown)
        SendMessageW(edit, EM_LINESCROLL, 0, wanted - shown);
}
} // namespace

void SetZoom(int percent) {
    const int zoom = StepZoom(percent, 0);
    if (zoom == g_state.zoomPercent)
        return;
    HWND edit = g_state.editWindow;
    const LRESULT top = edit ? FirstVisibleCharacter(edit) : 0;
    const int previous = std::exchange(g_state.zoomPercent, zoom);
    HFONT font = CreateEditFont(g_state.logFont, g_state.fontPointSize);
    if (!font) {
        g_state.zoomPercent = previous; // the control keeps the font it draws with, and the zoom shown stays true
        return;
    }
    // WM_SETFONT keeps the text, the selection, the modified flag and undo.
    SetEditFont(font);
    if (edit)
        ScrollCharacterToTop(edit, top);
    ShowZoomInStatusBar();
}

void ZoomInCommand() {
    SetZoom(StepZoom(g_state.zoomPercent, 1));
}

void ZoomOutCommand() {
    SetZoom(StepZoom(g_state.zoomPercent, -1));
}

void RestoreDefaultZoomCommand() {
    SetZoom(kDefaultZoom);
}

void ZoomByWheel(int delta) {
    // Away from the user zooms in, as in every program that zooms with the wheel.
    if (const int steps = TakeWheelZoomSteps(g_state.zoomWheel, delta))
        SetZoom(StepZoom(g_state.zoomPercent, steps));
}
