#include "shell/display_scale_win32.h"

#include "shell/handles_win32.h"
#include "shell/size_arithmetic.h"

namespace {

using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using ParametersForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using MetricsForDpiFunction = int(WINAPI*)(int, UINT);

// Windows 10 functions, taken from user32 when it has them.
template <class Function> Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

} // namespace

UINT ScreenDpi() {
    WindowDc screen = GetWindowDc(nullptr);
    if (!screen)
        return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen.get().dc, LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
    static const auto forWindow = User32Function<DpiForWindowFunction>("GetDpiForWindow");
    // Without the function, with a null window or when the call answers 0, the screen's DPI is
    // used.
    const UINT dpi = forWindow && window ? forWindow(window) : 0;
    return dpi ? dpi : ScreenDpi();
}

int SystemMetricForDpi(int index, UINT dpi) {
    static const auto forDpi = User32Function<MetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (forDpi)
        return forDpi(index, dpi);
    return MulDivRound(GetSystemMetrics(index), static_cast<int32_t>(dpi), static_cast<int32_t>(ScreenDpi()));
}

HFONT CreateStatusFontForDpi(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    static const auto forDpi = User32Function<ParametersForDpiFunction>("SystemParametersInfoForDpi");
    if (forDpi) {
        if (!forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            return nullptr;
    } else {
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return nullptr;
        // SystemParametersInfoW gives metrics for the screen's DPI, so the height is scaled from
        // there: -12 at 96 becomes -18 for a dpi of 144.
        metrics.lfStatusFont.lfHeight =
            MulDivRound(metrics.lfStatusFont.lfHeight, static_cast<int32_t>(dpi), static_cast<int32_t>(ScreenDpi()));
    }
    return CreateFontIndirectW(&metrics.lfStatusFont);
}
