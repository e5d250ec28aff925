// Reads the compiled resources back out of this test program (which links the same resource object as
// inkwarden.exe) one language at a time, and checks them against what the program relies on.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

// A language id keeps the primary language in its low ten bits and the sublanguage above them:
// English 0x09 with sublanguage 1 gives 1 * 0x400 + 0x09 = 0x409, and Japanese 0x11 with
// sublanguage 1 gives 0x411. The version block test meets the same two numbers again in its
// translation table.
constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); // 0x409
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 0x411

// A view of resource bytes inside the loaded module, not a copy: nothing here frees it, and the
// size is in bytes. Null data is how FindExact says that the resource does not exist, so callers
// test data before they read.
struct Blob {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The resource of exactly this language: no fallback to another one.
Blob FindExact(LPCWSTR type, LPCWSTR name, WORD language) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceExW(module, type, name, language);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return {};
    // LockResource only yields the address of the mapped resource and has no unlock that must
    // follow. The bytes stay readable as long as the module is loaded, which for the test program
    // itself is the whole run.
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

// A string table block holds 16 counted strings; string n lives in block n / 16 + 1.
bool LoadStringExact(UINT id, WORD language, std::wstring* out) {
    // For string 470 the block is 470 / 16 + 1 = 30 and the place inside it 470 % 16 = 6, so six
    // strings are stepped over before the wanted one is reached.
    Blob block = FindExact(RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!block.data)
        return false;
    auto units = reinterpret_cast<const WCHAR*>(block.data);
    const WCHAR* end = units + block.size / sizeof(WCHAR);
    // Each string is a length word followed by that many UTF-16 units, with no terminating zero.
    // An unused place is a lone zero length, so the step of 1 + length passes it too. The bounds
    // test comes before each length is read, because a block may be shorter than 16 entries
    // promise.
    for (UINT i = 0; i < id % 16; ++i) {
        if (units >= end)
            return false;
        units += 1 + *units;
    }
    // A zero length counts as missing, since the table cannot tell an empty string from an id that
    // was never defined. The last condition refuses a string whose counted text would run past the
    // end of the block.
    if (units >= end || *units == 0 || units + 1 + *units > end)
        return false;
    // The length has to be given because the next string's length word follows the text directly,
    // where a terminator would otherwise be expected.
    out->assign(units + 1, *units);
    return true;
}

// Gives a failed lookup a visible text, so that a comparison with the expected string fails and
// shows "<missing>" next to it.
std::wstring StringOrMarker(UINT id, WORD language) {
    std::wstring text;
    return LoadStringExact(id, language, &text) ? text : L"<missing>";
}

// One entry of a drop-down menu, copied out of the system's menu so that it outlives the handle.
// Three shapes occur: a command has an id and a text, a separator has neither, and a submenu has a
// text and items but id 0.
struct MenuItem {
    UINT id;
    std::wstring text;
    std::vector<MenuItem> items; // a submenu's own items (its id is 0)
};
struct Popup {
    std::wstring text;
    std::vector<MenuItem> items; // separators have id 0 and no text
};

// Reads by position, because separators and submenus have no command id to be looked up by. The
// text keeps its '&' and the tab before the key label, and is cut after 255 characters.
std::wstring MenuText(HMENU menu, int index) {
    WCHAR buffer[256] = {};
    GetMenuStringW(menu, index, buffer, 256, MF_BYPOSITION);
    return buffer;
}

// Copies a menu level by level, calling itself for each submenu. A null menu gives an empty list,
// which is what GetSubMenu leads to for an entry of the menu bar that opens nothing.
std::vector<MenuItem> ReadMenuItems(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        UINT id = GetMenuItemID(menu, i);
        HMENU sub = GetSubMenu(menu, i);
        // GetMenuItemID answers -1 for an item that opens a submenu. It is stored as 0, so that
        // "id 0" means "no command" for submenus and separators alike, as CommandItems expects.
        items.push_back(
            {id == UINT(-1) ? 0 : id, MenuText(menu, i), sub ? ReadMenuItems(sub) : std::vector<MenuItem>{}});
    }
    return items;
}

// Builds a real menu from the template of exactly one language, where LoadMenuW would choose the
// language itself. A missing or unusable template gives an empty list, so tests check the size
// before they index.
std::vector<Popup> ReadMenu(WORD language) {
    std::vector<Popup> popups;
    Blob blob = FindExact(RT_MENU, MAKEINTRESOURCEW(IDR_MAINMENU), language);
    if (!blob.data)
        return popups;
    HMENU menu = LoadMenuIndirectW(blob.data);
    if (!menu)
        return popups;
    for (int p = 0; p < GetMenuItemCount(menu); ++p)
        popups.push_back({MenuText(menu, p), ReadMenuItems(GetSubMenu(menu, p))});
    // A menu that belongs to no window has to be destroyed by its creator, and its submenus go
    // with it. That is possible here because the popups hold copies of the texts and no handles.
    DestroyMenu(menu);
    return popups;
}

// Every command item of a popup, those of its submenus included, in order.
std::vector<MenuItem> CommandItems(const std::vector<MenuItem>& items) {
    // A submenu is replaced by its contents and separators are dropped. The View popup with its
    // two items, Zoom and the status bar, therefore yields four commands: the three of Zoom first,
    // then the status bar.
    std::vector<MenuItem> commands;
    for (const MenuItem& item : items) {
        if (!item.items.empty()) {
            for (const MenuItem& inner : CommandItems(item.items))
                commands.push_back(inner);
        } else if (item.id != 0) {
            commands.push_back(item);
        }
    }
    return commands;
}

// ACCELTABLEENTRY as stored in the module: flags, key, command, padding; the last entry has flag 0x80.
struct Accelerator {
    WORD flags;
    WORD key;
    WORD command;
};

