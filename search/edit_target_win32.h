#pragma once
// The search engine's edit target on the EDIT control that holds the document, and its messages as message
// boxes owned by the open Find or Replace dialog (or by nobody).
#include <windows.h>

#include "search/edit_target.h"
#include "shell/handles_win32.h"

class EditControlTarget : public EditTarget {
public:
    explicit EditControlTarget(HWND edit) : edit(edit) {}
    ~EditControlTarget() override = default;

    uint32_t TextLength() override;
    const char16_t* LockText() override;
    void UnlockText() override;
    void GetSelection(uint32_t* start, uint32_t* end) override;
    void SetSelection(uint32_t start, uint32_t end) override;
    bool ReplaceSelection(const char16_t* text) override;
    void ScrollCaret() override;

private:
    HWND edit;
    LocalLockGuard lock; // while the text is locked
};

class MessageBoxReporter : public SearchReporter {
public:
    void InvalidExpression(const char16_t* pattern, const std::u16string& errorText) override;
    void InvalidReplacement(const char16_t* replacement, const std::u16string& errorText) override;
    void NotFound(const char16_t* findWhat) override;
    void SearchStopped(const std::u16string& errorText) override;
    void ListTooLong() override;
};
