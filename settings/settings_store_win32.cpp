/*
 * Moves the settings between the registry, a SettingsRecord and the global g_state. Loading
 * fetches the resource defaults, lets ReadSettings fill the record from the key or those defaults,
 * then spreads it over g_state and the caller's WINDOWPLACEMENT and makes the edit font. Saving
 * goes the other way and hands the record to WriteSettings. Font heights depend on
 * g_state.windowDpi, which loading sets before it reads and saving uses to turn the height back
 * into a point size.
 */
#include "settings/settings_store_win32.h"

#include <cstring>
#include <utility>

#include "resources/resource.h"
#include "settings/registry_values_win32.h"
#include "shell/display_scale_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/strings_win32.h"

// CopyUnits copies raw bytes between the two character types, and LoadSettings casts between
// pointers to them; both need units of one size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace {

// Both arrays must have the same N, so a buffer whose size changes on one side only fails to
// compile; the whole array is copied, terminator included.
template <size_t N> void CopyUnits(wchar_t (&to)[N], const char16_t (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}
template <size_t N> void CopyUnits(char16_t (&to)[N], const wchar_t (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}

void ToLogFont(const FontSettings& f, LOGFONTW* lf) {
    lf->lfHeight = f.height;
    lf->lfWidth = f.width;
    lf->lfEscapement = f.escapement;
    lf->lfOrientation = f.orientation;
    lf->lfWeight = f.weight;
    lf->lfItalic = f.italic;
    lf->lfUnderline = f.underline;
    lf->lfStrikeOut = f.strikeOut;
    lf->lfCharSet = f.charSet;
    lf->lfOutPrecision = f.outPrecision;
    lf->lfClipPrecision = f.clipPrecision;
    lf->lfQuality = f.quality;
    lf->lfPitchAndFamily = f.pitchAndFamily;
    CopyUnits(lf->lfFaceName, f.faceName);
}

// Inverse of ToLogFont: a field added to one belongs in the other, or it is lost between load and
// save.
void FromLogFont(const LOGFONTW& lf, FontSettings* f) {
    f->height = lf.lfHeight;
    f->width = lf.lfWidth;
    f->escapement = lf.lfEscapement;
    f->orientation = lf.lfOrientation;
    f->weight = lf.lfWeight;
    f->italic = lf.lfItalic;
    f->underline = lf.lfUnderline;
    f->strikeOut = lf.lfStrikeOut;
    f->charSet = lf.lfCharSet;
    f->outPrecision = lf.lfOutPrecision;
    f->clipPrecision = lf.lfClipPrecision;
    f->quality = lf.lfQuality;
    f->pitchAndFamily = lf.lfPitchAndFamily;
    CopyUnits(f->faceName, lf.lfFaceName);
}

} // namespace

void LoadSettings(WINDOWPLACEMENT* placement) {
    wchar_t face[32] = {};
    wchar_t header[260] = {};
    wchar_t footer[260] = {};
    LoadResourceString(IDS_DEFAULT_FONT_FACE, face, 32);
    LoadResourceString(IDS_DEFAULT_HEADER, header, 260);
    LoadResourceString(IDS_DEFAULT_FOOTER, footer, 260);
    const SettingsDefaults defaults{reinterpret_cast<const char16_t*>(face), reinterpret_cast<const char16_t*>(header),
                                    reinterpret_cast<const char16_t*>(footer)};

    SettingsRecord record;
    {
        RegistryKey key = OpenSettingsKeyForReading();
        RegistryKeySource source(key.get());
        // The main window does not exist yet: the font is made for the screen, and again for the window's
        // DPI if that differs once the window is there.
        g_state.windowDpi = ScreenDpi();
        // A null source makes ReadSettings use defaults throughout, so a key that will not open
        // needs no path of its own.
        ReadSettings(key ? &source : nullptr, defaults, static_cast<int32_t>(g_state.windowDpi), &record);
    }
    // A rectangle on no monitor (one since unplugged, or a hand-edited key) would put the window out of
    // reach: the system places it instead.
    if (record.windowWidth != 0) {
        // MONITOR_DEFAULTTONULL gives null only when the rectangle touches no monitor, so a partly
        // visible window keeps its place.
        const PlacementRecord stored = PlacementFromSettings(record);
        const RECT rectangle{stored.left, stored.top, stored.right, stored.bottom};
        if (!MonitorFromRect(&rectangle, MONITOR_DEFAULTTONULL))
            UseDefaultPlacement(&record);
    }
    g_state.fontPointSize = record.pointSize;

    ToLogFont(record.font, &g_state.logFont);
    g_state.wordWrap = record.wordWrap;
    g_state.showStatusBar = record.showStatusBar;
    for (int i = 0; i < 4; ++i)
        g_state.printMargins[i] = record.printMargins[i];
    CopyUnits(g_state.headerTemplate, record.headerTemplate);
    CopyUnits(g_state.footerTemplate, record.footerTemplate);
    CopyUnits(g_state.findText, record.findText);
    CopyUnits(g_state.replaceText, record.replaceText);
    // Into the request before its first use, which keeps it (InitFindReplaceRequest).
    g_state.findReplace.wrapAround = record.wrapAround;
    g_state.recoverySnapshots = record.recoverySnapshots;

    PlacementRecord p = PlacementFromSettings(record);
    std::memset(placement, 0, sizeof *placement);
    placement->length = sizeof *placement;
    placement->flags = p.flags;
    placement->showCmd = p.showCmd;
    placement->ptMinPosition = POINT{p.minX, p.minY};
    placement->rcNormalPosition = RECT{p.left, p.top, p.right, p.bottom};

    HFONT font = CreateFontIndirectW(&g_state.logFont);
    if (g_state.editWindow)
        SendMessageW(g_state.editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (!font)
        return;
    // Takes over the old font and deletes it at the end of the scope, after WM_SETFONT has moved
    // the edit window off it; when no font could be made, editFont is left as it was.
    GdiObject<HFONT> previous(std::exchange(g_state.editFont, font));
}

void SaveSettings() {
    // rcNormalPosition is the restored rectangle even while the window is maximized or minimized;
    // mainWindow must still exist here.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(g_state.mainWindow, &placement);

    RegistryKey key = CreateSettingsKeyForWriting();
    if (!key)
        return;

    // pointSize stays 0: WriteSettings works it out from font.height. recoverySnapshots is not
    // carried over either, since WriteSettings does not write it.
    SettingsRecord record = {};
    FromLogFont(g_state.logFont, &record.font);
    record.wordWrap = g_state.wordWrap;
    record.showStatusBar = g_state.showStatusBar;
    for (int i = 0; i < 4; ++i)
        record.printMargins[i] = g_state.printMargins[i];
    CopyUnits(record.headerTemplate, g_state.headerTemplate);
    CopyUnits(record.footerTemplate, g_state.footerTemplate);
    CopyUnits(record.findText, g_state.findText);
    CopyUnits(record.replaceText, g_state.replaceText);
    record.wrapAround = g_state.findReplace.wrapAround;
    const RECT& normal = placement.rcNormalPosition;
    StorePlacement(PlacementRecord{placement.flags, placement.showCmd, placement.ptMinPosition.x,
                                   placement.ptMinPosition.y, normal.left, normal.top, normal.right, normal.bottom},
                   &record);

    RegistryKeySink sink(key.get());
    // The height was made for the window's DPI: the same DPI gives the point size back.
    WriteSettings(sink, record, static_cast<int32_t>(g_state.windowDpi ? g_state.windowDpi : ScreenDpi()));
}
