/*
 * Turns registry values into a checked SettingsRecord and back, and a record into a window
 * placement and back, without calling the system itself: values pass through a RegistryValueSource
 * or RegistryValueSink. ReadSettings fills the record with defaults first and lets valid stored
 * values replace them one by one, then checks the font and the window rectangle as wholes. The
 * maximized state travels as kMaximizedBit inside windowHeight, so code that needs the height
 * proper must mask it off. PlacementFromSettings and StorePlacement convert between that form and
 * a PlacementRecord, and StartupShowCommand settles how the window first appears.
 */
#include "settings/settings_values.h"

#include <cstdint>
#include <cstring>

#include "shell/size_arithmetic.h"

namespace {

size_t BoundedLength(const char16_t* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n])
        ++n;
    return n;
}

// Writes at most capacity - 1 units and a terminator, so capacity must be at least 1; a null text
// gives an empty string.
void CopyBounded(char16_t* destination, size_t capacity, const char16_t* text) {
    size_t n = text ? BoundedLength(text, capacity - 1) : 0;
    std::memcpy(destination, text, n * sizeof(char16_t));
    destination[n] = 0;
}

// A REG_DWORD is used only with its full 4 bytes: a shorter one would leave a mix of the default's bytes.
bool ReadDword(const RegistryValueSource& source, const char16_t* name, uint32_t* value) {
    uint32_t stored = 0;
    uint32_t bytes = 0;
    if (!ReadRegistryValue(source, name, kRegDword, &stored, sizeof stored, &bytes) || bytes != sizeof stored)
        return false;
    *value = stored;
    return true;
}

// A value above 255 is ignored and the field keeps its default; a plain cast would turn 256 into
// 0.
void ReadByte(const RegistryValueSource& source, const char16_t* name, uint8_t* field) {
    uint32_t value;
    if (ReadDword(source, name, &value) && value <= 255)
        *field = static_cast<uint8_t>(value);
}

// Reinterprets the 32 bits, so negatives survive the unsigned registry type: 0xFFFFFFF6 is read as
// -10. asDword in WriteSettings is the other half.
void ReadInt(const RegistryValueSource& source, const char16_t* name, int32_t* field) {
    uint32_t value;
    if (ReadDword(source, name, &value))
        *field = static_cast<int32_t>(value);
}

void ReadFlag(const RegistryValueSource& source, const char16_t* name, int32_t* field) {
    uint32_t value;
    if (ReadDword(source, name, &value))
        *field = value != 0 ? 1 : 0;
}

// A string read straight into its buffer, cut to the buffer's last unit. The buffer is cleared first so
// that data stored without a NUL cannot run into whatever the buffer held before.
template <size_t N> bool ReadText(const RegistryValueSource* source, const char16_t* name, char16_t (&buffer)[N]) {
    // Takes a pointer, unlike the other readers, because ReadSettings also calls it outside its
    // check for a null source.
    if (!source)
        return false;
    char16_t scratch[N] = {};
    if (!ReadRegistryValue(*source, name, kRegSz, scratch, sizeof scratch))
        return false;
    std::memcpy(buffer, scratch, sizeof scratch);
    // A value that fills all N units loses its last one here: of 32 stored units, 31 remain.
    buffer[N - 1] = 0;
    return true;
}

// text may fill its array without a terminator; BoundedLength then stops at N. The terminator is
// not counted in the length passed on.
template <size_t N> void WriteText(RegistryValueSink& sink, const char16_t* name, const char16_t (&text)[N]) {
    sink.SetString(name, text, static_cast<uint32_t>(BoundedLength(text, N)));
}

} // namespace

// The value goes into a scratch buffer first, and destination is written only after the query,
// type and size have all passed, so a refused value leaves it and bytesRead untouched. A size
// above kLargestValueBytes fails before the source is asked.
bool ReadRegistryValue(const RegistryValueSource& source, const char16_t* name, uint32_t expectedType,
                       void* destination, uint32_t size, uint32_t* bytesRead) {
    unsigned char scratch[kLargestValueBytes] = {};
    if (size > sizeof scratch)
        return false;
    uint32_t type = 0;
    uint32_t returned = size;
    if (!source.Query(name, &type, scratch, &returned) || type != expectedType || returned > size)
        return false;
    std::memcpy(destination, scratch, returned);
    if (bytesRead)
        *bytesRead = returned;
    return true;
}

namespace {

// Clears height and faceName too; ReadSettings sets both after its last call to this.
void UseDefaultFont(SettingsRecord* record) {
    std::memset(&record->font, 0, sizeof record->font);
    record->font.charSet = 1;
    record->font.weight = 400;
    record->font.pitchAndFamily = 0x31;
    record->pointSize = 100;
}

} // namespace

bool FontCouldHaveBeenChosen(const SettingsRecord& r) {
    return r.pointSize >= kSmallestPointSize && r.pointSize <= kLargestPointSize && r.font.escapement == 0 &&
           r.font.orientation == 0;
}

