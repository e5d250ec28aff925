/*
 * Connects the settings reader and writer to a real registry key through a source and a sink that
 * borrow its HKEY, so the RegistryKey returned by the open functions here must outlive them.
 */
#include "settings/registry_values_win32.h"

#include "shell/strings_win32.h"

// On entry *size is the capacity of data in bytes, on success the bytes the value takes; a failed
// query leaves *type and *size untouched.
bool RegistryKeySource::Query(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const {
    DWORD valueType = 0;
    DWORD bytes = *size;
    if (RegQueryValueExW(key, Wide(name), nullptr, &valueType, static_cast<BYTE*>(data), &bytes) != ERROR_SUCCESS)
        return false;
    *type = valueType;
    *size = bytes;
    return true;
}

void RegistryKeySink::SetDword(const char16_t* name, uint32_t value) {
    DWORD data = value;
    RegSetValueExW(key, Wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

void RegistryKeySink::SetString(const char16_t* name, const char16_t* text, uint32_t units) {
    RegSetValueExW(key, Wide(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text), units * sizeof(char16_t));
}

RegistryKey OpenSettingsKeyForReading() {
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, Wide(kSettingsKeyPath), &key) != ERROR_SUCCESS)
        return RegistryKey();
    return RegistryKey(key);
}

RegistryKey CreateSettingsKeyForWriting() {
    HKEY key = nullptr;
    // KEY_SET_VALUE is all the writer needs; values cannot be read back through this handle.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kSettingsKeyPath), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return RegistryKey();
    return RegistryKey(key);
}

bool ReadRegistryValue(HKEY key, const wchar_t* name, DWORD expectedType, void* destination, DWORD size) {
    RegistryKeySource source(key);
    return ReadRegistryValue(source, reinterpret_cast<const char16_t*>(name), expectedType, destination, size);
}