// Reads the table in its stored order, which lets the tests compare two languages entry by entry.
// A missing table gives an empty list.
std::vector<Accelerator> ReadAccelerators(WORD language) {
    std::vector<Accelerator> table;
    Blob blob = FindExact(RT_ACCELERATOR, MAKEINTRESOURCEW(IDR_ACCELERATORS), language);
    // Entries are 8 bytes apart, although only three of their four words are kept. The loop ends
    // at the entry marked as last or, should the mark be absent, before an entry that would not
    // fit whole in the resource.
    for (DWORD offset = 0; blob.data && offset + 8 <= blob.size; offset += 8) {
        WORD fields[4];
        std::memcpy(fields, blob.data + offset, sizeof fields);
        // The end mark is taken off the flags, because it tells the entry's place in the table and
        // nothing about the key. With it left on, the last entry's flags would not be the plain
        // combination of key flags.
        table.push_back({WORD(fields[0] & ~0x80), fields[1], fields[2]});
        if (fields[0] & 0x80)
            break;
    }
    return table;
}

// Selects only the modifier keys from an accelerator's flags. Other bits, such as FVIRTKEY, would
// make a comparison with the result of ParseKeyLabel fail.
constexpr WORD kModifiers = FCONTROL | FSHIFT | FALT;

// "Ctrl+Shift+N" -> the modifiers and virtual key an accelerator for it must carry.
bool ParseKeyLabel(const std::wstring& label, WORD* modifiers, WORD* key) {
    *modifiers = 0;
    std::wstring rest = label;
    const std::pair<const wchar_t*, WORD> prefixes[] = {{L"Ctrl+", FCONTROL}, {L"Shift+", FSHIFT}, {L"Alt+", FALT}};
    // Strips prefixes until a whole pass finds none, so their order in the label does not matter.
    // "Ctrl+Shift+N" loses both in the first pass and leaves "N" with FCONTROL | FSHIFT;
    // "Shift+Ctrl+N" would need the second pass for "Ctrl+".
    for (bool again = true; again;) {
        again = false;
        for (auto& [text, flag] : prefixes) {
            if (rest.rfind(text, 0) == 0) {
                *modifiers |= flag;
                rest.erase(0, wcslen(text));
                again = true;
            }
        }
    }
    // The virtual keys of the letters and digits equal the codes of the capital letters and of the
    // digits, so the character itself is the key. A lower-case letter is not accepted.
    if (rest.size() == 1 && ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'0' && rest[0] <= L'9'))) {
        *key = rest[0];
        return true;
    }
    // The keys named by a word: in English, and as the Japanese menu names them (プラス, マイナス).
    const std::pair<const wchar_t*, WORD> named[] = {{L"Plus", VK_OEM_PLUS},
                                                     {L"Minus", VK_OEM_MINUS},
                                                     {L"\u30D7\u30E9\u30B9", VK_OEM_PLUS},
                                                     {L"\u30DE\u30A4\u30CA\u30B9", VK_OEM_MINUS}};
    for (auto& [name, virtualKey] : named) {
        if (rest == name) {
            *key = virtualKey;
            return true;
        }
    }
    // "F3" gives VK_F1 + 3 - 1 = VK_F3. The size test keeps this apart from the letter F alone,
    // which has already been taken by the single-character case above.
    if (rest.size() >= 2 && rest[0] == L'F') {
        *key = WORD(VK_F1 + _wtoi(rest.c_str() + 1) - 1);
        return true;
    }
    // On failure the modifiers have been written but the key has not, so a caller may use the key
    // only after a true result.
    return false;
}

// Little readers for the dialog template (DLGTEMPLATEEX and DLGITEMTEMPLATEEX).
struct TemplateReader {
    // The position and the end of the data, in that order, since ReadDialog fills them by brace
    // initialization. Reading moves the position forward; nothing moves it back.
    const BYTE* at;
    const BYTE* end;
    // Once false it stays false. A caller can therefore read a run of fields without testing each
    // one and look at this flag once at the end.
    bool ok = true;

    template <class T> T Take() {
        T value{};
        // A value that would reach past the end is not read: the result is zero, the position
        // stays where it is and the reader is marked as failed. AlignTo4 and the skipping of
        // creation data do not check the end themselves and rely on this test at the next read.
        if (at + sizeof(T) > end) {
            ok = false;
            return value;
        }
        // Copied rather than read through a cast pointer, because a field in the template need not
        // lie at an address that suits its type.
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::wstring TakeString() {
        std::wstring text;
        // Ends at the terminating zero, which is consumed, or when the data runs out. The test of
        // ok is needed for clarity of the end condition as well as its safety: a failed read
        // returns zero too, and then nothing more is tried.
        for (WCHAR c; ok && (c = Take<WCHAR>()) != 0;)
            text += c;
        return text;
    }
    // A name or ordinal: 0xFFFF then a number, or a string. Ordinals come back as "#n".
    std::wstring TakeNameOrOrdinal() {
        WCHAR first = Take<WCHAR>();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Take<WORD>());
        // A first word of zero is the whole field, meaning "none". Calling TakeString here would
        // swallow the field that follows; with an absent menu and class, for example, the caption
        // would be read as one of them.
        if (first == 0)
            return L"";
        return std::wstring(1, first) + TakeString();
    }
    // Moves on to the next multiple of four counted from the start of the template, not from
    // address zero: offset 61 becomes 64, and 64 stays. Each control's record begins on such a
    // boundary, so leaving this out would shift all fields of a control after a string of awkward
    // length.
    void AlignTo4(const BYTE* base) {
        while ((at - base) % 4)
            ++at;
    }
};

// What the tests compare of a control. Its position and size are read past and not kept. The class
// is "#128" for a button, "#129" for an edit control and "#130" for a static text when the
// template gives the predefined number instead of a name.
struct DialogControl {
    int id;
    DWORD style;
    std::wstring windowClass;
    std::wstring text;
};
// The decoded template. ok is true only when the header and all controls were read within the
// data; otherwise the other members may be defaults or partly filled, and the tests stop at ok
// before they look at them. The size is in dialog units, not pixels.
struct Dialog {
    bool ok = false;
    DWORD style = 0;
    int cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring face;
    std::vector<DialogControl> controls;
};