// Sums are made in 64 bits so that they cannot overflow before the comparison: windowX 2147483000
// with width 800 gives 2147483800, above INT32_MAX, and is refused. The maximized bit is masked
// first, or it would count as height.
bool StoredWindowHasSize(const SettingsRecord& r) {
    const int64_t height = r.windowHeight & ~kMaximizedBit;
    return r.windowWidth > 0 && height > 0 && int64_t{r.windowX} + r.windowWidth <= INT32_MAX &&
           int64_t{r.windowY} + height <= INT32_MAX;
}

// The zero width is the mark that no rectangle is stored; ReadSettings and LoadSettings test it
// before they check the rectangle.
void UseDefaultPlacement(SettingsRecord* record) {
    record->windowX = static_cast<int32_t>(kCwUseDefault);
    record->windowY = static_cast<int32_t>(kCwUseDefault);
    record->windowWidth = 0;
    record->windowHeight = 0;
}

// record is cleared first, so its old content does not matter. source may be null; then every
// value is a default.
void ReadSettings(const RegistryValueSource* source, const SettingsDefaults& defaults, int32_t dpiY,
                  SettingsRecord* record) {
    SettingsRecord& r = *record;
    std::memset(&r, 0, sizeof r);
    r.showStatusBar = 1;
    UseDefaultPlacement(&r);
    r.printMargins[0] = 750;
    r.printMargins[1] = 1000;
    r.printMargins[2] = 750;
    r.printMargins[3] = 1000;
    UseDefaultFont(&r);
    r.recoverySnapshots = 1;

    if (source) {
        const RegistryValueSource& s = *source;
        ReadByte(s, u"lfCharSet", &r.font.charSet);
        ReadByte(s, u"lfClipPrecision", &r.font.clipPrecision);
        ReadInt(s, u"lfEscapement", &r.font.escapement);
        ReadByte(s, u"lfItalic", &r.font.italic);
        ReadInt(s, u"lfOrientation", &r.font.orientation);
        ReadByte(s, u"lfOutPrecision", &r.font.outPrecision);
        ReadByte(s, u"lfPitchAndFamily", &r.font.pitchAndFamily);
        ReadByte(s, u"lfQuality", &r.font.quality);
        ReadByte(s, u"lfStrikeOut", &r.font.strikeOut);
        ReadByte(s, u"lfUnderline", &r.font.underline);
        ReadInt(s, u"lfWeight", &r.font.weight);
        ReadInt(s, u"iPointSize", &r.pointSize);
        ReadFlag(s, u"fWrap", &r.wordWrap);
        ReadFlag(s, u"fStatusBar", &r.showStatusBar);
        ReadInt(s, u"iMarginLeft", &r.printMargins[0]);
        ReadInt(s, u"iMarginTop", &r.printMargins[1]);
        ReadInt(s, u"iMarginRight", &r.printMargins[2]);
        ReadInt(s, u"iMarginBottom", &r.printMargins[3]);
        ReadInt(s, u"iWindowPosX", &r.windowX);
        ReadInt(s, u"iWindowPosY", &r.windowY);
        ReadInt(s, u"iWindowPosDX", &r.windowWidth);
        uint32_t height;
        if (ReadDword(s, u"iWindowPosDY", &height))
            r.windowHeight = height;
        ReadText(source, u"searchString", r.findText);
        ReadText(source, u"replaceString", r.replaceText);
        ReadFlag(s, u"fWrapAround", &r.wrapAround);
        ReadFlag(s, u"fRecovery", &r.recoverySnapshots);
    }

    // The whole font falls back, face included: the rest of it was stored with the size and turn it had.
    const bool fontChosen = FontCouldHaveBeenChosen(r);
    if (!fontChosen)
        UseDefaultFont(&r);
    // Only the point size is stored; the height is computed for dpiY after the fallback above, so
    // it matches whichever size won.
    r.font.height = PointSizeToHeight(r.pointSize, dpiY);
    // When the font was rejected, the stored face is not even read, which keeps it from being
    // paired with the default size.
    if (!fontChosen || !ReadText(source, u"lfFaceName", r.font.faceName))
        CopyBounded(r.font.faceName, 32, defaults.faceName);
    // A width of 0 says that no rectangle is stored: nothing to fall back from.
    if (r.windowWidth != 0 && !StoredWindowHasSize(r))
        UseDefaultPlacement(&r);
    if (!ReadText(source, u"szHeader", r.headerTemplate))
        CopyBounded(r.headerTemplate, 260, defaults.headerTemplate);
    if (!ReadText(source, u"szTrailer", r.footerTemplate))
        CopyBounded(r.footerTemplate, 260, defaults.footerTemplate);
}

