#include "shell/display_scale_win32.h"

#include "shell/display_scale.h"
#include "shell/edit_control.h"
#include "shell/editor_state.h"
#include "settings/settings_values.h"

namespace {

using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using ParametersForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// Windows 10 functions, taken from user32 when it has them.
template <class Function> Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

} // namespace

void ApplyStatusBarFontDpi(UINT dpi) {
    if (!g_state.statusBar)
        return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    static const auto forDpi = User32Function<ParametersForDpiFunction>("SystemParametersInfoForDpi");
    if (forDpi) {
        if (!forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            return;
    } else {
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return;
        metrics.lfStatusFont.lfHeight =
            MulDivRound(metrics.lfStatusFont.lfHeight, static_cast<int32_t>(dpi), static_cast<int32_t>(ScreenDpi()));
    }
    HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
    if (!font)
        return;
    SendMessageW(g_state.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (g_state.statusFont)
        DeleteObject(g_state.statusFont);
    g_state.statusFont = font;
}

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
    static const auto forWindow = User32Function<DpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = forWindow && window ? forWindow(window) : 0;
    return dpi ? dpi : ScreenDpi();
}

void ApplyEditFontDpi(UINT dpi) {
    // The height follows the DPI even when no font can be made, so that the size saved stays the user's.
    g_state.windowDpi = dpi;
    g_state.logFont.lfHeight = PointSizeToHeight(g_state.fontPointSize, static_cast<int32_t>(dpi));
    HFONT font = CreateFontIndirectW(&g_state.logFont);
    if (font)
        SetEditFont(font); // otherwise the control keeps drawing with the font it has
}

void AdoptMainWindowDpi(HWND window) {
    const UINT dpi = WindowDpi(window);
    if (dpi != g_state.windowDpi)
        ApplyEditFontDpi(dpi);
}

void OnMainWindowDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyEditFontDpi(dpi);
    ApplyStatusBarFontDpi(dpi);
    SetWindowPos(g_state.mainWindow, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The rectangle may keep the size (WM_SIZE would not come): lay the status bar out at the new DPI anyway.
    LayoutMainWindow();
}
