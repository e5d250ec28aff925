#include "shell/shell_rules.h"

#include "shell/size_arithmetic.h"

StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi) {
    // The two right-hand parts are 120 pixels wide at 96 dpi; the first takes the rest, but never less.
    const int32_t part = ScaleForDpi(120, dpi);
    const int32_t first = width - 2 * part > part ? width - 2 * part : part;
    const int32_t second = width - part > 2 * part ? width - part : 2 * part;
    return {{first, second, -1}};
}