void WriteSettings(RegistryValueSink& sink, const SettingsRecord& r, int32_t dpiY) {
    auto asDword = [](int32_t v) { return static_cast<uint32_t>(v); };
    sink.SetDword(u"lfCharSet", r.font.charSet);
    sink.SetDword(u"lfClipPrecision", r.font.clipPrecision);
    sink.SetDword(u"lfEscapement", asDword(r.font.escapement));
    WriteText(sink, u"lfFaceName", r.font.faceName);
    sink.SetDword(u"lfItalic", r.font.italic);
    sink.SetDword(u"lfOrientation", asDword(r.font.orientation));
    sink.SetDword(u"lfOutPrecision", r.font.outPrecision);
    sink.SetDword(u"lfPitchAndFamily", r.font.pitchAndFamily);
    sink.SetDword(u"lfQuality", r.font.quality);
    sink.SetDword(u"lfStrikeOut", r.font.strikeOut);
    sink.SetDword(u"lfUnderline", r.font.underline);
    sink.SetDword(u"lfWeight", asDword(r.font.weight));
    // Derived from the height with the dpiY it was made for; r.pointSize is not read here.
    sink.SetDword(u"iPointSize", HeightToPointSize(r.font.height, dpiY));
    sink.SetDword(u"fWrap", r.wordWrap ? 1 : 0);
    sink.SetDword(u"fStatusBar", r.showStatusBar ? 1 : 0);
    WriteText(sink, u"szHeader", r.headerTemplate);
    WriteText(sink, u"szTrailer", r.footerTemplate);
    sink.SetDword(u"iMarginLeft", asDword(r.printMargins[0]));
    sink.SetDword(u"iMarginTop", asDword(r.printMargins[1]));
    sink.SetDword(u"iMarginRight", asDword(r.printMargins[2]));
    sink.SetDword(u"iMarginBottom", asDword(r.printMargins[3]));
    sink.SetDword(u"iWindowPosX", asDword(r.windowX));
    sink.SetDword(u"iWindowPosY", asDword(r.windowY));
    sink.SetDword(u"iWindowPosDX", asDword(r.windowWidth));
    sink.SetDword(u"iWindowPosDY", r.windowHeight);
    WriteText(sink, u"searchString", r.findText);
    WriteText(sink, u"replaceString", r.replaceText);
    sink.SetDword(u"fWrapAround", r.wrapAround ? 1 : 0);
}

PlacementRecord PlacementFromSettings(const SettingsRecord& r) {
    PlacementRecord p{};
    p.showCmd = kShowDefault;
    uint32_t height = r.windowHeight;
    // With windowHeight 600 | kMaximizedBit and windowY 50, height becomes 600 and bottom 650, and
    // the window opens maximized while 50 to 650 stays its restored span.
    if (height & kMaximizedBit) {
        height &= ~kMaximizedBit;
        p.flags = kRestoreToMaximized;
        p.showCmd = kShowMaximized;
    }
    p.minX = r.windowX;
    p.minY = r.windowY;
    p.left = r.windowX;
    p.top = r.windowY;
    // Wrapping sums: stored numbers are the user's registry and may be anything.
    p.right = static_cast<int32_t>(static_cast<uint32_t>(r.windowX) + static_cast<uint32_t>(r.windowWidth));
    p.bottom = static_cast<int32_t>(static_cast<uint32_t>(r.windowY) + height);
    return p;
}

namespace {
// SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_FORCEMINIMIZE
constexpr uint32_t kHide = 0, kShowNormal = 1, kShowMinimized = 2, kMinimize = 6, kShowMinNoActive = 7,
                   kForceMinimize = 11;

bool HidesOrMinimizes(uint32_t show) {
    return show == kHide || show == kShowMinimized || show == kMinimize || show == kShowMinNoActive ||
           show == kForceMinimize;
}
} // namespace

// Order decides: a request to hide, minimize or maximize wins outright, then a stored maximized
// state, and only then the remaining request.
uint32_t StartupShowCommand(uint32_t storedShowCmd, uint32_t storedFlags, uint32_t requested) {
    if (HidesOrMinimizes(requested) || requested == kShowMaximized)
        return requested;
    if (storedShowCmd == kShowMaximized)
        return kShowMaximized;
    // A window last seen minimized or hidden must not start that way: it returns to the state it
    // would have been restored to.
    if (HidesOrMinimizes(storedShowCmd))
        return storedFlags & kRestoreToMaximized ? kShowMaximized : kShowNormal;
    return requested == kShowDefault ? storedShowCmd : requested;
}

void StorePlacement(const PlacementRecord& p, SettingsRecord* r) {
    r->windowX = p.left;
    r->windowY = p.top;
    // Unsigned subtraction wraps instead of overflowing and still gives the right width across
    // zero: left -8 and right 792 give 800.
    r->windowWidth = static_cast<int32_t>(static_cast<uint32_t>(p.right) - static_cast<uint32_t>(p.left));
    uint32_t height = static_cast<uint32_t>(p.bottom) - static_cast<uint32_t>(p.top);
    // A window maximized right now reports its show state, not the restore flag (which only tells how a
    // minimized window comes back): either means the window was maximized.
    if ((p.flags & kRestoreToMaximized) || p.showCmd == kShowMaximized)
        height |= kMaximizedBit;
    r->windowHeight = height;
}
