// Cyclic Replace and Replace multiple at once driven for real: the commands open their dialogs on the main
// window, a helper thread presses the buttons, and the document, the stored lists and the request's flags
// are checked afterwards.
#include "gui_harness.h"

#include <cwchar>
#include <optional>

#include "shell/editor_state_win32.h"
#include "batch/batch_dialogs.h"
#include "batch/batch_dialogs_win32.h"
#include "batch/cyclic_replacement.h"
#include "failing_allocations.h"
#include "resources/resource.h"

namespace {

const std::wstring kCyclicCaption = L"Cyclic Replace";
const std::wstring kAddItemCaption = L"Add Item";
const std::wstring kMultipleCaption = L"Replace multiple at once";
const std::wstring kAddPairCaption = L"Add Pair";

// Waits until the dialog's thread has finished what it was doing (a sent message is served only from its
// message loop), so that what a posted press changed is in place. Needed before acting on a list dialog
// after an Add dialog: the owner is enabled again before the Add dialog is hidden and destroyed.
void Sync(HWND dialog) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

// Presses a button that opens no further dialog, and returns when its work is done.
void Click(HWND dialog, int id) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)), SMTO_ABORTIFHUNG, 5000, &result);
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

std::vector<std::wstring> ListTexts(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_BATCH_LIST);
    std::vector<std::wstring> texts;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
        std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, k, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, k, reinterpret_cast<LPARAM>(text.data()))));
        texts.push_back(text);
    }
    return texts;
}

int Selected(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_GETCURSEL, 0, 0));
}
void Select(HWND dialog, int index) {
    SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_SETCURSEL, index, 0);
}
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void Check(HWND dialog, int id, bool on) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
std::wstring Info(HWND dialog) {
    return ItemText(dialog, IDC_BATCH_INFO);
}

std::wstring Chain(const std::vector<std::wstring>& items) {
    std::wstring chain = ResourceText(IDS_CYCLIC_PREVIEW);
    bool first = true;
    for (const std::wstring& item : items) {
        chain += first ? L"[" : L" >> [";
        chain += item;
        chain += L"]";
        first = false;
    }
    return chain + L" >> [" + items.front() + L"]";
}

// A click on one of the Cyclic Replace dialog's list buttons, after selecting the entry select (absent: the
// selection as it is): the list and the selection it leaves (absent: not checked). After every click the
// Info box shows the list's chain, or asks for two items, and Replace All is allowed only with two.
struct ListClick {
    const char* what;
    std::optional<int> select = std::nullopt;
    int button;
    std::vector<std::wstring> list = {};
    std::optional<int> selected = std::nullopt;
};

void RunListClicks(HWND dialog, const std::vector<ListClick>& clicks) {
    for (const ListClick& c : clicks) {
        SCOPED_TRACE(c.what);
        if (c.select)
            Select(dialog, *c.select);
        Click(dialog, c.button);
        EXPECT_EQ(ListTexts(dialog), c.list);
        if (c.selected) {
            EXPECT_EQ(Selected(dialog), *c.selected);
        }
        EXPECT_EQ(Info(dialog), c.list.size() >= 2 ? Chain(c.list) : ResourceText(IDS_CYCLIC_TOO_FEW));
        EXPECT_EQ(Enabled(dialog, IDOK), c.list.size() >= 2);
    }
}

std::wstring Conflict(int upper, int lower) {
    wchar_t text[512];
    std::swprintf(text, 512, ResourceText(IDS_MULTIPLE_CONFLICT).c_str(), upper, lower);
    return text;
}

