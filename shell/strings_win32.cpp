#include "shell/strings_win32.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "shell/editor_state_win32.h"

int LoadResourceString(UINT id, wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = L'\0';
    int length = LoadStringW(g_state.instance, id, buffer, capacity);
    if (length < 0)
        length = 0;
    buffer[length < capacity ? length : capacity - 1] = L'\0';
    return length < capacity ? length : capacity - 1;
}

int FormatBoundedV(wchar_t* buffer, int capacity, const wchar_t* format, va_list arguments) {
    if (!buffer || capacity <= 0)
        return 0;
    // The runtime's _vsnwprintf takes %s as a wide string in a wide format (unlike C99 vswprintf under
    // MinGW's ANSI stdio); it leaves the buffer unterminated when the text fills it, so terminate here.
    int written = _vsnwprintf(buffer, static_cast<size_t>(capacity - 1), format, arguments);
    if (written < 0 || written > capacity - 1)
        written = capacity - 1;
    buffer[written] = L'\0';
    return static_cast<int>(wcslen(buffer));
}

int FormatBounded(wchar_t* buffer, int capacity, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = FormatBoundedV(buffer, capacity, format, arguments);
    va_end(arguments);
    return written;
}

int CopyBounded(wchar_t* buffer, int capacity, const wchar_t* source) {
    if (!buffer || capacity <= 0)
        return 0;
    int length = 0;
    if (source) {
        while (length < capacity - 1 && source[length]) {
            buffer[length] = source[length];
            ++length;
        }
    }
    buffer[length] = L'\0';
    return length;
}
