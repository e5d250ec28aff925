/*
 * Turns margins and printer metrics into device units, then walks the text in one forward pass per
 * copy. Run() drives Page(), which draws the header, lets Body() consume units and then draws the
 * footer. position_ is the shared cursor: Body() moves it, and Run() starts pages until it reaches
 * the end of the text. Units gather in a pending run, which is drawn when a line or a control unit
 * ends it.
 */
#include "print/page_layout.h"

#include <algorithm>

#include "shell/size_arithmetic.h"

// A margin of 2000 at 600 dpi becomes 472 device units. Large margins can leave left past right or
// top past bottom; the rectangle is returned as it is, and BodyHasRoom() is the test for that.
PrintRect ComputePrintArea(const int32_t margins[4], const PrinterMetrics& p) {
    PrintRect r;
    r.left = MulDivRound(margins[0], p.dpiX, kMarginUnitsPerInch);
    r.top = MulDivRound(margins[1], p.dpiY, kMarginUnitsPerInch);
    r.right = p.horzRes - MulDivRound(margins[2], p.dpiX, kMarginUnitsPerInch);
    r.bottom = p.vertRes - MulDivRound(margins[3], p.dpiY, kMarginUnitsPerInch);
    r.left = std::max(r.left, p.physicalOffsetX);
    r.top = std::max(r.top, p.physicalOffsetY);
    r.right = std::min(r.right, p.physicalOffsetX + p.physicalWidth);
    r.bottom = std::min(r.bottom, p.physicalOffsetY + p.physicalHeight);
    return r;
}

// A height of 0 does two things: it gives the space to the body and tells Page() not to draw that
// band. The gap goes with the header; at 600 dpi it is 33 units.
BandSizes ComputeBandSizes(int32_t headerFontHeight, int32_t dpiY, bool headerEmpty, bool footerEmpty) {
    BandSizes b;
    b.headerHeight = 2 * headerFontHeight;
    b.footerHeight = 2 * headerFontHeight;
    b.headerGap = MulDivRound(4, dpiY, 72); // 4 points
    if (headerEmpty) {
        b.headerHeight = 0;
        b.headerGap = 0;
    }
    if (footerEmpty)
        b.footerHeight = 0;
    return b;
}

bool BodyHasRoom(const PrintRect& area, const BandSizes& bands, int32_t lineHeight, int32_t columnWidth) {
    // 64-bit sums: margins are whatever the user typed, so the edges may lie far outside the page.
    const int64_t bodyTop = int64_t(area.top) + bands.headerHeight + bands.headerGap;
    const int64_t limit = int64_t(area.bottom) - bands.footerHeight;
    return limit - bodyTop >= lineHeight && int64_t(area.right) - area.left >= columnWidth;
}

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kTab = u'\t';

enum class BodyEnd { PageFull, TextDone, Canceled };

class Layout {
public:
    Layout(const PageLayoutJob& job, PrintSurface& surface, PrintProgress& progress)
        : job_(job), surface_(surface), progress_(progress) {}

    // Each copy starts again at page 1, so page numbers and the page range apply per copy. Empty
    // text or zero copies gives Done with no page started. The loop ends because Body() takes at
    // least one unit unless canceled.
    LayoutResult Run() {
        for (uint32_t copy = 0; copy < job_.copies; ++copy) {
            position_ = 0;
            page_ = 1;
            while (position_ < job_.length) {
                LayoutOutcome outcome = Page();
                if (outcome != LayoutOutcome::Done)
                    return {outcome, page_, position_};
                ++page_;
            }
        }
        return {LayoutOutcome::Done, page_, position_};
    }

private:
    const PageLayoutJob& job_;
    PrintSurface& surface_;
    PrintProgress& progress_;
    uint32_t position_ = 0;
    uint32_t page_ = 1;
    int32_t lastWidth_ = 0; // of the last unit measured in this job: it carries across lines, pages, copies
    bool output_ = false;

    // Body state of the current page.
    int32_t x_ = 0;
    int32_t y_ = 0;
    // Units from runStart_ up to position_ are laid out but not yet drawn, so y_ must not change
    // until DrawPending() has run.
    uint32_t runStart_ = 0;
    int32_t runX_ = 0;

    bool IsOutputPage() const { return !job_.limitToRange || (job_.fromPage <= page_ && page_ <= job_.toPage); }