// Walks the template strictly in stored order, since its strings have variable length and no field
// after them has a fixed offset. Fields nobody compares must still be taken, with their exact
// width, or all that follows would be misread.
Dialog ReadDialog(int id, WORD language) {
    Dialog dialog;
    Blob blob = FindExact(RT_DIALOG, MAKEINTRESOURCEW(id), language);
    if (!blob.data)
        return dialog;
    TemplateReader r{blob.data, blob.data + blob.size};
    if (r.Take<WORD>() != 1 || r.Take<WORD>() != 0xFFFF) // dlgVer, signature: only the extended form is read
        return dialog;
    r.Take<DWORD>(); // helpID
    r.Take<DWORD>(); // exStyle
    dialog.style = r.Take<DWORD>();
    WORD count = r.Take<WORD>();
    r.Take<short>(); // x
    r.Take<short>(); // y
    dialog.cx = r.Take<short>();
    dialog.cy = r.Take<short>();
    r.TakeNameOrOrdinal(); // menu
    r.TakeNameOrOrdinal(); // window class
    dialog.caption = r.TakeString();
    // The font fields are present only when this style bit is set. Reading them regardless would
    // eat into the first control.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = r.Take<WORD>();
        r.Take<WORD>(); // weight
        r.Take<BYTE>(); // italic
        r.Take<BYTE>(); // charset
        dialog.face = r.TakeString();
    }
    // The count comes from the data, so the loop also stops at the first failed read. A control
    // cut short may still be appended, which does no harm as ok is then false.
    for (WORD i = 0; i < count && r.ok; ++i) {
        r.AlignTo4(blob.data);
        DialogControl control;
        r.Take<DWORD>(); // helpID
        r.Take<DWORD>(); // exStyle
        control.style = r.Take<DWORD>();
        for (int k = 0; k < 4; ++k)
            r.Take<short>(); // x, y, cx, cy
        // The extended template stores the id in 32 bits, where the older form has 16, so an id of
        // -1 comes back as -1.
        control.id = r.Take<int>();
        control.windowClass = r.TakeNameOrOrdinal();
        control.text = r.TakeNameOrOrdinal();
        // The right side is evaluated first: the length word is consumed, and the skip then starts
        // behind it. With a length of 0 the position just stays after the word.
        r.at += r.Take<WORD>(); // creation data
        dialog.controls.push_back(control);
    }
    dialog.ok = r.ok;
    return dialog;
}

