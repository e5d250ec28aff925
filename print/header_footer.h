#pragma once
// Header and footer templates: plain characters, and "&" codes for the file name (&f), page (&p), date
// (&d), time (&t), the alignment of what follows (&l, &c, &r) and a literal ampersand (&&).
#include <cstdint>
#include <string_view>
#include <vector>

#include "print/print_surface.h"

inline constexpr uint32_t kBandSectionCapacity = 256; // units, the NUL included
inline constexpr uint32_t kBandScratchCapacity = 128; // one formatted date, time or page number

// What the codes stand for. The date and time are formatted once per job from its start time, so every
// page shows the same; longer texts are cut to the scratch buffer's 127 units.
struct HeaderFooterFields {
    std::u16string_view fileTitle; // empty for an untitled document
    std::u16string_view date;
    std::u16string_view time;
};

// The sections in the order they are drawn: one at each alignment code and one at the end. A template
// "&c" alone gives two empty sections, since every section is drawn, even an empty one.
std::vector<BandSection> ExpandHeaderFooter(std::u16string_view templ, uint32_t page, const HeaderFooterFields& fields);

// Frames the band and draws the expanded template inside it, narrowed by 3 points on each side.
void DrawHeaderFooter(PrintSurface& surface, PrintRect band, std::u16string_view templ, uint32_t page,
                      const HeaderFooterFields& fields);
