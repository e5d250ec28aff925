#include <windows.h>
#include <commdlg.h>

#include "shell/editor_state_win32.h"
#include "print/margin_units.h"
#include "print/print_commands.h"
#include "resources/resource.h"

static_assert(sizeof(PAGESETUPDLGW) == 84, "PAGESETUPDLGW as the 32-bit platform lays it out");

UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The Help box's two texts are fixed: the same in every language.
constexpr wchar_t kHelpText[] = L"Sorry, no help available";
constexpr wchar_t kHelpCaption[] = L"Help";

MarginUnit LocaleMarginUnit() {
    wchar_t measure[4] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4);
    return measure[0] == L'0' ? MarginUnit::HundredthsOfMillimetre : MarginUnit::ThousandthsOfInch;
}

} // namespace

UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_PAGESETUP_HEADER, g_state.headerTemplate);
        SetDlgItemTextW(dialog, IDC_PAGESETUP_FOOTER, g_state.footerTemplate);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return 0;
        switch (LOWORD(wParam)) {
        case IDOK:
            // Read here and nowhere else, so that Cancel keeps the templates; the dialog goes on with OK.
            GetDlgItemTextW(dialog, IDC_PAGESETUP_HEADER, g_state.headerTemplate, 260);
            GetDlgItemTextW(dialog, IDC_PAGESETUP_FOOTER, g_state.footerTemplate, 260);
            return 0;
        case IDC_PAGESETUP_HELP: MessageBoxW(g_state.mainWindow, kHelpText, kHelpCaption, MB_ICONWARNING); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

void PageSetupCommand() {
    // The margins are kept in hundredths of a millimetre; the dialog shows the user's own unit.
    const MarginUnit unit = LocaleMarginUnit();
    int32_t shown[4];
    MarginsToDialog(g_state.printMargins, unit, shown);

    PAGESETUPDLGW setup{};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = g_state.mainWindow;
    setup.hInstance = g_state.instance;
    setup.Flags =
        PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGESETUPTEMPLATE |
        (unit == MarginUnit::HundredthsOfMillimetre ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    setup.lpfnPageSetupHook = PageSetupHook;
    setup.lpPageSetupTemplateName = MAKEINTRESOURCEW(IDD_PAGESETUP);
    setup.rtMargin = {shown[0], shown[1], shown[2], shown[3]};
    setup.hDevMode = g_state.printerDevMode;
    setup.hDevNames = g_state.printerDevNames;
    PageSetupDlgW(&setup); // OK or Cancel: the printer settings and margins come back either way
    g_state.printerDevMode = setup.hDevMode;
    g_state.printerDevNames = setup.hDevNames;
    const int32_t after[4] = {setup.rtMargin.left, setup.rtMargin.top, setup.rtMargin.right, setup.rtMargin.bottom};
    MarginsFromDialog(g_state.printMargins, shown, after, unit, g_state.printMargins);
}
