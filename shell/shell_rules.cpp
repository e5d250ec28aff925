/*
 * Works out status bar edges, zoom steps, caret targets and display strings from the values passed
 * in, without touching a window. Nothing is kept between calls here: the wheel's remainder lives
 * in the caller's WheelZoom. Line positions and file checks come through callbacks, which get the
 * caller's context back unchanged.
 */
#include "shell/shell_rules.h"

#include "shell/size_arithmetic.h"

namespace {
// The parts' widths at 96 dpi, from the left.
constexpr int32_t kStatusPartWidthsAt96[kStatusPartCount] = {120, 60, 120, 120};
// Around a part's text: the gap between two parts, the part's sunken edge on both sides and the text's margin
// (2, 2 and 3 pixels at 96 dpi), and a few pixels to spare for a font that draws wider than it measures.
constexpr int32_t kStatusTextRoomAt96 = 10;
} // namespace

// A part without a measured text needs 0, which leaves it at its scaled least width. At 144 dpi
// the room is 15 pixels, so a text of 130 needs 145.
int32_t StatusPartWidthForText(int32_t text, int32_t dpi) {
    return text > 0 ? text + ScaleForDpi(kStatusTextRoomAt96, dpi) : 0;
}

StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi, const StatusBarTextWidths& texts) {
    int32_t widths[kStatusPartCount];
    for (int part = 0; part < kStatusPartCount; ++part) {
        int32_t need = StatusPartWidthForText(texts.parts[part], dpi);
        // The grip covers the right end of the last part only, and counts only when that part's
        // text was measured.
        if (part == kStatusPartCount - 1 && need > 0)
            need += texts.grip > 0 ? texts.grip : 0;
        const int32_t least = ScaleForDpi(kStatusPartWidthsAt96[part], dpi);
        widths[part] = need > least ? need : least;
    }
    // Edge k: where the parts after it, at their widths, leave it; never left of the parts up to it.
    StatusBarEdges result{};
    // With no measured texts at 96 dpi, a width of 800 gives the edges 500, 560, 680; a width of
    // 300 gives 120, 180, 300, where the sums from the left win. The sums are 64-bit so that
    // adding wide parts cannot overflow before the clamp to INT32_MAX.
    int64_t fromLeft = 0;
    for (int part = 0; part + 1 < kStatusPartCount; ++part) {
        fromLeft += widths[part];
        int64_t fromRight = width;
        for (int after = part + 1; after < kStatusPartCount; ++after)
            fromRight -= widths[after];
        const int64_t edge = fromRight > fromLeft ? fromRight : fromLeft;
        result.edges[part] = static_cast<int32_t>(edge < INT32_MAX ? edge : INT32_MAX);
    }
    // For SB_SETPARTS, -1 extends the last part to the right end of the bar.
    result.edges[kStatusPartCount - 1] = -1;
    return result;
}

int32_t StepZoom(int32_t zoom, int32_t steps) {
    // Computed in 64 bits so that a huge step count reaches the clamp instead of overflowing. A
    // zoom off the grid keeps its offset, 105 going to 115, until a limit stops it.
    const int64_t next = static_cast<int64_t>(zoom) + static_cast<int64_t>(steps) * kZoomStep;
    return static_cast<int32_t>(next < kMinimumZoom ? kMinimumZoom : next > kMaximumZoom ? kMaximumZoom : next);
}

int32_t TakeWheelZoomSteps(WheelZoom& wheel, int32_t delta) {
    // Three deltas of 50 return 0, 0 and 1 and leave 30 pending. A following -120 drops that 30
    // first and so returns a whole step of -1, not 0.
    if ((delta > 0 && wheel.pending < 0) || (delta < 0 && wheel.pending > 0))
        wheel.pending = 0;
    const int64_t turned = static_cast<int64_t>(wheel.pending) + delta;
    const int64_t steps = turned / kWheelDelta; // toward zero: a part of a notch waits for the rest
    wheel.pending = static_cast<int32_t>(turned - steps * kWheelDelta);
    return static_cast<int32_t>(steps);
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
// Writes exactly the given number of digits, highest first, with leading zeros: 0x1F in 4 digits
// gives 001F. Bits above those digits are dropped.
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
        // The hyphen after the second byte splits data4 into the groups of 4 and 12 digits.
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
    // A program path without a backslash is taken whole as the folder.
    const std::u16string_view folder = slash == std::u16string_view::npos ? programPath : programPath.substr(0, slash);
    constexpr std::u16string_view kMiddles[] = {u"\\", u"\\..\\", u"\\..\\..\\"};
    for (const std::u16string_view middle : kMiddles) {
        // Reaching capacity already counts as too long, which leaves room for a terminator in a
        // buffer of that size.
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
    // Unsaved changes, an empty fileTitle, "Untitled" and the program name "Editor" give
    // "*Untitled - Editor".
    std::u16string caption = modified ? u"*" : u"";
    caption.append(fileTitle.empty() ? untitled : fileTitle);
    caption.append(u" - ");
    caption.append(program);
    return caption;
}