// The two steps that add one item through the Add Item dialog; the next step meets the list dialog again.
void AddItemSteps(std::vector<DialogStep>& steps, const std::wstring& listCaption, const std::wstring& item) {
    steps.push_back({listCaption, [](HWND d) {
                         Sync(d); // the previous Add dialog is gone, not only hidden
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddItemCaption, [item](HWND d) {
                         SetItemText(d, IDC_BATCH_ADD_TEXT, item);
                         PressButton(d, IDOK);
                     }});
}

void AddPairSteps(std::vector<DialogStep>& steps, const std::wstring& find, const std::wstring& replace) {
    steps.push_back({kMultipleCaption, [](HWND d) {
                         Sync(d); // the previous Add Pair dialog is gone, not only hidden
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddPairCaption, [find, replace](HWND d) {
                         SetItemText(d, IDC_BATCH_ADD_TEXT, find);
                         SetItemText(d, IDC_BATCH_ADD_REPLACE, replace);
                         PressButton(d, IDOK);
                     }});
}

using BatchDialogTest = MainWindowTest;

// The list grows through the Add Item dialog, which takes no empty item; Cancel stores nothing.
TEST_F(BatchDialogTest, CyclicListGrowsThroughTheAddItemDialog) {
    SetEditText(L"a b c");
    std::vector<DialogStep> steps;
    steps.push_back({kCyclicCaption, [](HWND d) {
                         // first use: empty list, the request for two items, Replace All disabled
                         EXPECT_TRUE(ListTexts(d).empty());
                         EXPECT_EQ(Info(d), ResourceText(IDS_CYCLIC_TOO_FEW));
                         EXPECT_FALSE(Enabled(d, IDOK));
                         RunListClicks(d, {
                                              {.what = "Up on an empty list", .button = IDC_BATCH_UP},
                                              {.what = "Down on an empty list", .button = IDC_BATCH_DOWN},
                                              {.what = "Remove on an empty list", .button = IDC_BATCH_REMOVE},
                                          });
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddItemCaption, [](HWND d) {
                         EXPECT_FALSE(Enabled(d, IDOK)) << "OK while the box is empty";
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"a");
                         EXPECT_TRUE(Enabled(d, IDOK));
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"");
                         EXPECT_FALSE(Enabled(d, IDOK));
                         Click(d, IDOK); // an OK that gets through with an empty box is ignored
                         EXPECT_TRUE(IsWindowVisible(d));
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"a");
                         PressButton(d, IDOK);
                     }});
    steps.push_back({kCyclicCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(ListTexts(d), std::vector<std::wstring>{L"a"});
                         EXPECT_EQ(Selected(d), 0);
                         EXPECT_EQ(Info(d), ResourceText(IDS_CYCLIC_TOO_FEW));
                         EXPECT_FALSE(Enabled(d, IDOK));
                         Click(d, IDOK); // Enter reaches the dialog as IDOK even while Replace All is disabled
                         EXPECT_TRUE(IsWindowVisible(d));
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddItemCaption, [](HWND d) {
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"b");
                         PressButton(d, IDOK);
                     }});
    steps.push_back({kCyclicCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"a", L"b"}));
                         EXPECT_EQ(Selected(d), 1);
                         EXPECT_EQ(Info(d), Chain({L"a", L"b"}));
                         EXPECT_TRUE(Enabled(d, IDOK));
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddItemCaption, [](HWND d) { PressButton(d, IDCANCEL); }});
    steps.push_back({kCyclicCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"a", L"b"})) << "Add cancelled";
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddItemCaption, [](HWND d) {
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"c");
                         PressButton(d, IDOK);
                     }});
    steps.push_back({kCyclicCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"a", L"b", L"c"}));
                         EXPECT_EQ(Selected(d), 2) << "the new item is selected";
                         EXPECT_EQ(Info(d), Chain({L"a", L"b", L"c"}));
                         PressButton(d, IDCANCEL);
                     }});
    DialogAnswerer answerer(steps);
    CyclicReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(g_state.cyclicItems, nullptr) << "Cancel stores nothing";
    EXPECT_EQ(EditText(), L"a b c");
    EXPECT_EQ(g_state.findReplace.Flags & (FR_WHOLEWORD | FR_MATCHCASE), 0u) << "Cancel keeps the options";
}

