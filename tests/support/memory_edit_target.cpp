/*
 * Keeps an edited text, its selection and one step of undo in memory, and records the messages of
 * a search in the order they come. A replacement acts on the current selection, so SetSelection
 * chooses the range and ReplaceSelection then fills it and saves what Undo needs. Both abort while
 * the text is locked, because a change could invalidate the pointer LockText gave out.
 */
#include "tests/support/memory_edit_target.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

const char16_t* MemoryEditTarget::LockText() {
    if (lockFails || locked)
        return nullptr; // a second lock without an unlock is a fault of the caller
    locked = true;
    return text.c_str();
}

void MemoryEditTarget::UnlockText() {
    if (!locked)
        std::abort();
    locked = false;
}

void MemoryEditTarget::GetSelection(uint32_t* start, uint32_t* end) {
    *start = selStart;
    *end = selEnd;
}

void MemoryEditTarget::SetSelection(uint32_t start, uint32_t end) {
    if (locked)
        std::abort(); // the text must be released before the control is changed
    const uint32_t length = TextLength();
    // Out-of-range ends are cut to the length and reversed ones swapped: (9, 2) in a text of 5
    // units selects 2 to 5.
    start = std::min(start, length);
    end = std::min(end, length);
    selStart = std::min(start, end);
    selEnd = std::max(start, end);
}

bool MemoryEditTarget::ReplaceSelection(const char16_t* replacement) {
    if (locked)
        std::abort();
    if (replaceFails)
        return false;
    std::u16string_view inserted(replacement);
    // The selected text must be saved before it is overwritten below.
    undoText.assign(text, selStart, selEnd - selStart);
    undoStart = selStart;
    undoEnd = selStart + static_cast<uint32_t>(inserted.size());
    canUndo = true;
    text.replace(selStart, selEnd - selStart, inserted.data(), inserted.size());
    selStart = selEnd = undoEnd;
    ++replaceCount;
    return true;
}

bool MemoryEditTarget::Undo() {
    if (!canUndo)
        return false;
    // The text taken out becomes the next undo text, so a second call redoes the change. After "b"
    // in "abc" became "XY", the range 1 to 3 turns back into "b" and shrinks to 1 to 2, with "XY"
    // kept.
    std::u16string redo = text.substr(undoStart, undoEnd - undoStart);
    text.replace(undoStart, undoEnd - undoStart, undoText);
    undoEnd = undoStart + static_cast<uint32_t>(undoText.size());
    undoText = redo;
    selStart = selEnd = undoEnd;
    return true;
}

void RecordingReporter::InvalidExpression(const char16_t* pattern, const std::u16string& errorText) {
    messages.push_back({SearchMessageKind::InvalidExpression, pattern, errorText});
}

void RecordingReporter::InvalidReplacement(const char16_t* replacement, const std::u16string& errorText) {
    messages.push_back({SearchMessageKind::InvalidReplacement, replacement, errorText});
}

void RecordingReporter::NotFound(const char16_t* findWhat) {
    messages.push_back({SearchMessageKind::NotFound, findWhat, u""});
}

void RecordingReporter::SearchStopped(const std::u16string& errorText) {
    messages.push_back({SearchMessageKind::SearchStopped, u"", errorText});
}

void RecordingReporter::ListTooLong() {
    messages.push_back({SearchMessageKind::ListTooLong, u"", u""});
}
