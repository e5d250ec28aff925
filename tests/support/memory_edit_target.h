#pragma once
// An edit target held in memory, behaving as the EDIT control does for the operations the engine uses, and a
// reporter that records the messages instead of showing them. For tests of every subsystem that searches.
#include "search/edit_target.h"

#include <cstdint>
#include <string>
#include <vector>

class MemoryEditTarget : public EditTarget {
public:
    MemoryEditTarget() = default;
    explicit MemoryEditTarget(std::u16string initial) : text(std::move(initial)) {}

    uint32_t TextLength() override { return static_cast<uint32_t>(text.size()); }
    const char16_t* LockText() override;
    void UnlockText() override;
    void GetSelection(uint32_t* start, uint32_t* end) override;
    void SetSelection(uint32_t start, uint32_t end) override;
    bool ReplaceSelection(const char16_t* replacement) override;
    void ScrollCaret() override {}
    // Undoes the last ReplaceSelection, as EM_UNDO does; false when there is nothing to undo.
    bool Undo();

    std::u16string text;
    uint32_t selStart = 0;
    uint32_t selEnd = 0;
    int replaceCount = 0; // ReplaceSelection calls, i.e. edits made to the text
    bool lockFails = false;
    bool replaceFails = false; // ReplaceSelection refuses, as a control out of memory does
    bool locked = false;

private:
    std::u16string undoText;
    uint32_t undoStart = 0, undoEnd = 0;
    bool canUndo = false;
};

enum class SearchMessageKind { InvalidExpression, InvalidReplacement, NotFound, SearchStopped, ListTooLong };

struct RecordedSearchMessage {
    SearchMessageKind kind;
    std::u16string subject; // the pattern, replacement or search text; empty for a stop and a list too long
    std::u16string detail;  // the library's text; empty for not found and a list too long
    bool operator==(const RecordedSearchMessage&) const = default;
};

class RecordingReporter : public SearchReporter {
public:
    void InvalidExpression(const char16_t* pattern, const std::u16string& errorText) override;
    void InvalidReplacement(const char16_t* replacement, const std::u16string& errorText) override;
    void NotFound(const char16_t* findWhat) override;
    void SearchStopped(const std::u16string& errorText) override;
    void ListTooLong() override;

    std::vector<RecordedSearchMessage> messages;
};
