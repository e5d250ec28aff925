#pragma once
// What the search engine needs from the control that holds the document, and how it shows its messages.
// The window side implements both on the EDIT control and message boxes; tests use the in-memory pair.
#include <cstdint>
#include <new>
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
    // Replaces the selection by text (zero-terminated) as one undoable edit; the caret ends after it. False
    // when the control could not make room for the text and left it as it was.
    virtual bool ReplaceSelection(const char16_t* text) = 0;
    virtual void ScrollCaret() = 0;
};

// A command's one edit: a control that cannot make room for the text is out of memory, which the window
// side says (shell/boundary_win32.h).
inline void ReplaceSelectionOrThrow(EditTarget& target, const char16_t* text) {
    if (!target.ReplaceSelection(text))
        throw std::bad_alloc();
}

// The control takes new text zero-terminated, so a replacement that holds a zero ends there.
inline void CutAtFirstZero(std::u16string& text) {
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos)
        text.resize(zero);
}

// Holds the edit target's text lock for one scope.
class TextLock {
public:
    explicit TextLock(EditTarget& target) : target(target) {}
    ~TextLock() { Release(); }
    TextLock(const TextLock&) = delete;
    TextLock& operator=(const TextLock&) = delete;

    // Takes the text anew: false when there is text but it cannot be had. text is null for an empty text.
    bool Acquire() {
        Release();
        count = target.TextLength();
        if (count == 0)
            return true;
        text = target.LockText();
        held = text != nullptr;
        return held;
    }
    void Release() {
        if (held)
            target.UnlockText();
        held = false;
        text = nullptr;
    }

    EditTarget& target;
    const char16_t* text = nullptr;
    uint32_t count = 0;
    bool held = false;
};

class SearchReporter {
public:
    virtual ~SearchReporter() = default;
    // The pattern did not compile; errorText is the library's message.
    virtual void InvalidExpression(const char16_t* pattern, const std::u16string& errorText) = 0;
    // The library refused the replacement text (an unknown group, an unfinished ${...}, a lone backslash);
    // errorText is the library's message.
    virtual void InvalidReplacement(const char16_t* replacement, const std::u16string& errorText) = 0;
    virtual void NotFound(const char16_t* findWhat) = 0;
    // The library gave up (a resource limit or no memory), so an occurrence may exist; errorText says why.
    virtual void SearchStopped(const std::u16string& errorText) = 0;
    // A batch list's pattern did not compile: the library refused it as too large for one run.
    virtual void ListTooLong() = 0;
};
