#pragma once
// The print surface on a GDI device context: the body font for measuring and runs, the header/footer
// font for the bands. It owns neither the device context nor the fonts.
#include <windows.h>

#include <memory>

#include "print/print_surface.h"
#include "shell/handles_win32.h"

class GdiPrintSurface final : public PrintSurface {
public:
    GdiPrintSurface(HDC dc, HFONT bodyFont, HFONT headerFooterFont);
    GdiPrintSurface(const GdiPrintSurface&) = delete;
    GdiPrintSurface& operator=(const GdiPrintSurface&) = delete;

    int32_t DotsPerInchX() const override;
    bool StartPage() override;
    bool EndPage() override;
    PrintFontMetrics BeginBody() override;
    void EndBody() override;
    int32_t MeasureUnit(char16_t unit) override;
    void DrawRun(int32_t x, int32_t y, const char16_t* units, uint32_t count) override;
    void DrawBand(const PrintRect& frame, const PrintRect& textArea, const std::vector<BandSection>& sections) override;

private:
    HDC dc_;
    HFONT bodyFont_;
    HFONT headerFooterFont_;
    SelectedObject bodySelection_; // the body font, from BeginBody to EndBody
    // One width per unit of the body font: the same call for the same unit and font measures the same,
    // and a long job repeats few distinct units. -1 marks a unit not yet measured.
    std::unique_ptr<int32_t[]> widths_;
};