// Returns the first control with this id, or null. The pointer leads into the dialog's own vector,
// so the dialog must outlive it.
const DialogControl* FindControl(const Dialog& dialog, int id) {
    for (auto& control : dialog.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

struct LanguageCase {
    const char* name;
    WORD language;
};
const LanguageCase kLanguages[] = {{"English", kEnglish}, {"Japanese", kJapanese}};

// ---- String table ----

TEST(StringTable, SampleStringsInEachLanguage) {
    struct Case {
        UINT id;
        WORD language;
        const wchar_t* text;
    };
    const Case cases[] = {
        {IDS_PROGRAM_NAME, kEnglish, L"Inkwarden"},
        {IDS_PROGRAM_NAME, kJapanese, L"Inkwarden"},
        {IDS_ERROR_CAPTION, kEnglish, L"ERROR"},
        {IDS_ERROR_CAPTION, kJapanese, L"\u30A8\u30E9\u30FC"}, // エラー
        {IDS_UNTITLED, kJapanese, L"\u7121\u984C"},            // 無題
        {IDS_STATUS_POSITION, kEnglish, L"Line %d, column %d"},
        {IDS_STATUS_POSITION, kJapanese, L"%d \u884C\u3001%d \u5217"}, // %d 行、%d 列
        {IDS_ASK_CREATE_FILE, kEnglish, L"File '%s'\ndoes not exist\n\nDo you want to create a new file?"},
        {IDS_CYCLIC_PREVIEW, kEnglish, L"We will perform the following cyclic replacement:\r\n\r\n"},
        {IDS_CYCLIC_MORE, kEnglish, L"\u2026 and %d more"},
        {IDS_CYCLIC_MORE, kJapanese, L"\u2026\u307B\u304B %d \u500B"},                // …ほか %d 個
        {IDS_DEFAULT_FONT_FACE, kJapanese, L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"}, // ＭＳ ゴシック
        {IDS_README_NAME, kEnglish, L"README.txt"},
        {IDS_README_NAME, kJapanese, L"README_ja.txt"},
        {IDS_ENCODING_FIRST + 4, kEnglish, L"UTF-8 with BOM"},
        {IDS_LINE_ENDING_FIRST + 2, kJapanese, L"Mac (CR)"},
        {IDS_INVALID_REPLACEMENT, kEnglish, L"Invalid replacement '%s'"},
        {IDS_INVALID_REPLACEMENT, kJapanese,
         L"\u7F6E\u63DB\u5F8C\u6587\u5B57\u5217 '%s' \u304C\u4E0D\u6B63\u3067\u3059"}, // 置換後文字列 '%s' が不正です
        {IDS_STATUS_ZOOM, kEnglish, L"%d%%"},
        {IDS_STATUS_ZOOM, kJapanese, L"%d%%"},
        {IDS_FILE_CHANGED_RELOAD, kEnglish, L"'%s'\nwas changed by another program. Reload it?"},
        {IDS_FILE_CHANGED_RELOAD_LOSING, kEnglish,
         L"'%s'\nwas changed by another program. Reload it?\n\nReloading loses the changes made here."},
        {IDS_FILE_DELETED, kEnglish,
         L"'%s'\nwas deleted or moved by another program.\n\nThe text stays open here; save it to write the file "
         L"again."},
        {IDS_FILE_CHANGED_OVERWRITE, kEnglish,
         L"'%s'\nwas changed by another program since you opened it. Overwrite it?"},
        // は別のプログラムによって変更されました。再読み込みしますか?
        {IDS_FILE_CHANGED_RELOAD, kJapanese,
         L"'%s'\n\u306F\u5225\u306E\u30D7\u30ED\u30B0\u30E9\u30E0\u306B\u3088\u3063\u3066\u5909\u66F4\u3055\u308C"
         L"\u307E\u3057\u305F\u3002\u518D\u8AAD\u307F\u8FBC\u307F\u3057\u307E\u3059\u304B?"},
        {IDS_ASK_RECOVER, kEnglish, L"Inkwarden closed before '%s' was saved.\n\nRecover the unsaved text from %s?"},
        // '%s' が保存される前に Inkwarden が終了しました。\n\n%s 時点の保存されていないテキストを復元しますか?
        {IDS_ASK_RECOVER, kJapanese,
         L"'%s' \u304C\u4FDD\u5B58\u3055\u308C\u308B\u524D\u306B Inkwarden "
         L"\u304C\u7D42\u4E86\u3057\u307E\u3057\u305F\u3002\n\n%s "
         L"\u6642\u70B9\u306E\u4FDD\u5B58\u3055\u308C\u3066\u3044\u306A\u3044\u30C6\u30AD\u30B9\u30C8\u3092\u5FA9\u5143"
         L"\u3057\u307E\u3059\u304B?"},
    };
    for (const Case& c : cases) {
        // The trace names the table entry in a failure message, because all cases share the one
        // comparison below. std::hex affects only the language that follows it, which is why the
        // id comes first.
        SCOPED_TRACE(testing::Message() << "string " << c.id << " language 0x" << std::hex << c.language);
        EXPECT_EQ(StringOrMarker(c.id, c.language), c.text);
    }
}

TEST(StringTable, SameIdsInBothLanguagesAndNoneEmpty) {
    std::set<UINT> english, japanese;
    // Tries ids one by one instead of listing the blocks. Since LoadStringExact reports an empty
    // string as missing, a text left empty in one language shows up as a difference between the
    // sets, and one left empty in both as a wrong count.
    for (UINT id = 0; id < 1024; ++id) {
        std::wstring text;
        if (LoadStringExact(id, kEnglish, &text))
            english.insert(id);
        if (LoadStringExact(id, kJapanese, &text))
            japanese.insert(id);
    }
    EXPECT_EQ(english, japanese);
    // 352, 353, 368, 369, 372 to 374, 377 to 379, 381, 384 to 409, 416 to 421, 440 to 444, 470.
    EXPECT_EQ(english.size(), 49u);
    EXPECT_EQ(*english.begin(), UINT(IDS_DEFAULT_HEADER));
    EXPECT_EQ(*english.rbegin(), UINT(IDS_CYCLIC_MORE));
}

TEST(StringTable, FormatTemplatesHaveTheSameArgumentsInBothLanguages) {
    // Collects the character after each '%', in order. "Line %d, column %d" gives "dd", as does
    // its Japanese counterpart, and "%d%%" gives "d%". Stepping over the character matters for
    // "%%", whose second sign would otherwise start a directive of its own.
    auto directives = [](const std::wstring& text) {
        std::wstring found;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == L'%')
                found += text[++i];
        return found;
    };
    for (UINT id = IDS_DEFAULT_HEADER; id < 1024; ++id) {
        std::wstring english, japanese;
        if (!LoadStringExact(id, kEnglish, &english))
            continue;
        ASSERT_TRUE(LoadStringExact(id, kJapanese, &japanese)) << "string " << id;
        // Order counts as well as kind: arguments are matched to directives by position, so a
        // translation that swapped a %s and a %d would receive each in the other's place.
        EXPECT_EQ(directives(english), directives(japanese)) << "string " << id;
    }
}

TEST(StringTable, AboutTextIsVersionBlankLineAndNotice) {
    const std::pair<WORD, const wchar_t*> firstLines[] = {
        {kEnglish, L"Inkwarden Version 1.0.1"},
        {kJapanese, L"Inkwarden \u30D0\u30FC\u30B8\u30E7\u30F3 1.0.1"}, // バージョン
    };
    // One place for each entry of firstLines. A further language needs a larger array, because n
    // runs along with the loop.
    std::wstring notices[2];
    int n = 0;
    for (auto& [language, first] : firstLines) {
        std::wstring text = StringOrMarker(IDS_ABOUT_TEXT, language);
        size_t gap = text.find(L"\r\n\r\n");
        ASSERT_NE(gap, std::wstring::npos) << "language 0x" << std::hex << language;
        EXPECT_EQ(text.substr(0, gap), first);
        // The 4 is the length of the two line breaks, "\r\n\r\n", so the notice starts at its
        // first character and may contain no break of its own.
        std::wstring notice = text.substr(gap + 4);
        EXPECT_EQ(notice.find_first_of(L"\r\n"), std::wstring::npos) << "one notice line";
        EXPECT_NE(notice.find(L"Ambervane"), std::wstring::npos);
        EXPECT_NE(notice.find(L"2026"), std::wstring::npos);
        notices[n++] = notice;
    }
    EXPECT_EQ(notices[0], notices[1]);
}

// What the platform picks without being told a language: the resources of the user interface language.
// The test script runs this program once more with a Japanese user interface (LANG=ja_JP.UTF-8 under Wine).
TEST(StringTable, LoadStringFollowsTheUserInterfaceLanguage) {
    WORD language = GetUserDefaultUILanguage();
    // Only the primary language is compared, so British English is tested as English too. Under
    // another interface language the system's choice among the two is not what this test is about,
    // and it is skipped.
    if (PRIMARYLANGID(language) != LANG_ENGLISH && PRIMARYLANGID(language) != LANG_JAPANESE)
        GTEST_SKIP() << "user interface language 0x" << std::hex << language;
    const bool japanese = PRIMARYLANGID(language) == LANG_JAPANESE;
    const std::pair<UINT, const wchar_t*> cases[] = {
        {IDS_STATUS_POSITION, japanese ? L"%d \u884C\u3001%d \u5217" : L"Line %d, column %d"},
        {IDS_README_NAME, japanese ? L"README_ja.txt" : L"README.txt"},
    };
    for (auto& [id, expected] : cases) {
        WCHAR buffer[256] = {};
        ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), id, buffer, 256), 0) << "string " << id;
        EXPECT_STREQ(buffer, expected) << "string " << id << ", language 0x" << std::hex << language;
    }

    HMENU loaded = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINMENU));
    ASSERT_TRUE(loaded);
    WCHAR file[64] = {};
    GetMenuStringW(loaded, 0, file, 64, MF_BYPOSITION);
    // The menu can go before the comparison, as the text has been copied into the buffer.
    DestroyMenu(loaded);
    EXPECT_STREQ(file, japanese ? L"\u30D5\u30A1\u30A4\u30EB(&F)" : L"&File");
}