// Up, Down, Remove and Remove All on the selected entry of a stored list; Cancel leaves the stored list.
TEST_F(BatchDialogTest, CyclicListButtonsEditTheSelectedEntry) {
    SetEditText(L"a b c");
    delete g_state.cyclicItems;
    g_state.cyclicItems = new CyclicItemList{u"a", u"b", u"c"};
    std::vector<DialogStep> steps;
    steps.push_back(
        {kCyclicCaption, [](HWND d) {
             // the whole-word box is read only when Replace All is pressed
             Check(d, IDC_BATCH_WHOLE_WORD, true);
             Click(d, IDC_BATCH_WHOLE_WORD);
             EXPECT_EQ(Info(d), Chain({L"a", L"b", L"c"}));
             using Texts = std::vector<std::wstring>;
             RunListClicks(d,
                           {
                               {.what = "Up: the entry moves up and stays selected",
                                .select = 2,
                                .button = IDC_BATCH_UP,
                                .list = Texts{L"a", L"c", L"b"},
                                .selected = 1},
                               {.what = "the first entry cannot go up",
                                .select = 0,
                                .button = IDC_BATCH_UP,
                                .list = Texts{L"a", L"c", L"b"},
                                .selected = 0},
                               {.what = "Down: the entry moves down and stays selected",
                                .button = IDC_BATCH_DOWN,
                                .list = Texts{L"c", L"a", L"b"},
                                .selected = 1},
                               {.what = "the last entry cannot go down",
                                .select = 2,
                                .button = IDC_BATCH_DOWN,
                                .list = Texts{L"c", L"a", L"b"},
                                .selected = 2},
                               {.what = "no selection: Up changes nothing",
                                .select = -1,
                                .button = IDC_BATCH_UP,
                                .list = Texts{L"c", L"a", L"b"},
                                .selected = -1},
                               {.what = "no selection: Down changes nothing",
                                .button = IDC_BATCH_DOWN,
                                .list = Texts{L"c", L"a", L"b"},
                                .selected = -1},
                               {.what = "no selection: Remove changes nothing",
                                .button = IDC_BATCH_REMOVE,
                                .list = Texts{L"c", L"a", L"b"},
                                .selected = -1},
                               {.what = "Remove of the last entry: nothing selected afterwards",
                                .select = 2,
                                .button = IDC_BATCH_REMOVE,
                                .list = Texts{L"c", L"a"},
                                .selected = -1},
                               {.what = "Remove: the entry below moves into its place and is selected",
                                .select = 0,
                                .button = IDC_BATCH_REMOVE,
                                .list = Texts{L"a"},
                                .selected = 0},
                               {.what = "Remove All", .button = IDC_BATCH_REMOVE_ALL, .list = Texts{}},
                               {.what = "Remove All on an empty list", .button = IDC_BATCH_REMOVE_ALL, .list = Texts{}},
                           });
             PressButton(d, IDCANCEL);
         }});
    DialogAnswerer answerer(steps);
    CyclicReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"a", u"b", u"c"})) << "Cancel leaves the stored list";
    EXPECT_EQ(EditText(), L"a b c");
    EXPECT_EQ(g_state.findReplace.Flags & (FR_WHOLEWORD | FR_MATCHCASE), 0u) << "Cancel keeps the options";
}

TEST_F(BatchDialogTest, CyclicReplaceAllStoresTheListAndUndoes) {
    SetEditText(L"Cat dog cat");
    {
        std::vector<DialogStep> steps;
        AddItemSteps(steps, kCyclicCaption, L"cat");
        AddItemSteps(steps, kCyclicCaption, L"dog");
        steps.push_back({kCyclicCaption, [](HWND d) {
                             Sync(d);
                             EXPECT_FALSE(Checked(d, IDC_BATCH_MATCH_CASE));
                             PressButton(d, IDOK);
                         }});
        DialogAnswerer answerer(steps);
        CyclicReplaceCommand();
        EXPECT_EQ(answerer.Finish(), L"");
    }
    // Match case off: "Cat" is found as well and the next item goes in as typed
    EXPECT_EQ(EditText(), L"dog cat dog");
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"cat", u"dog"}));
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"Cat dog cat") << "one undo takes the whole batch back";

    // A run ended by Cancel shows the stored list and leaves it as it was.
    {
        std::vector<DialogStep> steps;
        steps.push_back({kCyclicCaption, [](HWND d) {
                             EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"cat", L"dog"}));
                             EXPECT_EQ(Info(d), Chain({L"cat", L"dog"}));
                             EXPECT_TRUE(Enabled(d, IDOK));
                         }});
        AddItemSteps(steps, kCyclicCaption, L"bird");
        steps.push_back({kCyclicCaption, [](HWND d) {
                             Sync(d);
                             Click(d, IDC_BATCH_REMOVE_ALL);
                             PressButton(d, IDCANCEL);
                         }});
        DialogAnswerer answerer(steps);
        CyclicReplaceCommand();
        EXPECT_EQ(answerer.Finish(), L"");
    }
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"cat", u"dog"}));
    EXPECT_EQ(EditText(), L"Cat dog cat");

    // Match case and whole word chosen this time: both go back into the request's flags.
    SetEditText(L"Cat cats dog cat");
    {
        std::vector<DialogStep> steps;
        steps.push_back({kCyclicCaption, [](HWND d) {
                             EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"cat", L"dog"}));
                             Check(d, IDC_BATCH_MATCH_CASE, true);
                             Check(d, IDC_BATCH_WHOLE_WORD, true);
                             PressButton(d, IDOK);
                         }});
        DialogAnswerer answerer(steps);
        CyclicReplaceCommand();
        EXPECT_EQ(answerer.Finish(), L"");
    }
    EXPECT_EQ(EditText(), L"Cat cats cat dog");
    EXPECT_EQ(g_state.findReplace.Flags & (FR_WHOLEWORD | FR_MATCHCASE),
              static_cast<DWORD>(FR_WHOLEWORD | FR_MATCHCASE));

    // The next run starts from those choices.
    {
        std::vector<DialogStep> steps;
        steps.push_back({kCyclicCaption, [](HWND d) {
                             EXPECT_TRUE(Checked(d, IDC_BATCH_MATCH_CASE));
                             EXPECT_TRUE(Checked(d, IDC_BATCH_WHOLE_WORD));
                             PressButton(d, IDCANCEL);
                         }});
        DialogAnswerer answerer(steps);
        CyclicReplaceCommand();
        EXPECT_EQ(answerer.Finish(), L"");
    }
}

