#pragma once
// The settings' registry values on a real key (HKEY_CURRENT_USER\Software\Ambervane\Inkwarden).
#include <windows.h>

#include "settings/settings_store.h"
#include "settings/settings_values.h"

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

// Owns an open registry key; closes it once.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegistryKey& operator=(RegistryKey&& other) noexcept {
        if (this != &other) {
            Close();
            key_ = other.key_;
            other.key_ = nullptr;
        }
        return *this;
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() { Close(); }
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    void Close() {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY key_ = nullptr;
};

// The settings key opened for reading (RegOpenKeyW), or an empty key when it cannot be opened.
RegistryKey OpenSettingsKeyForReading();
// The settings key created or opened for writing, or an empty key.
RegistryKey CreateSettingsKeyForWriting();