// ---- Menu IDR_MAINMENU ----

class MenuInLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(MenuInLanguage, PopupsAndItemCounts) {
    std::vector<Popup> menu = ReadMenu(GetParam().language);
    // A fatal check, because the arrays below have exactly five entries and are indexed by popup.
    // The check of each item count is fatal for the same kind of reason: front() and back() need
    // at least one item.
    ASSERT_EQ(menu.size(), 5u);
    // File, Edit, Format, View, Help with their separators; View starts with the Zoom submenu.
    const size_t counts[] = {10, 20, 2, 2, 3};
    const UINT firstIds[] = {IDM_NEW, IDM_UNDO, IDM_WORDWRAP, 0, IDM_OPENREADME};
    const UINT lastIds[] = {IDM_EXIT, IDM_GENERATEGUID, IDM_FONT, IDM_STATUSBAR, IDM_ABOUT};
    for (size_t p = 0; p < menu.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "popup " << p);
        ASSERT_EQ(menu[p].items.size(), counts[p]);
        EXPECT_EQ(menu[p].items.front().id, firstIds[p]);
        EXPECT_EQ(menu[p].items.back().id, lastIds[p]);
        // Holds in both directions. Zoom has id 0 and a text but also items, so both sides are
        // true; a command with an id must have a text and no items; an entry with id 0 and only a
        // text is an error.
        for (const MenuItem& item : menu[p].items)
            EXPECT_EQ(item.id == 0, item.text.empty() || !item.items.empty())
                << "an item without a command is a separator or a submenu";
    }
    // View > Zoom: Zoom In, Zoom Out, Restore Default Zoom.
    const std::vector<MenuItem>& zoom = menu[3].items[0].items;
    ASSERT_EQ(zoom.size(), 3u);
    EXPECT_EQ(zoom[0].id, UINT(IDM_ZOOMIN));
    EXPECT_EQ(zoom[1].id, UINT(IDM_ZOOMOUT));
    EXPECT_EQ(zoom[2].id, UINT(IDM_ZOOMRESET));
}

// The window class "Penwick" is the program's own business: no menu text shows it to the user.
TEST_P(MenuInLanguage, NoTextShowsTheWindowClass) {
    for (const Popup& popup : ReadMenu(GetParam().language)) {
        EXPECT_EQ(popup.text.find(L"Penwick"), std::wstring::npos) << testing::PrintToString(popup.text);
        // This pass sees the names of submenus, which CommandItems leaves out; the next one sees
        // the items inside them.
        for (const MenuItem& item : popup.items)
            EXPECT_EQ(item.text.find(L"Penwick"), std::wstring::npos) << testing::PrintToString(item.text);
        for (const MenuItem& item : CommandItems(popup.items))
            EXPECT_EQ(item.text.find(L"Penwick"), std::wstring::npos) << testing::PrintToString(item.text);
    }
}

// Every "\t" key label in the menu names an accelerator of the same language for the same command.
TEST_P(MenuInLanguage, KeyLabelsMatchTheAccelerators) {
    std::vector<Popup> menu = ReadMenu(GetParam().language);
    std::vector<Accelerator> table = ReadAccelerators(GetParam().language);
    ASSERT_FALSE(menu.empty());
    ASSERT_FALSE(table.empty());
    int labelled = 0;
    for (const Popup& popup : menu) {
        for (const MenuItem& item : CommandItems(popup.items)) {
            size_t tab = item.text.find(L'\t');
            if (tab == std::wstring::npos)
                continue;
            // The label of "New &Window\\tCtrl+Shift+N" is "Ctrl+Shift+N", for which the table
            // must hold the key 'N' with FCONTROL | FSHIFT and the id of this very item.
            std::wstring label = item.text.substr(tab + 1);
            if (label == L"Del")
                continue; // the edit control handles Delete itself
            WORD modifiers = 0, key = 0;
            ASSERT_TRUE(ParseKeyLabel(label, &modifiers, &key)) << "label of item " << item.id;
            bool found = false;
            for (const Accelerator& a : table)
                found |= a.key == key && (a.flags & kModifiers) == modifiers && a.command == item.id;
            EXPECT_TRUE(found) << "no accelerator for item " << item.id;
            ++labelled;
        }
    }
    // The count catches labels that vanished, since an item without a tab is passed over silently.
    // Together with the five entries in KeysWithoutMenuLabel these 20 make up the 25 accelerators.
    EXPECT_EQ(labelled, 20); // the 18 keys less Shift+F3, which has no item, and the three zoom items
}

// The language's name becomes the suffix of the test's name, so it must be unique and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Languages, MenuInLanguage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

TEST(Menu, SameCommandsInBothLanguages) {
    std::vector<Popup> english = ReadMenu(kEnglish);
    std::vector<Popup> japanese = ReadMenu(kJapanese);
    ASSERT_EQ(english.size(), japanese.size());
    // Compares by position, not as sets, so that the same command in another place counts as a
    // difference. The sizes are checked fatally before they are used as common bounds.
    for (size_t p = 0; p < english.size(); ++p) {
        ASSERT_EQ(english[p].items.size(), japanese[p].items.size()) << "popup " << p;
        for (size_t i = 0; i < english[p].items.size(); ++i) {
            EXPECT_EQ(english[p].items[i].id, japanese[p].items[i].id) << "popup " << p << " item " << i;
            EXPECT_EQ(english[p].items[i].items.size(), japanese[p].items[i].items.size())
                << "popup " << p << " item " << i;
        }
        const std::vector<MenuItem> englishCommands = CommandItems(english[p].items);
        const std::vector<MenuItem> japaneseCommands = CommandItems(japanese[p].items);
        ASSERT_EQ(englishCommands.size(), japaneseCommands.size()) << "popup " << p;
        for (size_t i = 0; i < englishCommands.size(); ++i)
            EXPECT_EQ(englishCommands[i].id, japaneseCommands[i].id) << "popup " << p << " command " << i;
    }
}

