#pragma once
// What the search engine needs from the control that holds the document, and how it shows its messages.
// The window side implements both on the EDIT control and message boxes; tests use the in-memory pair.
#include <cstdint>
#include <string>

class EditTarget {
public:
    virtual ~EditTarget() = default;
    // Length of the text in code units.
    virtual uint32_t TextLength() = 0;
    // The whole text, zero-terminated after TextLength() units, valid until UnlockText; null when the text
    // cannot be had. Never held across a change of the text.
    virtual const char16_t* LockText() = 0;
    virtual void UnlockText() = 0;
    virtual void GetSelection(uint32_t* start, uint32_t* end) = 0;
    // Selects start..end (clamped to the text); the caret goes to end.
    virtual void SetSelection(uint32_t start, uint32_t end) = 0;
    // Replaces the selection by text (zero-terminated) as one undoable edit; the caret ends after it.
    virtual void ReplaceSelection(const char16_t* text) = 0;
    virtual void ScrollCaret() = 0;
};

class SearchReporter {
public:
    virtual ~SearchReporter() = default;
    // The pattern did not compile; errorText is the library's message.
    virtual void InvalidExpression(const char16_t* pattern, const std::u16string& errorText) = 0;
    virtual void NotFound(const char16_t* findWhat) = 0;
    // The library gave up (a resource limit or no memory), so an occurrence may exist; errorText says why.
    virtual void SearchStopped(const std::u16string& errorText) = 0;
};
