/*
 * Turns the calls of a print run into a list of events that a test can compare in order, pages,
 * body text and bands together. Measuring answers from fixed widths and is counted apart from the
 * events, so the list holds no trace of it. Page calls can be made to fail at a chosen count, and
 * the progress recorder can ask for cancelling in the same way.
 */
#pragma once
// A print surface that draws nothing and records every call, with a font of fixed metrics whose units
// are all `unitWidth` wide unless listed in `widths`.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "print/print_surface.h"

// One record serves every kind of call; fields that a kind does not use keep their defaults.
struct PrintEvent {
    enum Kind { StartPage, EndPage, BeginBody, EndBody, Run, Band };
    Kind kind = StartPage;
    int32_t x = 0;
    int32_t y = 0;
    std::u16string text; // Run: the units drawn
    PrintRect frame{};   // Band
    PrintRect textArea{};
    std::vector<BandSection> sections;
};

struct RecordingPrintSurface final : PrintSurface {
    int32_t dpiX = 72;
    PrintFontMetrics body{10, 10};
    int32_t unitWidth = 10;
    std::map<char16_t, int32_t> widths;
    int failStartPageAt = 0; // the n-th StartPage (from 1) fails; 0: none
    int failEndPageAt = 0;

    std::vector<PrintEvent> events;
    uint32_t measured = 0;
    int startPages = 0;
    int endPages = 0;

    static PrintEvent Event(PrintEvent::Kind kind) {
        PrintEvent e;
        e.kind = kind;
        return e;
    }

    int32_t DotsPerInchX() const override { return dpiX; }
    bool StartPage() override {
        events.push_back(Event(PrintEvent::StartPage));
        // The event is recorded before the result is known, so a failed start shows in the list as
        // well. The count is raised first and is at least 1 here, which is why 0 never matches;
        // with 2, the second call fails and the third succeeds again.
        return ++startPages != failStartPageAt;
    }
    bool EndPage() override {
        events.push_back(Event(PrintEvent::EndPage));
        return ++endPages != failEndPageAt;
    }
    PrintFontMetrics BeginBody() override {
        events.push_back(Event(PrintEvent::BeginBody));
        return body;
    }
    void EndBody() override { events.push_back(Event(PrintEvent::EndBody)); }
    int32_t MeasureUnit(char16_t unit) override {
        ++measured;
        auto it = widths.find(unit);
        return it == widths.end() ? unitWidth : it->second;
    }
    void DrawRun(int32_t x, int32_t y, const char16_t* units, uint32_t count) override {
        PrintEvent e = Event(PrintEvent::Run);
        e.x = x;
        e.y = y;
        // The units are copied by count, so they need no NUL and the caller may reuse its buffer
        // afterwards.
        e.text.assign(units, count);
        events.push_back(e);
    }
    void DrawBand(const PrintRect& frame, const PrintRect& textArea,
                  const std::vector<BandSection>& sections) override {
        PrintEvent e = Event(PrintEvent::Band);
        e.frame = frame;
        e.textArea = textArea;
        e.sections = sections;
        events.push_back(e);
    }

    // Copies of the runs in drawing order, without the page and body events between them.
    std::vector<PrintEvent> Runs() const {
        std::vector<PrintEvent> runs;
        for (const auto& e : events)
            if (e.kind == PrintEvent::Run)
                runs.push_back(e);
        return runs;
    }
};

// Records the pages reported; asks for cancelling from the `cancelAtCheck`-th check on (from 1; 0: never).
struct RecordingPrintProgress final : PrintProgress {
    std::vector<uint32_t> pages;
    uint32_t checks = 0;
    uint32_t cancelAtCheck = 0;

    void ReportPage(uint32_t page) override { pages.push_back(page); }
    bool CancelRequested() override {
        // Checks are counted even with cancelling off. With cancelAtCheck at 3, the first two
        // answers are false and the third and later ones true.
        ++checks;
        return cancelAtCheck != 0 && checks >= cancelAtCheck;
    }
};