TEST(Menu, SampleTexts) {
    struct Case {
        WORD language;
        size_t popup;
        // Counted from 0 with separators included, so an item or separator inserted above shifts
        // the index: the last of File's 10 entries is item 9.
        int item; // -1: the popup's own text
        const wchar_t* text;
    };
    const Case cases[] = {
        {kEnglish, 3, 0, L"&Zoom"},
        {kJapanese, 3, 0, L"\u30BA\u30FC\u30E0(&Z)"}, // ズーム(&Z)
        {kEnglish, 0, -1, L"&File"},
        {kEnglish, 2, -1, L"F&ormat"},
        {kEnglish, 0, 1, L"New &Window\tCtrl+Shift+N"},
        {kEnglish, 1, 12, L"Replace &multiple at once...\tAlt+Shift+H"},
        {kEnglish, 4, 2, L"&About Inkwarden..."},
        {kJapanese, 0, -1, L"\u30D5\u30A1\u30A4\u30EB(&F)"},                   // ファイル(&F)
        {kJapanese, 1, 14, L"\u884C\u3078\u79FB\u52D5...\tCtrl+G"},            // 行へ移動...
        {kJapanese, 3, 1, L"\u30B9\u30C6\u30FC\u30BF\u30B9 \u30D0\u30FC(&B)"}, // ステータス バー(&B)
        {kJapanese, 4, 2, L"Inkwarden \u306B\u3064\u3044\u3066(&A)..."},       // について
        {kJapanese, 0, 9, L"Inkwarden\u306E\u7D42\u4E86(&X)"},                 // の終了: the program's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << c.language << std::dec << " popup " << c.popup
                                        << " item " << c.item);
        std::vector<Popup> menu = ReadMenu(c.language);
        ASSERT_LT(c.popup, menu.size());
        if (c.item < 0) {
            EXPECT_EQ(menu[c.popup].text, c.text);
        } else {
            ASSERT_LT(size_t(c.item), menu[c.popup].items.size());
            EXPECT_EQ(menu[c.popup].items[c.item].text, c.text);
        }
    }
}

// ---- Accelerators IDR_ACCELERATORS ----

TEST(Accelerators, VirtualKeysWithoutDuplicatesAndTheSameInBothLanguages) {
    std::vector<Accelerator> english = ReadAccelerators(kEnglish);
    std::vector<Accelerator> japanese = ReadAccelerators(kJapanese);
    ASSERT_EQ(english.size(), 25u);
    ASSERT_EQ(japanese.size(), english.size());
    std::set<std::pair<WORD, WORD>> keys;
    for (size_t i = 0; i < english.size(); ++i) {
        const Accelerator& a = english[i];
        EXPECT_TRUE(a.flags & FVIRTKEY) << "entry " << i;
        // insert reports false when the pair is already there. The modifiers belong to the pair,
        // because F3 and Shift+F3 are two different keys to the program.
        EXPECT_TRUE(keys.insert({a.key, WORD(a.flags & kModifiers)}).second) << "key given twice, entry " << i;
        EXPECT_EQ(a.flags, japanese[i].flags);
        EXPECT_EQ(a.key, japanese[i].key);
        EXPECT_EQ(a.command, japanese[i].command);
    }
}

TEST(Accelerators, KeysWithoutMenuLabel) {
    // Shift+F3 finds upward and has no menu item, and the zoom items name one key each of the several that
    // work; the label check cannot see these.
    std::vector<Accelerator> table = ReadAccelerators(kEnglish);
    const struct {
        WORD key, modifiers, command;
    } unlabelled[] = {
        {VK_F3, FSHIFT, IDM_FINDPREVIOUS},
        {VK_OEM_PLUS, FCONTROL | FSHIFT, IDM_ZOOMIN}, // "+" where it is the shifted "=" key
        {VK_ADD, FCONTROL, IDM_ZOOMIN},               // the keypad's
        {VK_SUBTRACT, FCONTROL, IDM_ZOOMOUT},
        {VK_NUMPAD0, FCONTROL, IDM_ZOOMRESET},
    };
    for (auto& u : unlabelled) {
        bool found = false;
        for (const Accelerator& a : table)
            found |= a.key == u.key && (a.flags & kModifiers) == u.modifiers && a.command == u.command;
        EXPECT_TRUE(found) << "key " << u.key << " with modifiers " << u.modifiers << " for " << u.command;
    }
    // An accelerator is translated before the key message reaches the focused control, so an entry
    // for Delete would take the key away from the edit control. This is the counterpart of the
    // "Del" label that the label check skips.
    for (const Accelerator& a : table)
        EXPECT_NE(a.key, VK_DELETE) << "the edit control handles Delete itself";
}

// ---- Dialog IDD_GOTO ----