TEST_F(BatchDialogTest, CyclicReplaceAllWithoutOccurrenceStoresTheList) {
    SetEditText(L"bird");
    std::vector<DialogStep> steps;
    AddItemSteps(steps, kCyclicCaption, L"cat");
    AddItemSteps(steps, kCyclicCaption, L"dog");
    steps.push_back({kCyclicCaption, [](HWND d) {
                         Sync(d);
                         PressButton(d, IDOK);
                     }});
    steps.push_back({L"Inkwarden", [](HWND d) { PressButton(d, IDOK); }});
    DialogAnswerer answerer(steps);
    CyclicReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    ASSERT_EQ(answerer.Seen().size(), steps.size());
    std::wstring expected = ResourceText(IDS_CANNOT_FIND);
    expected.replace(expected.find(L"%s"), 2, L"(cat)|(dog)");
    EXPECT_EQ(answerer.Seen().back().text, expected);
    EXPECT_EQ(EditText(), L"bird");
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"cat", u"dog"}));
}

TEST_F(BatchDialogTest, MultipleListEditing) {
    const std::wstring longFind(511, L'f');
    const std::wstring longReplace(511, L'r');
    const std::wstring longEntry = longFind + L" >> " + longReplace;
    std::vector<DialogStep> steps;
    steps.push_back({kMultipleCaption, [](HWND d) {
                         EXPECT_TRUE(ListTexts(d).empty());
                         EXPECT_EQ(Info(d), ResourceText(IDS_MULTIPLE_TOO_FEW));
                         EXPECT_FALSE(Enabled(d, IDOK));
                         PressButton(d, IDC_BATCH_ADD);
                     }});
    steps.push_back({kAddPairCaption, [](HWND d) {
                         EXPECT_FALSE(Enabled(d, IDOK));
                         SetItemText(d, IDC_BATCH_ADD_REPLACE, L"x");
                         EXPECT_FALSE(Enabled(d, IDOK)) << "a replacement alone cannot be confirmed";
                         SetItemText(d, IDC_BATCH_ADD_TEXT, L"a");
                         EXPECT_TRUE(Enabled(d, IDOK));
                         PressButton(d, IDOK);
                     }});
    steps.push_back({kMultipleCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(ListTexts(d), std::vector<std::wstring>{L"a >> x"});
                         EXPECT_EQ(Info(d), L"");
                         EXPECT_TRUE(Enabled(d, IDOK));
                     }});
    AddPairSteps(steps, L"ab", L"y");
    steps.push_back({kMultipleCaption, [](HWND d) {
                         Sync(d);
                         EXPECT_EQ(Info(d), Conflict(1, 2));
                         EXPECT_TRUE(Enabled(d, IDOK)) << "the warning does not disable Replace All";
                         Select(d, 0);
                         Click(d, IDC_BATCH_DOWN);
                         EXPECT_EQ(ListTexts(d), (std::vector<std::wstring>{L"ab >> y", L"a >> x"}));
                         EXPECT_EQ(Info(d), L"");
                         Click(d, IDC_BATCH_UP); // selection 1 back up: the warning returns
                         EXPECT_EQ(Info(d), Conflict(1, 2));
                     }});
    AddPairSteps(steps, L"q", L""); // an empty replacement is accepted
    AddPairSteps(steps, longFind, longReplace);
    steps.push_back({kMultipleCaption, [longEntry](HWND d) {
                         Sync(d);
                         using Texts = std::vector<std::wstring>;
                         EXPECT_EQ(ListTexts(d), (Texts{L"a >> x", L"ab >> y", L"q >> ", longEntry}));
                         EXPECT_EQ(Selected(d), 3);
                         Click(d, IDC_BATCH_UP);
                         Click(d, IDC_BATCH_UP);
                         EXPECT_EQ(ListTexts(d), (Texts{L"a >> x", longEntry, L"ab >> y", L"q >> "}));
                         Click(d, IDC_BATCH_DOWN);
                         Click(d, IDC_BATCH_DOWN);
                         EXPECT_EQ(ListTexts(d), (Texts{L"a >> x", L"ab >> y", L"q >> ", longEntry}));
                         Select(d, 1);
                         Click(d, IDC_BATCH_REMOVE);
                         EXPECT_EQ(ListTexts(d), (Texts{L"a >> x", L"q >> ", longEntry}));
                         EXPECT_EQ(Selected(d), 1);
                         EXPECT_EQ(Info(d), L"");
                         Click(d, IDC_BATCH_REMOVE_ALL);
                         EXPECT_TRUE(ListTexts(d).empty());
                         EXPECT_EQ(Info(d), ResourceText(IDS_MULTIPLE_TOO_FEW));
                         EXPECT_FALSE(Enabled(d, IDOK));
                         PressButton(d, IDCANCEL);
                     }});
    DialogAnswerer answerer(steps);
    MultipleReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(g_state.replacePairs, nullptr);
}

