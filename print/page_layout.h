#pragma once
// The print job's own layout: the print area from the margins, the band sizes, and the body laid out
// unit by unit into lines and pages, with every page's header and footer.
#include <cstdint>
#include <string_view>

#include "print/header_footer.h"
#include "print/print_surface.h"

inline constexpr int32_t kMarginUnitsPerInch = 2540; // margins are kept in hundredths of a millimetre

struct PrinterMetrics {
    int32_t dpiX;            // LOGPIXELSX
    int32_t dpiY;            // LOGPIXELSY
    int32_t horzRes;         // HORZRES
    int32_t vertRes;         // VERTRES
    int32_t physicalOffsetX; // PHYSICALOFFSETX
    int32_t physicalOffsetY; // PHYSICALOFFSETY
    int32_t physicalWidth;   // PHYSICALWIDTH
    int32_t physicalHeight;  // PHYSICALHEIGHT
};

// margins: left, top, right, bottom in hundredths of a millimetre.
PrintRect ComputePrintArea(const int32_t margins[4], const PrinterMetrics& printer);

struct BandSizes {
    int32_t headerHeight;
    int32_t headerGap;
    int32_t footerHeight;
};

// headerFontHeight: tmHeight of the header/footer font. An empty template takes no room at all.
BandSizes ComputeBandSizes(int32_t headerFontHeight, int32_t dpiY, bool headerEmpty, bool footerEmpty);

// Whether the print area holds at least one line of body text (lineHeight) between the bands and one
// column (columnWidth, the body font's average character width) across. Margins that leave less would make
// every page take one character, drawn where the page has no room.
bool BodyHasRoom(const PrintRect& area, const BandSizes& bands, int32_t lineHeight, int32_t columnWidth);

struct PageLayoutJob {
    const char16_t* text = nullptr;
    uint32_t length = 0;
    PrintRect printRect{};
    BandSizes bands{};
    std::u16string_view headerTemplate;
    std::u16string_view footerTemplate;
    HeaderFooterFields fields;
    uint32_t copies = 1;
    // A page range from the Print dialog: only pages fromPage..toPage are drawn; the others are laid
    // out all the same so that the drawn pages hold what a full printout would.
    bool limitToRange = false;
    uint32_t fromPage = 1;
    uint32_t toPage = 0xFFFF;
};

enum class LayoutOutcome {
    Done,     // every copy laid out; the caller ends the document
    Canceled, // a cancel request was seen; the caller aborts the document
    Failed,   // StartPage or EndPage failed; the caller aborts the document
};

struct LayoutResult {
    LayoutOutcome outcome;
    uint32_t page;     // the last page laid out (or being laid out when it stopped)
    uint32_t position; // the next unit of the text to lay out
};

LayoutResult LayOutDocument(const PageLayoutJob& job, PrintSurface& surface, PrintProgress& progress);
