// The settings' value rules against the real registry: values are stored with RegSetValueExW in a scratch
// key of this test's own, read through the program's reader, written through its writer and read back with
// RegQueryValueExW.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <cstdlib>
#include <string>

#include "document/utf_convert.h"
#include "settings/registry_values_win32.h"
#include "shell/size_arithmetic.h"

namespace {

// Face name, header and footer for values that are absent or refused; the numeric defaults, such
// as 400 for the weight, are not passed in here.
const SettingsDefaults kDefaults{u"Lucida Console", u"&f", u"Page &p"};

// Each test starts with an empty key open in key_. The Put helpers and the Query helpers call the
// system directly, so a mistake shared by the program's reader and writer cannot cancel itself
// out.
class RegistryValuesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time out of each other's key.
        path_ = L"Software\\Ambervane\\InkwardenTest-" + std::to_wstring(GetCurrentProcessId());
        // Process ids are reused, so values left by a run that never reached TearDown are cleared
        // first. The result is ignored because the key normally does not exist yet.
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        key_ = RegistryKey(key);
    }
    void TearDown() override {
        // key_ lets go of the key before the tree is deleted by its path.
        key_ = RegistryKey();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    void PutDword(const wchar_t* name, DWORD v) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    }
    // Stores exactly the bytes given. Wine's RegSetValueExW adds a NUL to REG_SZ data that lacks one, so the
    // data are set one layer below it, as another program (or Windows itself) may have stored them.
    void PutRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        using SetValue = LONG(WINAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, const void*, ULONG);
        // Going through void* avoids compiler warnings about a cast between unrelated function
        // types.
        auto set = reinterpret_cast<SetValue>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
        ASSERT_NE(set, nullptr);
        UNICODE_STRING valueName;
        valueName.Buffer = const_cast<wchar_t*>(name);
        // UNICODE_STRING lengths count bytes and leave out the NUL, hence the factor 2.
        valueName.Length = static_cast<USHORT>(wcslen(name) * 2);
        valueName.MaximumLength = valueName.Length;
        ASSERT_EQ(set(key_.get(), &valueName, 0, type, data, bytes), 0);
    }
    void PutString(const wchar_t* name, const std::wstring& text, bool withNul) {
        // L"abc" is stored as 6 bytes without its NUL and as 8 with it; c_str() guarantees that
        // the extra unit can be read.
        PutRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * 2));
    }
    // What the registry itself holds: type and data.
    bool Query(const wchar_t* name, DWORD* type, std::string* data) {
        DWORD size = 0;
        // The first call passes no buffer and only learns the size; the second fetches the data
        // into a string of that size.
        if (RegQueryValueExW(key_.get(), name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data->assign(size, '\0');
        return RegQueryValueExW(key_.get(), name, nullptr, type, reinterpret_cast<BYTE*>(data->data()), &size) ==
               ERROR_SUCCESS;
    }
    DWORD QueryDword(const wchar_t* name) {
        DWORD type = 0;
        std::string data;
        // EXPECT is used because ASSERT cannot leave a function that returns a value. A missing
        // value is therefore reported and comes back as 0.
        EXPECT_TRUE(Query(name, &type, &data)) << "value missing";
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(data.size(), 4u);
        DWORD v = 0;
        // Bounded by what was returned, so short data is not read past its end.
        memcpy(&v, data.data(), data.size() < 4 ? data.size() : 4);
        return v;
    }

    std::wstring path_;
    RegistryKey key_;
};

TEST_F(RegistryValuesTest, WrongTypesSizesAndBytesFallBackWhileTheRestLoad) {
    PutDword(L"lfItalic", 256);
    // 33 characters are 66 bytes, more than the 64 of the field, so the value is refused whole.
    // The 512 characters below are exactly 1024 bytes: they fit, and only the last one gives way
    // to the NUL.
    PutString(L"lfFaceName", std::wstring(33, L'f'), false);
    PutString(L"searchString", std::wstring(512, L's'), false);
    PutString(L"replaceString", L"r\u00e9", true);
    PutDword(L"fWrap", 5);
    PutString(L"iPointSize", L"120", true);
    PutDword(L"lfWeight", 700);
    PutDword(L"iMarginTop", 1500);
    PutString(L"szTrailer", std::wstring(260, L't'), false);

    RegistryKeySource source(key_.get());
    SettingsRecord r;
    ReadSettings(&source, kDefaults, 96, &r);
    EXPECT_EQ(r.font.italic, 0) << "lfItalic 256";
    EXPECT_EQ(Utf16ToUtf8(r.font.faceName), "Lucida Console") << "33-character face name";
    EXPECT_EQ(std::u16string(r.findText), std::u16string(511, u's')) << "512 characters cut to 511";
    EXPECT_EQ(std::u16string(r.replaceText), u"r\u00e9");
    EXPECT_EQ(r.wordWrap, 1);
    EXPECT_EQ(r.pointSize, 100) << "iPointSize stored as a string";
    // The size is in tenths of a point: 100 * 96 / 720 is 13.3, rounded to 13 and stored negative.
    EXPECT_EQ(r.font.height, -13);
    EXPECT_EQ(r.font.weight, 700);
    EXPECT_EQ(r.printMargins[1], 1500);
    EXPECT_EQ(std::u16string(r.footerTemplate), std::u16string(259, u't'));

    // The sink writes over the same key, so the refused values are replaced too: lfItalic 256
    // becomes 0, and iPointSize changes from a string to a REG_DWORD.
    RegistryKeySink sink(key_.get());
    WriteSettings(sink, r, 96);
    EXPECT_EQ(QueryDword(L"fWrap"), 1u) << "5 is saved back as 1";
    EXPECT_EQ(QueryDword(L"iPointSize"), 100u);
    EXPECT_EQ(QueryDword(L"lfItalic"), 0u);
    EXPECT_EQ(QueryDword(L"lfWeight"), 700u);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(Query(L"searchString", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Written without a NUL; Wine's registry adds one on its own, Windows keeps the bytes as given.
    EXPECT_TRUE(data.size() == 511u * 2 || (data.size() == 512u * 2 && data.substr(1022) == std::string(2, '\0')))
        << data.size();
    EXPECT_EQ(std::string(data.c_str(), 1), "s");
    ASSERT_TRUE(Query(L"lfFaceName", &type, &data));
    // The explicit length is needed because the literal contains NULs. 14 characters make 28
    // bytes; a NUL added by the registry would make 30.
    EXPECT_EQ(data.substr(0, 28), std::string("L\0u\0c\0i\0d\0a\0 \0C\0o\0n\0s\0o\0l\0e\0", 28));
    EXPECT_LE(data.size(), 30u);
}

TEST_F(RegistryValuesTest, AFirstSaveWritesAll28Values) {
    SettingsRecord r;
    ReadSettings(nullptr, kDefaults, 96, &r);
    RegistryKeySink sink(key_.get());
    WriteSettings(sink, r, 96);
    DWORD count = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 28u);
    EXPECT_EQ(QueryDword(L"fWrapAround"), 0u);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(Query(L"searchString", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data.size(), 0u) << "an empty string is 0 bytes";
    EXPECT_EQ(QueryDword(L"iWindowPosX"), 0x80000000u);
    EXPECT_EQ(QueryDword(L"iMarginLeft"), 750u);
}

TEST_F(RegistryValuesTest, AShortRegDwordIsNotTaken) {
    // REG_DWORD data of 2 bytes, 0x0005: the registry keeps what it is given.
    BYTE two[2] = {0x05, 0x00};
    // PutDword always stores 4 bytes, so the short value has to go in raw. Taken without a size
    // check, it would give a weight of 5 instead of 400.
    PutRaw(L"lfWeight", REG_DWORD, two, 2);
    RegistryKeySource source(key_.get());
    SettingsRecord r;
    ReadSettings(&source, kDefaults, 96, &r);
    EXPECT_EQ(r.font.weight, 400);
}

TEST_F(RegistryValuesTest, ReadRegistryValueOnTheKeyFollowsTheSameRules) {
    PutString(L"s", L"abc", false);
    PutDword(L"d", 0x12345678);
    wchar_t text[8];
    // The filler shows where copying stopped: the fourth character must still be z, not a NUL.
    wmemset(text, L'z', 8);
    EXPECT_TRUE(ReadRegistryValue(key_.get(), L"s", REG_SZ, text, sizeof text));
    EXPECT_EQ(std::wstring(text, 4), L"abcz") << "only the 6 bytes returned are copied";
    // The size argument counts bytes, so 4 means room for two characters.
    EXPECT_FALSE(ReadRegistryValue(key_.get(), L"s", REG_SZ, text, 4)) << "6 bytes do not fit in 4";
    EXPECT_FALSE(ReadRegistryValue(key_.get(), L"d", REG_SZ, text, sizeof text)) << "wrong type";
    EXPECT_FALSE(ReadRegistryValue(key_.get(), L"none", REG_SZ, text, sizeof text));
    DWORD v = 0;
    EXPECT_TRUE(ReadRegistryValue(key_.get(), L"d", REG_DWORD, &v, sizeof v));
    EXPECT_EQ(v, 0x12345678u);
}

TEST(MulDivAgainstThePlatform, RoundsLikeTheSystemMulDiv) {
    // 46341 is the smallest number whose square exceeds INT_MAX, so it needs a wider intermediate
    // product. The small odd values give exact halves of both signs: 1 * 1 / 2 is 1 and -1 * 1 / 2
    // is -1.
    const int values[] = {0,   1,  -1,  2,   -2,   3,    5,     -5,     7,       13,          -13,   15,
                          -15, 96, 120, 720, -720, 1000, 65535, -65537, INT_MAX, INT_MIN + 1, 46341, -46341};
    // Each value takes each of the three places, 24 * 24 * 24 = 13824 combinations. These include
    // a zero divisor and results beyond 32 bits, for which MulDiv returns -1.
    for (int a : values)
        for (int b : values)
            for (int c : values)
                ASSERT_EQ(MulDivRound(a, b, c), MulDiv(a, b, c)) << a << " * " << b << " / " << c;
}

} // namespace