TEST_F(BatchDialogTest, MultipleReplaceAllKeepsBothListsApart) {
    g_state.cyclicItems = new CyclicItemList{u"x", u"y"};
    const std::wstring longFind(511, L'f');
    const std::wstring longReplace(511, L'r');
    SetEditText(L"cat-and-dog " + longFind);
    std::vector<DialogStep> steps;
    AddPairSteps(steps, L"cat", L"dog");
    AddPairSteps(steps, L"dog", L"cat");
    AddPairSteps(steps, L"-", L"");
    AddPairSteps(steps, longFind, longReplace);
    steps.push_back({kMultipleCaption, [](HWND d) {
                         Sync(d);
                         Check(d, IDC_BATCH_MATCH_CASE, true);
                         PressButton(d, IDOK);
                     }});
    DialogAnswerer answerer(steps);
    MultipleReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(EditText(), L"dogandcat " + longReplace);
    ASSERT_NE(g_state.replacePairs, nullptr);
    ASSERT_EQ(g_state.replacePairs->size(), 4u);
    EXPECT_EQ((*g_state.replacePairs)[2].find, u"-");
    EXPECT_EQ((*g_state.replacePairs)[2].replace, u"");
    EXPECT_EQ((*g_state.replacePairs)[3].find.size(), 511u);
    EXPECT_EQ((*g_state.replacePairs)[3].replace.size(), 511u);
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"x", u"y"}));
    EXPECT_EQ(g_state.findReplace.Flags & (FR_WHOLEWORD | FR_MATCHCASE), static_cast<DWORD>(FR_MATCHCASE));
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"cat-and-dog " + longFind);

    // the second run shows the pairs of the completed run, the long one whole
    std::vector<DialogStep> second;
    second.push_back({kMultipleCaption, [longFind, longReplace](HWND d) {
                          const std::vector<std::wstring> texts = ListTexts(d);
                          ASSERT_EQ(texts.size(), 4u);
                          EXPECT_EQ(texts[0], L"cat >> dog");
                          EXPECT_EQ(texts[2], L"- >> ");
                          EXPECT_EQ(texts[3], longFind + L" >> " + longReplace);
                          EXPECT_TRUE(Checked(d, IDC_BATCH_MATCH_CASE));
                          EXPECT_FALSE(Checked(d, IDC_BATCH_WHOLE_WORD));
                          PressButton(d, IDCANCEL);
                      }});
    DialogAnswerer again(second);
    MultipleReplaceCommand();
    EXPECT_EQ(again.Finish(), L"");
}

// Presses Replace All in the list dialog with the stored list as it is, whole word as asked; answers the
// boxes named in `boxes` (their captions) with OK. Returns what the answerer saw; info, when given, receives
// what the Info box showed as the dialog opened.
std::vector<SeenDialog> RunStoredList(const std::wstring& caption, bool wholeWord,
                                      const std::vector<std::wstring>& boxes = {}, std::wstring* info = nullptr) {
    std::vector<DialogStep> steps;
    steps.push_back({caption, [wholeWord, info](HWND d) {
                         if (info)
                             *info = Info(d);
                         Check(d, IDC_BATCH_MATCH_CASE, true);
                         Check(d, IDC_BATCH_WHOLE_WORD, wholeWord);
                         PressButton(d, IDOK);
                     }});
    for (const std::wstring& box : boxes)
        steps.push_back({box, [](HWND d) { PressButton(d, IDOK); }});
    DialogAnswerer answerer(steps, 60000);
    if (caption == kCyclicCaption)
        CyclicReplaceCommand();
    else
        MultipleReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    return answerer.Seen();
}

