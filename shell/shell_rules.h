#pragma once
// The shell's decisions that need no window: the window code gathers what they read and only calls them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The status bar's parts, numbered from the left: the caret position, the zoom, the line ending, the encoding.
enum StatusPart : int {
    kStatusPartPosition,
    kStatusPartZoom,
    kStatusPartLineEnding,
    kStatusPartEncoding,
    kStatusPartCount
};

// What the parts' texts take in the status bar's font at its DPI, in pixels: the widest text each part shows
// (for the position, a sample of a long document's), and the size grip at the right end (0 without one).
struct StatusBarTextWidths {
    int32_t parts[kStatusPartCount];
    int32_t grip;
};

// The part edges of a status bar whose client area is width pixels wide, at dpi. Every part is as wide as its
// width at 96 dpi scaled (120 pixels, 60 for the zoom), or as its widest text with the part's edges and margin,
// whichever is wider; the last part makes room for the size grip too. The parts on the right keep their widths and the
// position takes the rest; a window too narrow for all of them keeps each at its width from the left.
struct StatusBarEdges {
    int32_t edges[kStatusPartCount];
};
StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi, const StatusBarTextWidths& texts);
// The width a part needs at dpi for text pixels of text (without the grip): the text and the room the status
// bar keeps around it (its edges, the gap between parts and the text's margin).
int32_t StatusPartWidthForText(int32_t text, int32_t dpi);

// The zoom of the edit font, in percent: steps of 10 from 10 to 500, every start at 100.
inline constexpr int32_t kDefaultZoom = 100;
inline constexpr int32_t kZoomStep = 10;
inline constexpr int32_t kMinimumZoom = 10;
inline constexpr int32_t kMaximumZoom = 500;
// The zoom `steps` steps in (positive) or out (negative) from zoom, held within the limits.
int32_t StepZoom(int32_t zoom, int32_t steps);
// The mouse wheel turned into zoom steps: one per notch (WHEEL_DELTA, 120), the smaller deltas of a
// high-resolution wheel added up across messages; a turn the other way starts the count afresh.
inline constexpr int32_t kWheelDelta = 120;
struct WheelZoom {
    int32_t pending = 0; // the part of a notch turned so far, less than one notch either way
};
int32_t TakeWheelZoomSteps(WheelZoom& wheel, int32_t delta);

// Where Go To puts the caret: the start of 1-based line `line` of a text of lineCount lines and textLength
// units, given lineIndex, the first position of a 0-based line (negative for a line it does not know). Line 0
// and line 1 go to the start; a line past the last goes to the end.
using LineIndexFunction = int64_t (*)(void* context, uint32_t line);
int32_t GoToTargetPosition(uint32_t line, uint32_t lineCount, int32_t textLength, LineIndexFunction lineIndex,
                           void* context);

// A GUID as Generate GUID inserts it: in braces, upper-case hexadecimal digits in groups of 8-4-4-4-12, the
// first three groups the numbers data1 to data3 and the last two the bytes of data4 in their order.
struct GuidFields {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
std::u16string GuidText(const GuidFields& guid);

// The README that Open README opens: next to the program, else one folder up, else two folders up (that one
// is not looked for). programPath is the program's full path, name the README's file name, exists tells
// whether a file is there. A candidate of capacity units or more is skipped rather than cut, since a cut path
// names some other file; the result is empty when none is left.
using FileExistsFunction = bool (*)(void* context, const std::u16string& path);
std::u16string ReadmePathFor(std::u16string_view programPath, std::u16string_view name, size_t capacity,
                             FileExistsFunction exists, void* context);

// The main window's caption: "*" while the document has unsaved changes, its file title (untitled when it has
// none), " - " and the program's name.
std::u16string DocumentCaption(bool modified, std::u16string_view fileTitle, std::u16string_view untitled,
                               std::u16string_view program);
