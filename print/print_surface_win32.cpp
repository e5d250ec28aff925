/*
 * Draws and measures printed pages on a GDI device context. Body text needs an order of calls:
 * BeginBody selects the font, MeasureUnit and DrawRun work with whatever font is selected then,
 * and EndBody puts the earlier one back. DrawBand selects its own font, pen and brush for the
 * length of the call.
 */
#include "print/print_surface_win32.h"

#include <algorithm>
#include <new>

namespace {

// One entry for each 16-bit value, so a char16_t indexes the table without a range check.
constexpr size_t kUnitCount = 0x10000;

} // namespace

GdiPrintSurface::GdiPrintSurface(HDC dc, HFONT bodyFont, HFONT headerFooterFont)
    : dc_(dc), bodyFont_(bodyFont), headerFooterFont_(headerFooterFont),
      widths_(new (std::nothrow) int32_t[kUnitCount]) {
    // Without memory for the table the surface still works: MeasureUnit then asks GDI each time.
    if (widths_)
        std::fill_n(widths_.get(), kUnitCount, -1);
}

int32_t GdiPrintSurface::DotsPerInchX() const {
    return GetDeviceCaps(dc_, LOGPIXELSX);
}

bool GdiPrintSurface::StartPage() {
    return ::StartPage(dc_) > 0;
}

bool GdiPrintSurface::EndPage() {
    return ::EndPage(dc_) > 0;
}

PrintFontMetrics GdiPrintSurface::BeginBody() {
    // Dropped before the new selection; otherwise the old guard would restore its font after the
    // body font went in.
    bodySelection_.reset();
    bodySelection_ = SelectInto(dc_, bodyFont_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return {metrics.tmHeight, metrics.tmAveCharWidth};
}

void GdiPrintSurface::EndBody() {
    bodySelection_.reset();
}

int32_t GdiPrintSurface::MeasureUnit(char16_t unit) {
    if (widths_ && widths_[unit] >= 0)
        return widths_[unit];
    const wchar_t one = static_cast<wchar_t>(unit);
    SIZE size{};
    GetTextExtentPoint32W(dc_, &one, 1, &size);
    if (widths_)
        widths_[unit] = size.cx;
    return size.cx;
}

void GdiPrintSurface::DrawRun(int32_t x, int32_t y, const char16_t* units, uint32_t count) {
    TextOutW(dc_, x, y, reinterpret_cast<const wchar_t*>(units), static_cast<int>(count));
}

void GdiPrintSurface::DrawBand(const PrintRect& frame, const PrintRect& textArea,
                               const std::vector<BandSection>& sections) {
    SelectedObject font = SelectInto(dc_, headerFooterFont_);
    {
        SelectedObject pen = SelectInto(dc_, GetStockObject(BLACK_PEN));
        SelectedObject brush = SelectInto(dc_, GetStockObject(NULL_BRUSH));
        Rectangle(dc_, frame.left, frame.top, frame.right, frame.bottom);
    }
    // The sections share one area and line, so only their alignment keeps them apart.
    for (const BandSection& section : sections) {
        RECT area{textArea.left, textArea.top, textArea.right, textArea.bottom};
        DrawTextW(dc_, reinterpret_cast<const wchar_t*>(section.text.c_str()), -1, &area,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | static_cast<UINT>(section.alignment));
    }
}