// Regression: a batch run searched on after each replacement in the changed text, so whole word judged
// the boundaries against the text just put in. A batch run is an exchange on the original text.
TEST_F(BatchDialogTest, WholeWordRunIsAnExchangeOnTheOriginalText) {
    g_state.replacePairs = new ReplacePairList{{u"cat", u"dog"}, {u"-", u""}};
    SetEditText(L"cat-cat cat");
    RunStoredList(kMultipleCaption, true);
    EXPECT_EQ(EditText(), L"dogdog dog");

    *g_state.replacePairs = {{u"a", u"b"}, {u"x", u"xx"}, {u" ", u""}};
    SetEditText(L"x a x");
    RunStoredList(kMultipleCaption, true);
    EXPECT_EQ(EditText(), L"xxbxx");

    g_state.cyclicItems = new CyclicItemList{u"cat", u"dog", u"-"};
    SetEditText(L"cat-dog cat");
    RunStoredList(kCyclicCaption, true);
    EXPECT_EQ(EditText(), L"dogcat- dog");
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"cat-dog cat") << "still one undoable edit";
}

// A list item of `units` units, distinct by its number: digits, an underscore, then letters and full stops.
std::wstring LongItem(size_t number, size_t units) {
    std::wstring item = std::to_wstring(number) + L"_";
    while (item.size() < units)
        item += (item.size() % 7 == 0) ? L'.' : wchar_t(L'a' + item.size() % 26);
    return item.substr(0, units);
}

// Regression: PCRE2 had 2-byte links and the patterns automatic callouts, so 25 items of 511 units, or
// 1,000 of 8, were refused with a box that quoted the whole built pattern on one line. Every list the
// dialogs accept, up to 1,000 items of 511 units, runs. Regression too: the Cyclic Replace dialog took
// minutes to open with 1,000 items of 511 units, its Info box holding their whole chain on one line of
// 520,000 characters; the chain now shows the first items and how many more there are.
TEST_F(BatchDialogTest, ListsOfAThousandLongItemsRun) {
    struct Size {
        size_t items;
        size_t units;
        bool cyclic;
    } const sizes[] = {{25, 511, true},  {1000, 8, true},  {1000, 511, true},
                       {25, 511, false}, {1000, 8, false}, {1000, 511, false}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.items << " items of " << size.units << " units");
        CyclicItemList items;
        for (size_t k = 0; k < size.items; ++k) {
            const std::wstring item = LongItem(k, size.units);
            items.emplace_back(item.begin(), item.end());
        }
        auto wide = [&](size_t k) { return std::wstring(items[k].begin(), items[k].end()); };
        const size_t middle = size.items / 2;
        if (size.cyclic) {
            delete g_state.cyclicItems;
            g_state.cyclicItems = new CyclicItemList(items);
            SetEditText(wide(0) + L" " + wide(size.items - 1) + L"\r\n" + wide(middle));
            std::wstring info;
            const std::vector<SeenDialog> seen = RunStoredList(kCyclicCaption, true, {}, &info);
            EXPECT_EQ(seen.size(), 1u) << "no box";
            EXPECT_TRUE(EditText() == wide(1) + L" " + wide(0) + L"\r\n" + wide(middle + 1));
            // The first items, as many as the chain's room takes, then the rest counted.
            const size_t shown = size.units == 511 ? 3 : 20;
            std::wstring chain = ResourceText(IDS_CYCLIC_PREVIEW) + L"[" + wide(0) + L"]";
            for (size_t k = 1; k < shown; ++k)
                chain += L" >> [" + wide(k) + L"]";
            chain += L" >> \u2026 and " + std::to_wstring(size.items - shown) + L" more >> [" + wide(0) + L"]";
            EXPECT_TRUE(info == chain) << "the Info box holds " << info.size() << " units";
            continue;
        }
        ReplacePairList pairs;
        for (const std::u16string& item : items)
            pairs.push_back({item, item.substr(0, 4)});
        delete g_state.replacePairs;
        g_state.replacePairs = new ReplacePairList(pairs);
        SetEditText(wide(middle) + L" " + wide(0) + L" " + wide(size.items - 1));
        EXPECT_EQ(RunStoredList(kMultipleCaption, true).size(), 1u) << "no box";
        EXPECT_TRUE(EditText() ==
                    wide(middle).substr(0, 4) + L" " + wide(0).substr(0, 4) + L" " + wide(size.items - 1).substr(0, 4));
    }
}

