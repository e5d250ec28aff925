/*
 * Computes positions, paths and texts from its arguments alone and keeps no state between calls.
 * What depends on the outside, the start of a line or the existence of a file, is asked through a
 * function pointer, with the caller's context handed through unchanged. The functions do not
 * depend on one another and can be called in any order.
 */
#include "shell/shell_rules.h"

#include "shell/size_arithmetic.h"

StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi) {
    // The two right-hand parts are 120 pixels wide at 96 dpi; the first takes the rest, but never less.
    const int32_t part = ScaleForDpi(120, dpi);
    // At 96 dpi a width of 600 gives 360, 480 and -1. A width of 300 would leave 60 for the first
    // part, so the minimums apply: 120 and 240.
    const int32_t first = width - 2 * part > part ? width - 2 * part : part;
    const int32_t second = width - part > 2 * part ? width - part : 2 * part;
    return {{first, second, -1}};
}

int32_t GoToTargetPosition(uint32_t line, uint32_t lineCount, int32_t textLength, LineIndexFunction lineIndex,
                           void* context) {
    const uint32_t n = line - 1;
    if (line == 0 || n == 0)
        return 0;
    if (n < lineCount) {
        const int64_t position = lineIndex(context, n);
        return position < 0 ? 0 : static_cast<int32_t>(position);
    }
    return textLength < 0 ? 0 : textLength;
}

namespace {
// Writes exactly this many digits, the highest first, with leading zeros: 0x1A in 4 digits starts
// at shift 12 and gives "001A".
void AppendHex(std::u16string& text, uint64_t value, int digits) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xF];
}
} // namespace

std::u16string GuidText(const GuidFields& guid) {
    std::u16string text = u"{";
    AppendHex(text, guid.data1, 8);
    text += u'-';
    AppendHex(text, guid.data2, 4);
    text += u'-';
    AppendHex(text, guid.data3, 4);
    text += u'-';
    for (int i = 0; i < 8; ++i) {
        // The dash before the third byte splits the eight bytes into the groups of 4 and 12
        // digits.
        if (i == 2)
            text += u'-';
        AppendHex(text, guid.data4[i], 2);
    }
    text += u'}';
    return text;
}

std::u16string ReadmePathFor(std::u16string_view programPath, std::u16string_view name, size_t capacity,
                             FileExistsFunction exists, void* context) {
    const size_t slash = programPath.rfind(u'\\');
    // The folder loses its trailing backslash because each middle part begins with one. A path
    // without a backslash is taken as the folder itself.
    const std::u16string_view folder = slash == std::u16string_view::npos ? programPath : programPath.substr(0, slash);
    constexpr std::u16string_view kMiddles[] = {u"\\", u"\\..\\", u"\\..\\..\\"};
    for (const std::u16string_view middle : kMiddles) {
        // The sizes leave out the terminating NUL, so a length equal to capacity is already too
        // long.
        if (folder.size() + middle.size() + name.size() >= capacity)
            continue;
        std::u16string path;
        path.reserve(folder.size() + middle.size() + name.size());
        path.append(folder).append(middle).append(name);
        if (middle == kMiddles[2] || exists(context, path))
            return path;
    }
    return {};
}

std::u16string DocumentCaption(bool modified, std::u16string_view fileTitle, std::u16string_view untitled,
                               std::u16string_view program) {
    std::u16string caption = modified ? u"*" : u"";
    caption.append(fileTitle.empty() ? untitled : fileTitle);
    caption.append(u" - ");
    caption.append(program);
    return caption;
}
