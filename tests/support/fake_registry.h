/*
 * Keeps registry values in a map shared by the reading and writing sides, so what SetDword or
 * SetString stores through Put is what a later Query returns. Tests seed values with the same Put
 * helpers and read results back with Dword and String.
 */
#pragma once
// An in-memory registry key with RegQueryValueExW's answers, recording the writes in order.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "settings/settings_values.h"

struct FakeRegistryValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct FakeRegistry final : RegistryValueSource, RegistryValueSink {
    std::map<std::u16string, FakeRegistryValue> values;
    std::vector<std::u16string> writeOrder;

    bool Query(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const override {
        auto found = values.find(name);
        if (found == values.end())
            return false; // ERROR_FILE_NOT_FOUND
        // Both failures leave type and size as the caller set them; data of exactly *size bytes
        // still fits.
        if (found->second.data.size() > *size)
            return false; // ERROR_MORE_DATA
        *type = found->second.type;
        *size = static_cast<uint32_t>(found->second.data.size());
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (!found->second.data.empty())
            std::memcpy(data, found->second.data.data(), found->second.data.size());
        return true;
    }
    void SetDword(const char16_t* name, uint32_t value) override { Put(name, kRegDword, &value, sizeof value); }
    void SetString(const char16_t* name, const char16_t* text, uint32_t units) override {
        Put(name, kRegSz, text, units * sizeof(char16_t));
    }

    void Put(const char16_t* name, uint32_t type, const void* bytes, size_t count) {
        // Values seeded by PutDword and PutString are logged too, and a name written twice appears
        // twice while the map keeps the last value.
        writeOrder.push_back(name);
        auto* first = static_cast<const uint8_t*>(bytes);
        values[name] = FakeRegistryValue{type, std::vector<uint8_t>(first, first + count)};
    }
    void PutDword(const char16_t* name, uint32_t value) { Put(name, kRegDword, &value, sizeof value); }
    // Units of text, with or without the NUL after them.
    void PutString(const char16_t* name, const std::u16string& text, bool withNul) {
        Put(name, kRegSz, text.c_str(), (text.size() + (withNul ? 1 : 0)) * sizeof(char16_t));
    }
    uint32_t Dword(const char16_t* name) const {
        uint32_t v = 0;
        auto& d = values.at(name).data;
        std::memcpy(&v, d.data(), d.size() < 4 ? d.size() : 4);
        return v;
    }
    // A stored NUL stays in the result: two letters put with their NUL take 6 bytes and come back
    // as 3 units.
    std::u16string String(const char16_t* name) const {
        auto& d = values.at(name).data;
        return std::u16string(reinterpret_cast<const char16_t*>(d.data()), d.size() / 2);
    }
};