// Regression: a run that found nothing said "Cannot find" with its built pattern cut to 127 units, closing
// quote and all. A short pattern is shown whole; a long list's pattern is shortened, visibly, to the 511 units
// a search text can have, and the sentence still ends.
TEST_F(BatchDialogTest, NothingFoundShowsTheWholeSentence) {
    for (size_t items : {2u, 40u}) {
        SCOPED_TRACE(testing::Message() << items << " items");
        CyclicItemList list;
        for (size_t k = 0; k < items; ++k)
            list.push_back(u"absent-item-" + std::u16string(1, char16_t(u'a' + k % 26)) + u"-" +
                           std::u16string(k / 26 + 1, u'z'));
        delete g_state.cyclicItems;
        g_state.cyclicItems = new CyclicItemList(list);
        const std::u16string built = BuildCyclicReplacement(list, 0, u"", u"").pattern;
        SetEditText(L"none of them is here");
        const std::vector<SeenDialog> seen = RunStoredList(kCyclicCaption, false, {L"Inkwarden"});
        ASSERT_EQ(seen.size(), 2u);
        const std::wstring pattern(built.begin(), built.end());
        if (pattern.size() <= 511) {
            EXPECT_EQ(seen[1].text, L"Cannot find '" + pattern + L"'");
        } else {
            EXPECT_EQ(seen[1].text, L"Cannot find '" + pattern.substr(0, 510) + L"\u2026'");
        }
        EXPECT_EQ(EditText(), L"none of them is here");
    }
}

// A list the library still refuses (more pairs than it can number groups) says so in the program's own
// words, without quoting the pattern built from it; the document is left alone and the list is kept. (The
// first two pairs conflict, so that the conflict scan stops at once and the Info box stays short.)
TEST_F(BatchDialogTest, AListTheLibraryRefusesIsTooLong) {
    ReplacePairList pairs{{u"a", u"x"}};
    for (int k = 0; k < 70000; ++k) {
        const std::wstring number = std::to_wstring(k);
        std::u16string find(1, u'a');
        find.append(number.begin(), number.end());
        pairs.push_back({find, u"y"});
    }
    g_state.replacePairs = new ReplacePairList(pairs);
    SetEditText(L"a1 a2");
    const std::vector<SeenDialog> seen = RunStoredList(kMultipleCaption, false, {L"Inkwarden"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, ResourceText(IDS_BATCH_LIST_TOO_LONG));
    EXPECT_EQ(EditText(), L"a1 a2");
    ASSERT_NE(g_state.replacePairs, nullptr);
    EXPECT_EQ(g_state.replacePairs->size(), 70001u);
}

// Regression: a failed allocation during the run was swallowed in silence. Now it says so once, and the
// document and the stored list stay as they were.
TEST_F(BatchDialogTest, OutOfMemoryInABatchRunChangesNothingAndSaysSoOnce) {
    std::wstring text;
    for (int k = 0; k < 100000; ++k)
        text += L"cat ";
    SetEditText(text);
    g_state.cyclicItems = new CyclicItemList{u"cat", u"dog"};
    std::vector<SeenDialog> seen;
    {
        FailingAllocations failing(text.size()); // only requests as large as the text
        seen = RunStoredList(kCyclicCaption, false, {L"ERROR"});
        EXPECT_GE(failing.Failed(), 1);
    }
    ASSERT_EQ(seen.size(), 2u) << "one box";
    EXPECT_EQ(seen[1].text, SystemErrorText(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(EditText() == text) << "the document is exactly as it was";
    EXPECT_FALSE(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0));
    ASSERT_NE(g_state.cyclicItems, nullptr);
    EXPECT_EQ(*g_state.cyclicItems, (CyclicItemList{u"cat", u"dog"}));
}

// The texts of the dialogs' buttons and labels in template order, from a dialog made from the template of
// one language with the program's own procedure.
BOOL CALLBACK CollectLabel(HWND child, LPARAM context) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (!_wcsicmp(name, L"Button") || !_wcsicmp(name, L"Static"))
        reinterpret_cast<std::vector<std::wstring>*>(context)->push_back(WindowText(child));
    return TRUE;
}

struct TemplateCase {
    int id;
    WORD language;
    DLGPROC procedure;
    std::wstring caption;
    std::vector<std::wstring> labels;
};

TEST_F(BatchDialogTest, TemplatesInEnglishAndJapanese) {
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    const WORD japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    const TemplateCase cases[] = {
        {IDD_CYCLIC_REPLACE,
         english,
         CyclicReplaceDialogProc,
         L"Cyclic Replace",
         {L"&Items:", L"&Add...", L"&Up", L"&Down", L"Re&move", L"R&emove All", L"Match &case",
          L"Match &whole word only", L"Info:", L"&Replace All", L"Cancel"}},
        {IDD_MULTIPLE_REPLACE,
         english,
         MultipleReplaceDialogProc,
         L"Replace multiple at once",
         {L"&Items:", L"&Add...", L"&Up", L"&Down", L"Re&move", L"R&emove All", L"Match &case",
          L"Match &whole word only", L"&Info:", L"&Replace All", L"Cancel"}},
        {IDD_ADD_ITEM, english, AddItemDialogProc, L"Add Item", {L"&Text:", L"OK", L"Cancel"}},
        {IDD_ADD_PAIR, english, AddPairDialogProc, L"Add Pair", {L"Fi&nd what:", L"Re&place with:", L"OK", L"Cancel"}},
        {IDD_CYCLIC_REPLACE,
         japanese,
         CyclicReplaceDialogProc,
         L"巡回置換",
         {L"項目(&I):", L"追加(&A)...", L"↑(&U)", L"↓(&D)", L"削除(&M)", L"すべて削除(&E)",
          L"大文字小文字を区別する(&C)", L"単語単位で探す(&W)", L"情報:", L"すべて置換(&R)", L"キャンセル"}},
        {IDD_MULTIPLE_REPLACE,
         japanese,
         MultipleReplaceDialogProc,
         L"複数同時置換",
         {L"項目(&I):", L"追加(&A)...", L"↑(&U)", L"↓(&D)", L"削除(&M)", L"すべて削除(&E)",
          L"大文字小文字を区別する(&C)", L"単語単位で探す(&W)", L"情報:", L"すべて置換(&R)", L"キャンセル"}},
        {IDD_ADD_ITEM, japanese, AddItemDialogProc, L"項目の追加", {L"テキスト(&T):", L"OK", L"キャンセル"}},
        {IDD_ADD_PAIR,
         japanese,
         AddPairDialogProc,
         L"ペアの追加",
         {L"検索文字列(&N):", L"置換後文字列(&P):", L"OK", L"キャンセル"}},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.id << " language 0x" << std::hex << c.language);
        HRSRC found = FindResourceExW(g_state.instance, RT_DIALOG, MAKEINTRESOURCEW(c.id), c.language);
        ASSERT_NE(found, nullptr);
        auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(g_state.instance, found)));
        CyclicReplaceData cyclic{};
        MultipleReplaceData multiple{};
        const bool isMultiple = c.id == IDD_MULTIPLE_REPLACE || c.id == IDD_ADD_PAIR;
        const LPARAM record = isMultiple ? reinterpret_cast<LPARAM>(&multiple) : reinterpret_cast<LPARAM>(&cyclic);
        HWND dialog =
            CreateDialogIndirectParamW(g_state.instance, dialogTemplate, g_state.mainWindow, c.procedure, record);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WindowText(dialog), c.caption);
        std::vector<std::wstring> labels;
        EnumChildWindows(dialog, CollectLabel, reinterpret_cast<LPARAM>(&labels));
        EXPECT_EQ(labels, c.labels);
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "Replace All or OK starts disabled";
        DestroyWindow(dialog);
    }
}

