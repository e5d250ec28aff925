#pragma once
// The shell's decisions that need no window: the window code gathers what they read and only calls them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The three part edges of a status bar whose client area is width pixels wide, at dpi: the 96-dpi rule
// "the larger of w - 240 and 120, the larger of w - 120 and 240, the right end (-1)" with its sizes scaled.
struct StatusBarEdges {
    int32_t edges[3];
};
StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi);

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
