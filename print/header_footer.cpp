#include "print/header_footer.h"

#include <string>

#include "document/utf_convert.h"
#include "shell/size_arithmetic.h"

namespace {

// A section buffer of 255 units: what would go beyond is dropped, the rest of the template still acts. The
// cut falls between characters, and once it has fallen nothing more joins the section: half of a surrogate
// pair would draw as a broken glyph, and a shorter character after the dropped one would stand in its place.
struct SectionBuilder {
    std::u16string text;
    bool full = false;

    void Append(std::u16string_view more) {
        if (full)
            return;
        text.append(more);
        if (text.size() > kBandSectionCapacity - 1) {
            text.resize(CutBetweenCharacters(text, kBandSectionCapacity - 1));
            full = true;
        }
    }
    void Append(char16_t unit) { Append(std::u16string_view(&unit, 1)); }
};

std::u16string_view Scratch(std::u16string_view value) {
    return value.substr(0, CutBetweenCharacters(value, kBandScratchCapacity - 1));
}

char16_t UpperAscii(char16_t c) {
    // The codes are ASCII letters; no other unit upper-cases to one of them.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::u16string FormatPage(uint32_t page) {
    std::u16string digits;
    // The test comes last so that page 0 still gives one digit.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + page % 10));
        page /= 10;
    } while (page != 0);
    return digits;
}

} // namespace

std::vector<BandSection> ExpandHeaderFooter(std::u16string_view templ, uint32_t page,
                                            const HeaderFooterFields& fields) {
    std::vector<BandSection> sections;
    SectionBuilder section;
    BandAlignment alignment = BandAlignment::Center;
    auto flush = [&](BandAlignment next) {
        sections.push_back({std::move(section.text), alignment});
        section = SectionBuilder{};
        alignment = next;
    };
    for (size_t i = 0; i < templ.size(); ++i) {
        const char16_t c = templ[i];
        if (c != u'&') {
            section.Append(c);
            continue;
        }
        if (i + 1 == templ.size())
            break; // a lone "&" at the very end is not shown
        const char16_t code = templ[++i];
        switch (UpperAscii(code)) {
        case u'F': section.Append(fields.fileTitle); break;
        case u'P': section.Append(FormatPage(page)); break;
        case u'D': section.Append(Scratch(fields.date)); break;
        case u'T': section.Append(Scratch(fields.time)); break;
        case u'L': flush(BandAlignment::Left); break;
        case u'C': flush(BandAlignment::Center); break;
        case u'R': flush(BandAlignment::Right); break;
        case u'&': section.Append(u'&'); break;
        default:
            section.Append(u'&');
            section.Append(code);
            break;
        }
    }
    sections.push_back({std::move(section.text), alignment});
    return sections;
}

void DrawHeaderFooter(PrintSurface& surface, PrintRect band, std::u16string_view templ, uint32_t page,
                      const HeaderFooterFields& fields) {
    // At 600 dots per inch this is 3 * 600 / 72 = 25 dots on each side.
    const int32_t inset = MulDivRound(3, surface.DotsPerInchX(), 72); // 3 points
    PrintRect textArea = band;
    textArea.left += inset;
    textArea.right -= inset;
    surface.DrawBand(band, textArea, ExpandHeaderFooter(templ, page, fields));
}
