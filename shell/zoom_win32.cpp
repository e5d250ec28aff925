#include "shell/zoom_win32.h"

#include <utility>

#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "shell/status_bar_win32.h"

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
