#pragma once
// The seam between the page layout and the printer: everything the layout and the header/footer bands
// draw or measure goes through a PrintSurface, and the job's progress and cancel request through a
// PrintProgress. The GDI implementation lives in print_surface_win32.*; tests record the calls.
#include <cstdint>
#include <string>
#include <vector>

// Device units of the printer, y growing downwards (MM_TEXT).
struct PrintRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The values are the DrawTextW alignment flags (DT_LEFT, DT_CENTER, DT_RIGHT).
enum class BandAlignment : uint32_t {
    Left = 0,
    Center = 1,
    Right = 2,
};

struct BandSection {
    std::u16string text;
    BandAlignment alignment;
};

struct PrintFontMetrics {
    int32_t height;       // tmHeight
    int32_t aveCharWidth; // tmAveCharWidth
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual int32_t DotsPerInchX() const = 0;
    virtual bool StartPage() = 0; // false when the spooler refused the page
    virtual bool EndPage() = 0;

    // Selects the body font until EndBody and reports its metrics.
    virtual PrintFontMetrics BeginBody() = 0;
    virtual void EndBody() = 0;
    // Width of one unit measured alone with the body font.
    virtual int32_t MeasureUnit(char16_t unit) = 0;
    // One run of units on one line, with the body font; count is at least 1.
    virtual void DrawRun(int32_t x, int32_t y, const char16_t* units, uint32_t count) = 0;

    // With the header/footer font: a frame around `frame`, then every section in order into `textArea`
    // on one vertically centred line, "&" never taken as a prefix. Leaves pen, brush and font as found.
    virtual void DrawBand(const PrintRect& frame, const PrintRect& textArea,
                          const std::vector<BandSection>& sections) = 0;
};

class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // The page now being laid out (output or not); tells the progress dialog.
    virtual void ReportPage(uint32_t page) = 0;
    virtual bool CancelRequested() = 0;
};
