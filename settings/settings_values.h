#pragma once
// The stored settings and the rules for their registry values, apart from the registry itself: which types
// and sizes are accepted, the byte fields' range and the maximized bit.
#include <cstdint>

#include "shell/size_arithmetic.h"

inline constexpr uint32_t kRegSz = 1;    // REG_SZ
inline constexpr uint32_t kRegDword = 4; // REG_DWORD
inline constexpr char16_t kSettingsKeyPath[] = u"Software\\Ambervane\\Inkwarden";
inline constexpr uint32_t kCwUseDefault = 0x80000000u; // CW_USEDEFAULT
inline constexpr uint32_t kMaximizedBit = 0x80000000u; // bit 31 of "iWindowPosDY"
inline constexpr uint32_t kRestoreToMaximized = 2;     // WPF_RESTORETOMAXIMIZED
inline constexpr uint32_t kShowDefault = 10;           // SW_SHOWDEFAULT
inline constexpr uint32_t kShowMaximized = 3;          // SW_SHOWMAXIMIZED
inline constexpr uint32_t kLargestValueBytes = 1024;   // "searchString" and "replaceString"

// Where values are read from: RegQueryValueExW's contract. On entry *size is the capacity of data; true on
// success with *type and *size (the bytes stored) set; false when the value is missing or does not fit.
struct RegistryValueSource {
    virtual ~RegistryValueSource() = default;
    virtual bool Query(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const = 0;
};

// Where values are written; a failing write is not reported (one failure must not stop the others).
struct RegistryValueSink {
    virtual ~RegistryValueSink() = default;
    virtual void SetDword(const char16_t* name, uint32_t value) = 0;
    // REG_SZ data: the units without a terminating NUL (0 bytes for an empty string).
    virtual void SetString(const char16_t* name, const char16_t* text, uint32_t units) = 0;
};

// Queries into a cleared scratch buffer of size bytes (at most kLargestValueBytes); on success with the
// expected type copies exactly the bytes returned into destination, leaving the rest of it as it was.
// bytesRead, when given, receives that count.
bool ReadRegistryValue(const RegistryValueSource& source, const char16_t* name, uint32_t expectedType,
                       void* destination, uint32_t size, uint32_t* bytesRead = nullptr);

// LOGFONTW's fields in LOGFONTW's order, so the window side copies them across one by one.
struct FontSettings {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char16_t faceName[32];
};

struct SettingsRecord {
    FontSettings font;
    int32_t pointSize; // tenths of a point, as stored
    int32_t wordWrap;
    int32_t showStatusBar;
    int32_t printMargins[4]; // left, top, right, bottom
    int32_t windowX;
    int32_t windowY;
    int32_t windowWidth;   // 0: no position stored
    uint32_t windowHeight; // bits 0 to 30; bit 31 set: the window was maximized
    char16_t headerTemplate[260];
    char16_t footerTemplate[260];
    char16_t findText[512];
    char16_t replaceText[512];
    int32_t wrapAround;        // "fWrapAround": Find Next and Replace go on from the other end
    int32_t recoverySnapshots; // "fRecovery"
};

// The texts that come from the string table (IDS_DEFAULT_FONT_FACE, IDS_DEFAULT_HEADER and IDS_DEFAULT_FOOTER in the user's language).
struct SettingsDefaults {
    const char16_t* faceName;
    const char16_t* headerTemplate;
    const char16_t* footerTemplate;
};

// WINDOWPLACEMENT's fields that the setting carries.
struct PlacementRecord {
    uint32_t flags;
    uint32_t showCmd;
    int32_t minX;
    int32_t minY;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Whether the Font dialog could have chosen the stored font: a point size in its range (kSmallestPointSize
// to kLargestPointSize, shell/size_arithmetic.h), and neither an escapement nor an orientation (the dialog
// never sets them). Any other font comes from a hand-edited or damaged key and could make the text
// unreadable (20,000 points, or turned on its side).
bool FontCouldHaveBeenChosen(const SettingsRecord& record);
// Whether the stored window rectangle has a size: a width and a height above 0 whose right and bottom edges
// are still coordinates. (No width stored, 0, is no rectangle at all.)
bool StoredWindowHasSize(const SettingsRecord& record);
// The default placement in place of the stored one: the position and size that the system chooses.
void UseDefaultPlacement(SettingsRecord* record);

// The defaults, then every value of source that passes its rules; source null: the key could not be opened.
// A font the Font dialog could not have chosen falls back to the default font, and a stored window
// rectangle without a size to the default placement (the window side also drops one that is on no monitor).
// "fRecovery" (default 1) is read as well; the program never writes it, so it stays whatever the user or
// an administrator set.
void ReadSettings(const RegistryValueSource* source, const SettingsDefaults& defaults, int32_t dpiY,
                  SettingsRecord* record);
// All 28 values, in the order in which they are written.
void WriteSettings(RegistryValueSink& sink, const SettingsRecord& record, int32_t dpiY);

PlacementRecord PlacementFromSettings(const SettingsRecord& record);
void StorePlacement(const PlacementRecord& placement, SettingsRecord* record);

// The show state that start-up applies with the stored placement, for the show command the program was
// started with: a request to minimize, maximize or hide the window holds; any other (SW_SHOWNORMAL from the
// shell or New Window, SW_SHOWDEFAULT, SW_RESTORE...) shows the window as it was stored, maximized or normal.
// A stored state that would not show the window (hidden, minimized) shows it normal, or maximized when it
// was to be restored so.
uint32_t StartupShowCommand(uint32_t storedShowCmd, uint32_t storedFlags, uint32_t requested);
