// libFuzzer target for the header and footer templates. ExpandHeaderFooter on any template, page and
// fields gives, in drawing order, one section at each alignment code and one at the end, the first one
// centred; every section holds at most 255 units and is exactly what a plain model gives: the section's
// whole expansion (dates and times cut to the 127 units of their buffer) cut to 255 units, and neither
// cut leaves half of a surrogate pair behind. A well-formed template and fields give well-formed sections.
//
// Input: four bytes of page number, the file title, date and time (texts as fuzz_input.h reads them),
// then the template as the rest of the bytes.
#include <string>
#include <vector>

#include "document/utf_convert.h"
#include "fuzz_input.h"
#include "print/header_footer.h"

namespace {

std::u16string Cut(std::u16string_view text, size_t limit) {
    return std::u16string(text.substr(0, CutBetweenCharacters(text, limit)));
}

std::vector<BandSection> Model(std::u16string_view templ, uint32_t page, const HeaderFooterFields& fields) {
    std::vector<BandSection> sections;
    std::u16string text;
    BandAlignment alignment = BandAlignment::Center;
    auto next = [&](BandAlignment following) {
        sections.push_back({text, alignment});
        text.clear();
        alignment = following;
    };
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != u'&') {
            text += templ[i];
            continue;
        }
        if (i + 1 == templ.size())
            break;
        const char16_t code = templ[++i];
        const char16_t upper = code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - 32) : code;
        if (upper == u'F')
            text += fields.fileTitle;
        else if (upper == u'P')
            for (char digit : std::to_string(page))
                text += static_cast<char16_t>(digit);
        else if (upper == u'D')
            text += Cut(fields.date, kBandScratchCapacity - 1);
        else if (upper == u'T')
            text += Cut(fields.time, kBandScratchCapacity - 1);
        else if (upper == u'L')
            next(BandAlignment::Left);
        else if (upper == u'C')
            next(BandAlignment::Center);
        else if (upper == u'R')
            next(BandAlignment::Right);
        else if (upper == u'&')
            text += u'&';
        else
            text += std::u16string{u'&', code};
    }
    sections.push_back({text, alignment});
    for (BandSection& section : sections)
        section.text = Cut(section.text, kBandSectionCapacity - 1);
    return sections;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint32_t page = static_cast<uint32_t>(in.Number(4));
    const std::u16string fileTitle = in.Text();
    const std::u16string date = in.Text();
    const std::u16string time = in.Text();
    const std::u16string templ = in.RestAsText();
    const HeaderFooterFields fields{fileTitle, date, time};

    const std::vector<BandSection> sections = ExpandHeaderFooter(templ, page, fields);
    const std::vector<BandSection> model = Model(templ, page, fields);
    FUZZ_CHECK(!sections.empty() && sections[0].alignment == BandAlignment::Center);
    FUZZ_CHECK(sections.size() == model.size());
    const bool wellFormed =
        fuzz::WellFormed(templ) && fuzz::WellFormed(fileTitle) && fuzz::WellFormed(date) && fuzz::WellFormed(time);
    for (size_t i = 0; i < sections.size(); ++i) {
        FUZZ_CHECK(sections[i].text.size() <= kBandSectionCapacity - 1);
        FUZZ_CHECK(sections[i].alignment == model[i].alignment);
        FUZZ_CHECK(sections[i].text == model[i].text);
        FUZZ_CHECK(!wellFormed || fuzz::WellFormed(sections[i].text));
    }
    return 0;
}