TEST(GoToDialog, LayoutFontAndControls) {
    struct Case {
        WORD language;
        const wchar_t* caption;
        const wchar_t* face;
        const wchar_t* label;
        const wchar_t* cancel;
    };
    const Case cases[] = {
        {kEnglish, L"Goto line", L"MS Shell Dlg", L"Line number:", L"Cancel"},
        {kJapanese, L"\u884C\u3078\u79FB\u52D5", L"MS UI Gothic", L"\u884C\u756A\u53F7:", // 行へ移動, 行番号:
         L"\u30AD\u30E3\u30F3\u30BB\u30EB"},                                              // キャンセル
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << c.language);
        Dialog d = ReadDialog(IDD_GOTO, c.language);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.cx, 165);
        EXPECT_EQ(d.cy, 50);
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.face, c.face);
        EXPECT_EQ(d.pointSize, 9);
        // Compared with the full mask, because WS_CAPTION consists of two bits and a test for
        // nonzero would be content with one of them.
        EXPECT_EQ(d.style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), DWORD(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
        ASSERT_EQ(d.controls.size(), 4u);

        const DialogControl* label = FindControl(d, IDC_GOTO_LABEL);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->windowClass, L"#130"); // static
        EXPECT_EQ(label->text, c.label);

        const DialogControl* edit = FindControl(d, IDC_GOTO_LINE);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->windowClass, L"#129"); // edit
        EXPECT_TRUE(edit->style & ES_NUMBER);
        EXPECT_TRUE(edit->style & WS_BORDER);
        EXPECT_TRUE(edit->style & WS_TABSTOP);

        const DialogControl* ok = FindControl(d, IDOK);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text, L"OK");
        // A button's kind is a number in the low four bits, not a set of flags, so it is masked
        // out and compared whole. BS_PUSHBUTTON is 0 and could not be tested as a bit at all.
        EXPECT_EQ(ok->style & 0xF, DWORD(BS_DEFPUSHBUTTON));
        const DialogControl* cancel = FindControl(d, IDCANCEL);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text, c.cancel);
        EXPECT_EQ(cancel->style & 0xF, DWORD(BS_PUSHBUTTON));
    }
}

// Called once for each dialog name. A name that is a real string is passed over, as only a
// numbered one can be turned into the id that ReadDialog takes; TRUE keeps the enumeration going.
BOOL CALLBACK CollectNumberedName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int>*>(list)->push_back(int(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// Every dialog of the program, whichever area owns it: the Japanese template has the same controls in the
// same order as the English one, and each language uses its dialog font.
TEST(Dialogs, EveryDialogInBothLanguagesWithTheSameControlsAndTheLanguageFont) {
    std::vector<int> ids;
    EnumResourceNamesW(GetModuleHandleW(nullptr), RT_DIALOG, CollectNumberedName, reinterpret_cast<LONG_PTR>(&ids));
    // Without these two checks an enumeration that found nothing would let the test pass, since
    // the loop would have no dialog to compare.
    ASSERT_FALSE(ids.empty());
    EXPECT_NE(std::find(ids.begin(), ids.end(), IDD_GOTO), ids.end());
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "dialog " << id);
        Dialog english = ReadDialog(id, kEnglish);
        Dialog japanese = ReadDialog(id, kJapanese);
        ASSERT_TRUE(english.ok);
        ASSERT_TRUE(japanese.ok);
        EXPECT_EQ(english.face, L"MS Shell Dlg");
        EXPECT_EQ(japanese.face, L"MS UI Gothic");
        EXPECT_EQ(english.pointSize, 9);
        EXPECT_EQ(japanese.pointSize, 9);
        EXPECT_EQ(english.style, japanese.style);
        EXPECT_EQ(english.cx, japanese.cx);
        EXPECT_EQ(english.cy, japanese.cy);
        ASSERT_EQ(english.controls.size(), japanese.controls.size());
        for (size_t i = 0; i < english.controls.size(); ++i) {
            EXPECT_EQ(english.controls[i].id, japanese.controls[i].id) << "control " << i;
            EXPECT_EQ(english.controls[i].windowClass, japanese.controls[i].windowClass) << "control " << i;
            EXPECT_EQ(english.controls[i].style, japanese.controls[i].style) << "control " << i;
        }
    }
}

// ---- Find and Replace dialogs ----

// The access key of a control's text: the character after a single '&', upper-cased; 0 when there is none.
wchar_t AccessKey(const std::wstring& text) {
    // "Wrap ar&ound" gives 'O', and "A && &b" gives 'B' because the doubled sign is stepped over
    // as a pair. The bound leaves out a '&' at the very end, which has no character after it.
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != L'&')
            continue;
        if (text[k + 1] != L'&')
            return static_cast<wchar_t>(std::towupper(text[k + 1]));
        ++k; // "&&" is an ampersand
    }
    return 0;
}

// "Wrap around" is an automatic check box with a tab stop right after "Use regular expression", in both
// languages, and no two controls of either dialog share an access key (Alt+O must reach the check box,
// not "&Replace").
TEST(FindDialogs, WrapAroundCheckBoxAndDistinctAccessKeys) {
    const struct {
        WORD language;
        const wchar_t* text;
    } languages[] = {{kEnglish, L"Wrap ar&ound"},
                     {kJapanese, L"\u6298\u308A\u8FD4\u3057\u3066\u691C\u7D22\u3059\u308B(&O)"}};
    for (const auto& l : languages) {
        for (int id : {IDD_FIND, IDD_REPLACE}) {
            SCOPED_TRACE(testing::Message() << "dialog " << id << " language 0x" << std::hex << l.language);
            Dialog d = ReadDialog(id, l.language);
            ASSERT_TRUE(d.ok);
            size_t at = 0;
            while (at < d.controls.size() && d.controls[at].id != IDC_FIND_WRAP_AROUND)
                ++at;
            // Must be fatal: when the search ran to the end, at equals the size and the access
            // below would be out of range. The check that at is above 0 protects at - 1 in the
            // same way.
            ASSERT_LT(at, d.controls.size()) << "no wrap-around check box";
            const DialogControl& box = d.controls[at];
            EXPECT_EQ(box.text, l.text);
            EXPECT_EQ(box.windowClass, L"#128"); // button
            EXPECT_EQ(box.style & 0xF, DWORD(BS_AUTOCHECKBOX));
            EXPECT_TRUE(box.style & WS_TABSTOP);
            ASSERT_GT(at, 0u);
            EXPECT_EQ(d.controls[at - 1].id, IDC_FIND_USE_REGEX) << "in tab order after the regex check box";
            std::map<wchar_t, std::wstring> keys;
            for (const DialogControl& control : d.controls) {
                const wchar_t key = AccessKey(control.text);
                if (!key)
                    continue;
                // emplace keeps the entry already there and returns it, so the message can name
                // both controls. Controls without an access key are left out beforehand, or they
                // would all collide on 0.
                const auto [place, fresh] = keys.emplace(key, control.text);
                EXPECT_TRUE(fresh) << "\"" << testing::PrintToString(control.text) << "\" and "
                                   << testing::PrintToString(place->second) << " share an access key";
            }
        }
    }
}

