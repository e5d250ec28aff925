/*
 * Passes the Win32 file commands' calls on to the portable overloads of the same names, adding the
 * platform's text services and file access; wide characters are reinterpreted as char16_t in
 * place, both being 16 bits wide on Windows.
 */
#include "document/text_file_win32.h"

#include "document/text_decoding.h"
#include "document/text_encoding.h"

HLOCAL ReadTextFile(HANDLE file, int* encoding, int* lineEnding) {
    return static_cast<HLOCAL>(ReadTextFile(PlatformTextServices(), PlatformFileAccess(), file, encoding, lineEnding));
}

bool EncodingHoldsText(const wchar_t* text, uint32_t length, int encoding) {
    return EncodingHoldsText(PlatformTextServices(), reinterpret_cast<const char16_t*>(text), length, encoding);
}

bool WriteTextFile(HANDLE file, const wchar_t* text, uint32_t length, int encoding, int lineEnding) {
    return WriteTextFile(PlatformTextServices(), PlatformFileAccess(), file, reinterpret_cast<const char16_t*>(text),
                         length, encoding, lineEnding);
}
