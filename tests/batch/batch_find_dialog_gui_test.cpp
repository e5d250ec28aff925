// The batch commands and the Find dialog share Match case and Match whole word only through the request.
#include "gui_harness.h"

#include "batch/batch_dialogs.h"
#include "batch/replacement_lists.h"
#include "resources/resource.h"
#include "shell/editor_state_win32.h"

namespace {

// The Find dialog's two check boxes.
constexpr int kFindMatchCaseBox = 1040;
constexpr int kFindWholeWordBox = 1041;

using BatchFindDialogTest = MainWindowTest;

// Regression: the Find dialog's first-use set-up of the request cleared the options that a batch run had
// written back, so the first Find after a batch run showed Match case unchecked.
TEST_F(BatchFindDialogTest, MatchCaseCarriedIntoTheFindDialogOnItsFirstUse) {
    ASSERT_EQ(g_state.findReplace.lpstrFindWhat, nullptr) << "the request is untouched at start-up";
    g_state.cyclicItems = new CyclicItemList{u"cat", u"dog"};
    SetEditText(L"cat Dog dog");
    DialogAnswerer answerer({{L"Cyclic Replace", [](HWND d) {
                                  SendDlgItemMessageW(d, IDC_BATCH_MATCH_CASE, BM_SETCHECK, BST_CHECKED, 0);
                                  PressButton(d, IDOK);
                              }}});
    CyclicReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(EditText(), L"dog Dog cat");

    SendCommand(IDM_FIND);
    ASSERT_NE(g_state.findDialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(g_state.findDialog, kFindMatchCaseBox), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(g_state.findDialog, kFindWholeWordBox), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_NE(g_state.findReplace.Flags & FR_DOWN, 0u) << "first use searches down";
    SendMessageW(g_state.findDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PumpMessages();
    EXPECT_EQ(g_state.findDialog, nullptr);
}

} // namespace
