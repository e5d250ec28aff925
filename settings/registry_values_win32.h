#pragma once
// The settings' registry values on a real key (HKEY_CURRENT_USER\Software\Ambervane\Inkwarden).
#include <windows.h>

#include "settings/settings_store_win32.h"
#include "settings/settings_values.h"
#include "shell/handles_win32.h"

struct RegistryKeySource final : RegistryValueSource {
    HKEY key;
    explicit RegistryKeySource(HKEY k) : key(k) {}
    bool Query(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const override;
};

struct RegistryKeySink final : RegistryValueSink {
    HKEY key;
    explicit RegistryKeySink(HKEY k) : key(k) {}
    void SetDword(const char16_t* name, uint32_t value) override;
    void SetString(const char16_t* name, const char16_t* text, uint32_t units) override;
};

// The settings key opened for reading (RegOpenKeyW), or an empty key when it cannot be opened.
RegistryKey OpenSettingsKeyForReading();
// The settings key created or opened for writing, or an empty key.
RegistryKey CreateSettingsKeyForWriting();