    LayoutOutcome Page() {
        progress_.ReportPage(page_);
        output_ = IsOutputPage();
        const PrintRect& area = job_.printRect;
        if (output_) {
            if (!surface_.StartPage())
                return LayoutOutcome::Failed;
            if (job_.bands.headerHeight > 0)
                DrawHeaderFooter(surface_, {area.left, area.top, area.right, area.top + job_.bands.headerHeight},
                                 job_.headerTemplate, page_, job_.fields);
        }
        // Runs for pages outside the range too, since only Body() advances position_. A cancel
        // leaves before the footer and EndPage.
        if (Body() == BodyEnd::Canceled)
            return LayoutOutcome::Canceled;
        if (output_) {
            if (job_.bands.footerHeight > 0)
                DrawHeaderFooter(surface_, {area.left, area.bottom - job_.bands.footerHeight, area.right, area.bottom},
                                 job_.footerTemplate, page_, job_.fields);
            if (!surface_.EndPage())
                return LayoutOutcome::Failed;
        }
        return LayoutOutcome::Done;
    }

    // Leaves runStart_ as it is: a caller that goes on must call StartRun() next, or the same
    // units are drawn twice.
    void DrawPending() {
        if (position_ > runStart_ && output_)
            surface_.DrawRun(runX_, y_, job_.text + runStart_, position_ - runStart_);
    }

    void StartRun(uint32_t start, int32_t x) {
        runStart_ = start;
        runX_ = x;
    }

    BodyEnd Body() {
        const PrintRect& area = job_.printRect;
        const PrintFontMetrics metrics = surface_.BeginBody();
        const int32_t lineHeight = metrics.height;
        const int32_t tabWidth = 8 * metrics.aveCharWidth;
        const int32_t limit = area.bottom - job_.bands.footerHeight;
        const uint32_t firstOfPage = position_;
        x_ = area.left;
        y_ = area.top + job_.bands.headerHeight + job_.bands.headerGap;
        StartRun(position_, area.left);

        auto pageFull = [&] { return y_ + lineHeight >= limit; };

        while (position_ < job_.length) {
            const char16_t unit = job_.text[position_];
            int32_t w = 0;
            if (unit != kCr && unit != kLf && unit != kTab) {
                w = surface_.MeasureUnit(unit);
                lastWidth_ = w;
                x_ += w;
                // With left 100, right 200 and units 10 wide, the eighth gives 180 + 10 and stays;
                // the ninth gives 190 + 10, which is not below 200, and wraps.
                if (x_ + w < area.right) {
                    ++position_;
                    continue;
                }
                // No room for one more unit of this width after it: the line wraps before it.
            }
            // The run ends before this unit. It is drawn, and every such end looks for a cancel request.
            DrawPending();
            if (progress_.CancelRequested()) {
                surface_.EndBody();
                return BodyEnd::Canceled;
            }
            if (unit == kCr) {
                ++position_;
                StartRun(position_, x_); // the LF that follows does the work
                continue;
            }
            if (unit == kLf) {
                ++position_;
                x_ = area.left;
                y_ += lineHeight;
                StartRun(position_, area.left);
            } else if (unit == kTab) {
                ++position_;
                // Moves to the next stop counted from the left edge: with left 100 and tabWidth
                // 80, an x_ of 130 goes to 180, and 180 goes to 260. The test keeps a zero width
                // out of the modulo.
                if (tabWidth > 0)
                    x_ = x_ + tabWidth - ((x_ - area.left) % tabWidth);
                StartRun(position_, x_);
                if (x_ + lastWidth_ >= area.right) {
                    x_ = area.left;
                    y_ += lineHeight;
                    StartRun(position_, area.left);
                }
            } else {
                y_ += lineHeight;
                // The page's first unit is placed even with no room, or Run() would never end. Any
                // other unit is left for the next page and measured again there.
                if (pageFull() && position_ != firstOfPage) {
                    StartRun(position_, area.left); // it opens the next page
                    break;
                }
                StartRun(position_, area.left);
                x_ = area.left + w;
                ++position_;
            }
            if (pageFull())
                break;
        }
        // Draws the last line when the text ends without a line feed, or the single unit forced
        // onto a full page; after the other breaks the run is empty.
        DrawPending();
        surface_.EndBody();
        if (progress_.CancelRequested())
            return BodyEnd::Canceled;
        return position_ < job_.length ? BodyEnd::PageFull : BodyEnd::TextDone;
    }
};

} // namespace

LayoutResult LayOutDocument(const PageLayoutJob& job, PrintSurface& surface, PrintProgress& progress) {
    return Layout(job, surface, progress).Run();
}
