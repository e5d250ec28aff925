// The "text fits" check itself: it must see a text that does not fit and a control outside its window, and
// leave alone what fits.
#include "text_fit.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/handles_win32.h"

namespace {

struct ChildCase {
    const wchar_t* windowClass;
    DWORD style;
    const wchar_t* text;
    int id, x, y, width, height;
};

class TextFitCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent_);
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    void TearDown() override { DestroyWindow(parent_); }

    HWND Add(const ChildCase& c) {
        HWND child =
            CreateWindowExW(0, c.windowClass, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.width, c.height,
                            parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return child;
    }
    // The width of the text in the children's font.
    int TextWidth(const std::wstring& text) {
        DeviceContext dc(CreateCompatibleDC(nullptr));
        SelectedObject selected = SelectInto(dc.get(), font_);
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    HWND parent_ = nullptr;
    HFONT font_ = nullptr;
};

TEST_F(TextFitCheckTest, ReportsWhatDoesNotFitAndNothingElse) {
    const std::wstring label = L"Replace with:";
    const int room = TextWidth(label) + 40;
    // Room to spare: none of these is reported.
    Add({L"STATIC", SS_LEFT, label.c_str(), 10, 5, 5, room, 30});
    Add({L"BUTTON", BS_PUSHBUTTON, label.c_str(), 11, 5, 40, room, 30});
    Add({L"BUTTON", BS_AUTOCHECKBOX, label.c_str(), 12, 5, 75, room, 20});
    // Too narrow: the label wraps under itself, the button and the check box (with its glyph) cut the text.
    const int tight = TextWidth(label);
    Add({L"STATIC", SS_LEFT, label.c_str(), 20, 200, 5, tight - 10, 14});
    Add({L"BUTTON", BS_PUSHBUTTON, label.c_str(), 21, 200, 40, tight, 30});
    Add({L"BUTTON", BS_AUTOCHECKBOX, label.c_str(), 22, 200, 75, tight + 4, 20});
    // Fits its text, but reaches past the window's right edge.
    Add({L"STATIC", SS_LEFT, L"x", 23, 380, 120, 40, 20});

    const std::vector<TextOverflow> found = FindTextOverflows(parent_, L"test window");
    std::vector<int> ids;
    for (const TextOverflow& o : found)
        ids.push_back(o.controlId);
    EXPECT_EQ(ids, (std::vector<int>{20, 21, 22, 23})) << testing::PrintToString(DescribeOverflows(found));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_GT(found[0].overflowY, 0) << "the label wraps to a second line it has no room for";
    EXPECT_GT(found[1].overflowX, 0) << "the button's edges leave less than the text's width";
    EXPECT_GT(found[2].overflowX, 0) << "the check box's glyph leaves less than the text's width";
    EXPECT_TRUE(found[3].outsideDialog);
    EXPECT_EQ(found[3].overflowX, 20);
    EXPECT_EQ(found[1].text, label);
    EXPECT_NE(DescribeOverflows(found).find(L"test window, control 21 \"Replace with:\": "), std::wstring::npos);
}

TEST_F(TextFitCheckTest, MeasuresAStatusBarPartsTexts) {
    // A text given for a part is measured in the part's width, not the text the part shows.
    HWND bar = CreateWindowExW(0, L"msctls_statusbar32", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent_, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(bar);
    int edges[2] = {60, -1};
    SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    const std::vector<TextOverflow> found =
        FindStatusBarOverflows(bar, L"bar", {{L"ok", L"a text far too long for sixty pixels"}, {L"fits"}});
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(DescribeOverflows(found));
    EXPECT_EQ(found[0].controlId, 0);
    EXPECT_EQ(found[0].text, L"a text far too long for sixty pixels");
    EXPECT_GT(found[0].overflowX, 0);
}

} // namespace