// Regression: the Add boxes did not scroll sideways, so an item longer than the box could not be typed in full.
TEST_F(BatchDialogTest, AddBoxesTakeItemsLongerThanTheBoxTyped) {
    const std::wstring item(200, L'w'); // far wider than either box
    const struct {
        int id;
        DLGPROC procedure;
        std::vector<int> edits;
    } dialogs[] = {
        {IDD_ADD_ITEM, AddItemDialogProc, {IDC_BATCH_ADD_TEXT}},
        {IDD_ADD_PAIR, AddPairDialogProc, {IDC_BATCH_ADD_TEXT, IDC_BATCH_ADD_REPLACE}},
    };
    for (WORD language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)}) {
        for (const auto& d : dialogs) {
            SCOPED_TRACE(testing::Message() << "dialog " << d.id << " language 0x" << std::hex << language);
            HRSRC found = FindResourceExW(g_state.instance, RT_DIALOG, MAKEINTRESOURCEW(d.id), language);
            ASSERT_NE(found, nullptr);
            auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(g_state.instance, found)));
            CyclicReplaceData cyclic{};
            MultipleReplaceData multiple{};
            const LPARAM record =
                d.id == IDD_ADD_PAIR ? reinterpret_cast<LPARAM>(&multiple) : reinterpret_cast<LPARAM>(&cyclic);
            HWND dialog =
                CreateDialogIndirectParamW(g_state.instance, dialogTemplate, g_state.mainWindow, d.procedure, record);
            ASSERT_NE(dialog, nullptr);
            for (int id : d.edits) {
                HWND edit = GetDlgItem(dialog, id);
                for (wchar_t ch : item)
                    SendMessageW(edit, WM_CHAR, ch, 1);
                EXPECT_EQ(ItemText(dialog, id), item) << "box " << id;
            }
            DestroyWindow(dialog);
        }
    }
}

} // namespace