// ---- Icon, manifest, version ----

TEST(Icon, FiveImagesThatEachLoad) {
    // GRPICONDIR: reserved, type 1, count; then 14-byte GRPICONDIRENTRY records ending in the image's id.
    Blob group = FindExact(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_INKWARDEN), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_TRUE(group.data);
    ASSERT_GE(group.size, 6u);
    WORD header[3];
    std::memcpy(header, group.data, sizeof header);
    EXPECT_EQ(header[1], 1); // icons, not cursors
    ASSERT_EQ(header[2], 5);
    // The header takes 6 bytes and each entry 14, so five entries need 6 + 70 = 76 bytes. This is
    // checked before the loop reads any entry.
    ASSERT_GE(group.size, 6u + 14u * 5u);
    std::set<int> sizes;
    for (int i = 0; i < header[2]; ++i) {
        const BYTE* entry = group.data + 6 + 14 * i;
        // Width and height are single bytes, which cannot hold 256; a stored 0 stands for it.
        int width = entry[0] ? entry[0] : 256;
        int height = entry[1] ? entry[1] : 256;
        EXPECT_EQ(width, height);
        sizes.insert(width);
        WORD imageId;
        std::memcpy(&imageId, entry + 12, sizeof imageId);
        Blob image = FindExact(RT_ICON, MAKEINTRESOURCEW(imageId), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        ASSERT_TRUE(image.data) << "image " << imageId;
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE, 0x00030000, width,
                                              height, LR_DEFAULTCOLOR);
        EXPECT_TRUE(icon) << "image of " << width << " pixels does not make an icon";
        if (icon)
            DestroyIcon(icon);
    }
    // The set drops repeats, so with five images it equals these five sizes only if each occurs
    // exactly once.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));

    // What start-up asks for: the normal and the small size.
    HICON normal = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_INKWARDEN));
    EXPECT_TRUE(normal);
    HANDLE small = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_INKWARDEN), IMAGE_ICON,
                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    EXPECT_TRUE(small);
    if (small)
        DestroyIcon(static_cast<HICON>(small));
}

TEST(Manifest, RequestsCommonControls6AsInvoker) {
    Blob blob = FindExact(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_TRUE(blob.data);
    // The length is passed because the resource is plain bytes without a terminating zero.
    std::string xml(reinterpret_cast<const char*>(blob.data), blob.size);
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(xml.find("level=\"asInvoker\""), std::string::npos);
    // The program's own identity carries the one version of the version block, filled in by the build.
    EXPECT_NE(xml.find("name=\"Ambervane.Inkwarden\" version=\"1.0.1.0\""), std::string::npos) << xml;

    // The manifest is in effect: comctl32 comes from the side-by-side store as version 6 of the assembly,
    // not from the system folder. (Wine's DllGetVersion says 5.81 for both copies, so the path is the test.)
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_TRUE(comctl);
    WCHAR path[MAX_PATH] = {};
    // The path has to be read before FreeLibrary, which gives up the reference that keeps the
    // module handle valid.
    GetModuleFileNameW(comctl, path, MAX_PATH);
    FreeLibrary(comctl);
    std::wstring lower = path;
    for (wchar_t& c : lower)
        c = towlower(c);
    // The search text stops after "6.0.", so the build number in the folder's name may differ
    // between systems. The path is lowered first because its case is not fixed.
    EXPECT_NE(lower.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
        << testing::PrintToString(std::wstring(path));
}

// What the system's own manifest reader finds: per-monitor awareness version 2 with per-monitor as its
// fallback (Windows 10 reads dpiAwareness), and "true/pm" for the systems that read only dpiAware (Windows 8.1
// per-monitor; Windows 7, system awareness).
TEST(Manifest, DeclaresPerMonitorDpiAwarenessWithFallbacks) {
    const struct {
        const wchar_t* nameSpace;
        const wchar_t* name;
        const wchar_t* value;
    } settings[] = {
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
    };
    for (auto& setting : settings) {
        WCHAR value[64] = {};
        SIZE_T written = 0;
        // The process's default activation context is the one the manifest made.
        ASSERT_TRUE(QueryActCtxSettingsW(0, nullptr, setting.nameSpace, setting.name, value, 64, &written))
            << testing::PrintToString(std::wstring(setting.name)) << ": error " << GetLastError();
        EXPECT_EQ(std::wstring(value), setting.value);
    }
}

TEST(VersionBlock, NumbersAndStringsInBothTranslations) {
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    // VerQueryValueW hands out pointers into this buffer, so it must stay alive and unchanged in
    // size while fixed, translations and text are in use.
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(0, 1))); // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(0, 1))); // .1.0
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(0, 1)));
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD(MAKELONG(0, 1)));

    WORD* translations = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
    // The length is in bytes: two pairs of 16-bit words make 8. The languages are therefore at
    // index 0 and 2, with their code pages at 1 and 3.
    ASSERT_EQ(length, 8u); // two pairs of language and code page
    EXPECT_EQ(translations[0], kEnglish);
    EXPECT_EQ(translations[2], kJapanese);

    const std::pair<const wchar_t*, const wchar_t*> values[] = {
        {L"ProductName", L"Inkwarden"}, {L"FileDescription", L"Inkwarden"}, {L"CompanyName", L"Ambervane"},
        {L"FileVersion", L"1.0.1.0"},   {L"ProductVersion", L"1.0.1.0"},
    };
    // The block names are the language and code page in hexadecimal: 0409 or 0411 as in the
    // constants at the top, then 04B0, which is 1200, the code page number for UTF-16.
    for (const wchar_t* block : {L"040904B0", L"041104B0"}) {
        for (auto& [name, expected] : values) {
            std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
            WCHAR* text = nullptr;
            ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
                << "no " << testing::PrintToString(query);
            EXPECT_EQ(std::wstring(text), expected) << testing::PrintToString(query);
        }
    }
}

} // namespace
