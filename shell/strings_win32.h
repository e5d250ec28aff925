#pragma once
// Loading string resources and formatting into fixed buffers. Every fixed buffer of the program is filled
// through these two, so text that does not fit is always cut at capacity - 1 units and terminated.
#include <windows.h>

// The program's wide text is the core's UTF-16: the same units seen through the other type.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
inline const char16_t* Units(const wchar_t* text) {
    return reinterpret_cast<const char16_t*>(text);
}

// Loads string resource `id` of g_state.instance into buffer (capacity units, NUL included). Returns the
// number of units copied; on failure (no such string) the buffer holds the empty string and 0 is returned.
int LoadResourceString(UINT id, wchar_t* buffer, int capacity);

// Formats like the runtime's wide printf (%s takes a wide string, %d a signed and %u an unsigned 32-bit
// integer) into buffer, cutting at capacity - 1 units. Returns the length written.
int FormatBounded(wchar_t* buffer, int capacity, const wchar_t* format, ...);
int FormatBoundedV(wchar_t* buffer, int capacity, const wchar_t* format, va_list arguments);

// Copies source into buffer, cutting at capacity - 1 units. Returns the length written.
int CopyBounded(wchar_t* buffer, int capacity, const wchar_t* source);
