#pragma once
// The document's lines as the user counts them: the editor's text breaks lines with CR LF alone (a lone CR
// or LF is a character of its line), whatever the edit control wraps onto its screen lines. Positions are
// offsets in UTF-16 units; the functions read only the units before the positions they are given, so text
// needs to hold those units and nothing more (it need not be terminated).
#include <cstdint>

// The line breaks that end before position to: the LFs at from..to - 1 that follow a CR. Counted from 0,
// the number of the line that holds `to` (0-based); BreaksBetween(0, p) = BreaksBetween(0, q) +
// BreaksBetween(q, p) for q <= p, so a count can go on from a position already counted.
uint32_t BreaksBetween(const char16_t* text, uint32_t from, uint32_t to);

// Where the line that holds position starts: just after the last line break before it, or 0.
uint32_t LineStartBefore(const char16_t* text, uint32_t position);

// Where 0-based line `line` of a text of length units starts, or -1 when the text has fewer lines.
int64_t LineStartOf(const char16_t* text, uint32_t length, uint32_t line);

// The characters from..to - 1 hold: a surrogate pair counts once, a half without its partner once.
uint32_t CharactersBetween(const char16_t* text, uint32_t from, uint32_t to);

// A position's line (0-based) and the start of that line.
struct TextLine {
    uint32_t index = 0;
    uint32_t start = 0;
};

// The line of position, counted from the start of the text.
TextLine LineOf(const char16_t* text, uint32_t position);
// The same, counted on from `known`, the line of position `from` in the same text: only the units between
// the two positions are read for the count.
TextLine LineOfFrom(const char16_t* text, uint32_t from, TextLine known, uint32_t position);

// The caret position the status bar shows, both 1-based: the line, and the column in characters from the
// start of that line.
struct LineAndColumn {
    uint32_t line = 1;
    uint32_t column = 1;
};
LineAndColumn LineAndColumnOf(const char16_t* text, uint32_t position, TextLine line);
