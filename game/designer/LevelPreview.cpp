/*
 * Paints a level plan and the result of its winnability analysis into a raster in memory.
 * LayOutPreview settles how many columns and rows there are, DrawLevelPreview turns down a plan
 * whose picture is too big before it creates the canvas, and from then on road positions come from
 * that one PreviewLayout, mostly through Painter. Painting goes from back to front: road, steps,
 * finish, danger lanes, best run, objects, margin badges, then header and legend. Later layers
 * cover earlier ones, so moving a block changes what stays visible.
 */
#include "game/designer/LevelPreview.h"

#include "engine/core/Format.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Game {
namespace {

using eng::raster::Bytes;
using eng::raster::Rgba;
using eng::raster::TextAlign;
using eng::raster::WithAlpha;

// Rows per column at most before the road is cut into another column.
constexpr int kRowsPerColumn = 60;
// Rows of run-out drawn after the end of the level.
constexpr int kRunOutRows = 3;
// Largest picture drawn: pixels a side, and pixels in all (16 bytes each while
// drawing: about 256 MB).
constexpr int kMaxSide = 16000;
constexpr std::int64_t kMaxPixels = std::int64_t{16} << 20;

namespace colour {
const Rgba Background = Bytes(24, 27, 36);
const Rgba Panel = Bytes(34, 38, 50);
const Rgba Title = Bytes(240, 242, 248);
const Rgba Muted = Bytes(146, 152, 170);
const Rgba RoadLow = Bytes(62, 70, 88);
const Rgba RoadHigh = Bytes(150, 162, 184);
const Rgba LaneMark = Bytes(230, 234, 244, 60);
const Rgba Edge = Bytes(14, 16, 22);
const Rgba Step = Bytes(242, 140, 60);
const Rgba StepEdge = Bytes(178, 90, 30);
const Rgba Bone = Bytes(248, 232, 196);
const Rgba BoneEdge = Bytes(176, 140, 76);
const Rgba Shirt = Bytes(60, 186, 96);
const Rgba ShirtEdge = Bytes(24, 92, 48);
const Rgba Skin = Bytes(246, 208, 166);
const Rgba Path = Bytes(255, 94, 162);
const Rgba PathHalo = Bytes(255, 255, 255, 210);
// Crash and Doomed mark both the lanes where leaving the best run loses and the badges of small
// margins. Crash also colours the crash cross and the losing verdict, so a new value shows in all
// these places.
const Rgba Crash = Bytes(232, 64, 56);
const Rgba Doomed = Bytes(236, 170, 60);
const Rgba Good = Bytes(72, 200, 120);
const Rgba Beside = Bytes(232, 64, 56);
} // namespace colour

// Brings the canvas and the layout together for the drawing code. It holds references only, so the
// canvas, layout and plan must outlive it; in DrawLevelPreview all three do.
struct Painter {
    eng::raster::Raster& canvas;
    const PreviewLayout& layout;
    const LevelPlan& plan;

    float Left(int row) const { return layout.RoadLeft(row); }
    float Right(int row) const {
        return layout.RoadLeft(row) + layout.laneWidth * static_cast<float>(layout.lanes);
    }
    float Top(int row) const { return layout.RowTop(row); }
    float Bottom(int row) const { return layout.RowTop(row) + layout.rowHeight; }
    float RowCentre(int row) const { return layout.RowCentre(row); }
    // Integer division gives the column a row falls in. Two rows that follow each other can lie in
    // different columns, and then no line may be drawn straight between them.
    bool SameColumn(int a, int b) const { return a / layout.rowsPerColumn == b / layout.rowsPerColumn; }

    // Draws a bone centred on (cx, cy): a bar with two knobs at each end. The whole shape is
    // painted twice, first larger and dark, then at its own size, so the dark rim shows only
    // around the outside and not where bar and knobs meet. The bar grows by twice `grow` because
    // its width covers both sides.
    void Food(float cx, float cy, float alpha) {
        const float reach = layout.laneWidth * 0.2f;
        const float knob = std::max(2.0f, layout.rowHeight * 0.16f);
        for (int pass = 0; pass < 2; ++pass) {
            const Rgba c = WithAlpha(pass == 0 ? colour::BoneEdge : colour::Bone, alpha);
            const float grow = pass == 0 ? 1.2f : 0.0f;
            canvas.Line(cx - reach, cy, cx + reach, cy, knob * 1.2f + grow * 2.0f, c);
            for (const float sx : {-1.0f, 1.0f})
                for (const float sy : {-1.0f, 1.0f})
                    canvas.FillCircle(cx + sx * reach, cy + sy * knob * 0.7f, knob + grow, c);
        }
    }

    // Body first, then head, so that the head overlaps the top of the body. Each part is laid over
    // a copy 1.2 pixels larger on every side, which leaves an outline.
    void Bystander(float cx, float cy, float alpha) {
        const float h = layout.rowHeight;
        const float bodyTop = cy - h * 0.12f, bodyBottom = cy + h * 0.42f;
        const float halfWidth = layout.laneWidth * 0.17f;
        canvas.FillRect(cx - halfWidth - 1.2f, bodyTop - 1.2f, cx + halfWidth + 1.2f, bodyBottom + 1.2f,
                        WithAlpha(colour::ShirtEdge, alpha), halfWidth);
        canvas.FillRect(cx - halfWidth, bodyTop, cx + halfWidth, bodyBottom, WithAlpha(colour::Shirt, alpha),
                        halfWidth);
        const float headY = cy - h * 0.26f, headR = h * 0.2f;
        canvas.FillCircle(cx, headY, headR + 1.2f, WithAlpha(colour::ShirtEdge, alpha));
        canvas.FillCircle(cx, headY, headR, WithAlpha(colour::Skin, alpha));
    }

    // Two rows of squares, each half of `height`. The last square is cut off at x1, so the band
    // ends exactly at the road's edge whatever the road's width.
    void Checker(float x0, float y, float x1, float height) {
        const float square = height / 2.0f;
        int column = 0;
        for (float x = x0; x < x1; x += square, ++column)
            for (int row = 0; row < 2; ++row)
                canvas.FillRect(x, y + square * static_cast<float>(row), std::min(x + square, x1),
                                y + square * static_cast<float>(row + 1),
                                (column + row) % 2 == 0 ? Bytes(250, 250, 250) : Bytes(20, 20, 24));
    }

    // `x` is the left edge and `cy` the vertical middle. The box is the text width plus 0.9 of the
    // size, and the text starts 0.45 of the size in, which leaves equal room on both sides. Code
    // that puts something to the right of a badge repeats this width sum and must change with it.
    void Badge(float x, float cy, const std::string& text, Rgba fill, Rgba ink, float size) {
        const float w = canvas.TextWidth(size, text) + size * 0.9f;
        canvas.FillRect(x, cy - size * 0.72f, x + w, cy + size * 0.72f, fill, size * 0.7f);
        canvas.Text(x + size * 0.45f, cy + size * 0.36f, size, text, ink);
    }
};

// Blends by where `height` lies between the lowest and highest stretch: with low 0 and high 4,
// height 1 is a quarter of the way to RoadHigh. A level of one height returns early, which avoids
// a division by zero, and the differences are taken in 64 bits so that far apart heights cannot
// overflow.
Rgba RoadColour(int height, int low, int high) {
    if (high <= low) return colour::RoadLow;
    return glm::mix(colour::RoadLow, colour::RoadHigh,
                    static_cast<float>(std::int64_t{height} - low) /
                        static_cast<float>(std::int64_t{high} - low));
}

// `most` counts the dots too: 50 bytes with a limit of 48 become 45 bytes and "...". It must be at
// least 3, or the unsigned subtraction wraps round.
std::string Shortened(const std::string& text, std::size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

} // namespace

// With 3 lanes a column is 40 + 90 + 58 = 188 pixels wide, so the road of column 0 starts at 24 +
// 40 = 64 and that of column 1 at 24 + 188 + 22 + 40 = 274.
float PreviewLayout::RoadLeft(int row) const {
    const int column = row / rowsPerColumn;
    return margin + static_cast<float>(column) * (ColumnWidth() + gap) + gutter;
}

float PreviewLayout::RowTop(int row) const {
    return header + static_cast<float>(row % rowsPerColumn) * rowHeight;
}

// There is one gap fewer than there are columns. The floor of 560 matters for short levels: one
// column of 3 lanes needs only 236 pixels, too few for the header and legend lines.
int PreviewLayout::Width() const {
    const float w =
        margin * 2.0f + static_cast<float>(columns) * ColumnWidth() + static_cast<float>(columns - 1) * gap;
    return static_cast<int>(std::ceil(std::max(w, 560.0f)));
}

int PreviewLayout::Height() const {
    return static_cast<int>(std::ceil(header + static_cast<float>(rowsPerColumn) * rowHeight + footer));
}

// Rounds up twice: first to the fewest columns of at most kRowsPerColumn rows, then to the rows
// each needs when they are shared evenly. A level of 100 rows shows 103, which makes 2 columns of
// 52 places, the last one holding 51 rows. No column comes out empty, since one column fewer could
// not hold all the rows.
PreviewLayout LayOutPreview(const LevelPlan& plan) {
    PreviewLayout layout;
    layout.lanes = std::max(plan.lanes, 1);
    // The sum is made in 64 bits and capped so that it fits an int. A level at the cap would need
    // over 279,000 columns, far beyond kMaxSide, so DrawLevelPreview turns it down and the cap
    // never shows in a picture.
    const std::int64_t shown = std::min<std::int64_t>(
        std::max({plan.rows, plan.FinishRow(), plan.totalDistance}) + std::int64_t{kRunOutRows},
        std::int64_t{1} << 24);
    layout.rowsShown = static_cast<int>(shown);
    layout.columns = static_cast<int>((shown + kRowsPerColumn - 1) / kRowsPerColumn);
    layout.rowsPerColumn = static_cast<int>((shown + layout.columns - 1) / layout.columns);
    return layout;
}

std::optional<eng::raster::Raster> DrawLevelPreview(const LevelPlan& plan, const Winnability& w,
                                                    const PreviewCaption& caption, std::string& error) {
    const PreviewLayout layout = LayOutPreview(plan);
    // Checked before the canvas is made, so a huge plan costs no memory. The area is multiplied in
    // 64 bits, and a plan without segments must stop here because the shading below reads the
    // first one.
    if (layout.Width() > kMaxSide || layout.Height() > kMaxSide ||
        std::int64_t{layout.Width()} * layout.Height() > kMaxPixels || plan.segments.empty()) {
        error = eng::Format("a picture of {0} rows of {1} lanes would be too large to draw", layout.rowsShown,
                            plan.lanes);
        return std::nullopt;
    }
    eng::raster::Raster canvas(layout.Width(), layout.Height(), colour::Background);
    Painter paint{canvas, layout, plan};
    const float lw = layout.laneWidth, rh = layout.rowHeight;

    // The road, row by row, shaded by the height of its stretch.
    int low = plan.segments.front().Height, high = low;
    for (const RoadSegment& s : plan.segments)
        low = std::min(low, s.Height), high = std::max(high, s.Height);
    const int finish = plan.FinishRow();
    const int end = std::max(plan.rows, plan.totalDistance);
    for (int row = 0; row < layout.rowsShown; ++row) {
        Rgba road = RoadColour(plan.RoadHeightAt(row), low, high);
        // The two fades add up: a row past both the finish and the end keeps 0.65 * 0.55, about 36
        // percent, of its own colour.
        if (row >= finish) road = glm::mix(road, colour::Background, 0.35f);
        if (row >= end) road = glm::mix(road, colour::Background, 0.45f);
        // The extra half pixel reaches under the next row, which is painted afterwards, so no
        // background shows between rows.
        canvas.FillRect(paint.Left(row), paint.Top(row), paint.Right(row), paint.Bottom(row) + 0.5f, road);
        // Each stroke climbs one row height over the same distance to the right, so it runs at 45
        // degrees. Cutting it at a road edge by some pixels therefore moves its end up or down by
        // as many: a stroke starting 8 pixels left of the road begins at the edge, 8 pixels above
        // the row's bottom.
        if (row >= finish) {
            // Past the finish line: hatched.
            for (float x = paint.Left(row) - rh; x < paint.Right(row); x += 8.0f)
                canvas.Line(std::max(x, paint.Left(row)),
                            paint.Bottom(row) - std::max(0.0f, paint.Left(row) - x),
                            std::min(x + rh, paint.Right(row)),
                            paint.Top(row) + std::max(0.0f, x + rh - paint.Right(row)), 1.0f,
                            Bytes(255, 255, 255, 22));
        }
        // Starts at 1 because lane 0 begins at the road's own edge. A mark covers half of the
        // row's height, so marks of successive rows read as a dashed line.
        for (int lane = 1; lane < plan.lanes; ++lane) {
            const float x = paint.Left(row) + lw * static_cast<float>(lane);
            canvas.Line(x, paint.Top(row) + rh * 0.2f, x, paint.Top(row) + rh * 0.7f, 1.2f, colour::LaneMark);
        }
    }
    for (int column = 0; column < layout.columns; ++column) {
        const int first = column * layout.rowsPerColumn;
        // The last column may hold fewer rows than the others, so its frame ends at the last row
        // shown.
        const int last = std::min(layout.rowsShown, first + layout.rowsPerColumn) - 1;
        canvas.StrokeRect(paint.Left(first) - 1.0f, paint.Top(first) - 1.0f, paint.Right(first) + 1.0f,
                          paint.Bottom(last) + 1.0f, 2.0f, colour::Edge);
    }

    // Line or row numbers in the gutter.
    for (int row = 0; row < layout.rowsShown; ++row) {
        const std::int64_t number = plan.FromText() ? std::int64_t{row} + plan.firstLine : row;
        // Labels the numbers divisible by 5, not every fifth row: in a text level whose first line
        // is 3, row 2 carries the 5. The top row of a column is labelled whatever its number.
        if (number % 5 != 0 && row % layout.rowsPerColumn != 0) continue;
        canvas.Text(paint.Left(row) - 7.0f, paint.Top(row) + rh * 0.72f, rh * 0.62f, std::to_string(number),
                    colour::Muted, TextAlign::Right);
    }

    // Steps and stretch heights, labelled at the side.
    std::vector<int> heights = CharacterHeights(plan);
    for (std::size_t i = 0; i < plan.segments.size(); ++i) {
        const RoadSegment& s = plan.segments[i];
        // Stopping here instead of skipping relies on the segments being sorted by StartDistance.
        if (s.StartDistance >= layout.rowsShown) break;
        const int row = s.StartDistance;
        // The rise is measured from the character's height one row earlier, not from the previous
        // stretch, because the character does not come down with the road. After running at 3, a
        // stretch of height 5 is labelled +2 and one of height 1 is labelled -2.
        const int before = row > 0 && row - 1 < static_cast<int>(heights.size())
                               ? heights[static_cast<std::size_t>(row - 1)]
                               : 0;
        const std::int64_t rise = std::int64_t{s.Height} - before;
        const float top = paint.Top(row), side = paint.Right(row) + 6.0f;
        // Only a rise above the character fills the row as a step. Other changes of stretch get a
        // thin line and a muted badge, and row 0 gets neither, as nothing comes before it.
        if (row > 0 && rise > 0) {
            canvas.FillRect(paint.Left(row), top, paint.Right(row), paint.Bottom(row),
                            WithAlpha(colour::Step, 0.9f));
            canvas.FillRect(paint.Left(row), top, paint.Right(row), top + 2.0f, colour::StepEdge);
            paint.Badge(side, paint.RowCentre(row), eng::Format("+{0}", rise), colour::Step, colour::Edge,
                        rh * 0.62f);
        } else if (row > 0) {
            canvas.FillRect(paint.Left(row), top, paint.Right(row), top + 1.5f, Bytes(255, 255, 255, 90));
            paint.Badge(side, paint.RowCentre(row), rise < 0 ? eng::Format("{0}", rise) : std::string("0"),
                        colour::Panel, colour::Muted, rh * 0.62f);
        }
    }
    // The height of the road at the top of each column and after each step.
    for (int row = 0; row < std::min(layout.rowsShown, finish); ++row) {
        const bool columnTop = row % layout.rowsPerColumn == 0;
        const RoadSegment& s = plan.segments[plan.SegmentIndexAt(row)];
        // The height goes on the second row of a stretch, since the first already has the badge of
        // its step in the same place. A stretch of a single row therefore gets no height label
        // unless it tops a column.
        const bool afterStep = s.StartDistance > 0 && row - 1 == s.StartDistance;
        if (!columnTop && !afterStep) continue;
        if (columnTop && row > 0 && s.StartDistance == row) continue; // the step's badge is there
        canvas.Text(paint.Right(row) + 7.0f, paint.RowCentre(row) + rh * 0.3f, rh * 0.56f,
                    eng::Format("h {0}", s.Height), colour::Muted);
    }

    // The finish line, and the end of the level when it lies elsewhere.
    if (finish < layout.rowsShown) {
        // Starts 3 pixels above the row and is 7 high, so the band straddles the boundary between
        // the last row before the finish and the first one after it.
        paint.Checker(paint.Left(finish), paint.Top(finish) - 3.0f, paint.Right(finish), 7.0f);
        canvas.Text(paint.Right(finish) + 6.0f, paint.Top(finish) + rh * 0.9f, rh * 0.56f, "FINISH",
                    colour::Title);
    }
    if (end != finish && end < layout.rowsShown) {
        for (float x = paint.Left(end); x < paint.Right(end); x += 8.0f)
            canvas.Line(x, paint.Top(end), std::min(x + 4.0f, paint.Right(end)), paint.Top(end), 2.0f,
                        colour::Title);
        canvas.Text(paint.Right(end) + 6.0f, paint.Top(end) + rh * 0.9f, rh * 0.56f, "END", colour::Title);
    }
    canvas.Text(paint.Left(0), paint.Top(0) - 6.0f, rh * 0.62f, "START", colour::Title);

    // Lanes where leaving the best run loses.
    for (const DangerRow& d : w.dangers)
        for (const LaneDanger& l : d.lanes) {
            const float x = paint.Left(d.row) + lw * static_cast<float>(l.lane);
            const Rgba c = l.crashesHere ? colour::Crash : colour::Doomed;
            // The inset of 1.5 pixels keeps boxes of neighbouring lanes and rows apart, so each
            // lane can be told from the next.
            canvas.FillRect(x + 1.5f, paint.Top(d.row) + 1.5f, x + lw - 1.5f, paint.Bottom(d.row) - 1.5f,
                            WithAlpha(c, 0.35f), 3.0f);
            canvas.StrokeRect(x + 1.5f, paint.Top(d.row) + 1.5f, x + lw - 1.5f, paint.Bottom(d.row) - 1.5f,
                              1.5f, WithAlpha(c, 0.95f), 3.0f);
        }

    // The best run: a line through the lanes it takes, under the objects.
    const std::size_t steps = w.lanes.size();
    // The whole halo is drawn before any of the coloured line. Drawing both for one row at a time
    // would let the halo of the next row cover the end of the line before it.
    for (int pass = 0; pass < 2; ++pass) {
        const float width = pass == 0 ? 7.0f : 3.5f;
        const Rgba c = pass == 0 ? colour::PathHalo : colour::Path;
        for (std::size_t i = 0; i < steps; ++i) {
            const int row = static_cast<int>(i);
            if (row >= layout.rowsShown) break;
            const float x = layout.LaneCentre(row, w.lanes[i]), y = layout.RowCentre(row);
            if (i == 0) canvas.Line(x, paint.Top(row), x, y, width, c);
            if (i + 1 < steps && row + 1 < layout.rowsShown) {
                const int next = row + 1;
                const float nx = layout.LaneCentre(next, w.lanes[i + 1]), ny = layout.RowCentre(next);
                // At a column break the line runs to the bottom of its row and starts again at the
                // top of the next column, already in the lane of the next row.
                if (paint.SameColumn(row, next)) {
                    canvas.Line(x, y, nx, ny, width, c);
                } else {
                    canvas.Line(x, y, x, paint.Bottom(row), width, c);
                    canvas.Line(nx, paint.Top(next), nx, ny, width, c);
                }
            } else if (w.winnable) {
                // On to the end of the level.
                for (int r = row; r < std::min(layout.rowsShown, end); ++r) {
                    // A winning run may have fewer lane entries than the level has rows, so the
                    // last lane is held down to the end. Each piece reaches the next row's centre,
                    // or the bottom of its own row at a column break or at the end. A losing run
                    // stops at its last entry.
                    const float cx = layout.LaneCentre(r, w.lanes[i]);
                    canvas.Line(cx, layout.RowCentre(r), cx,
                                r + 1 < std::min(layout.rowsShown, end) && paint.SameColumn(r, r + 1)
                                    ? layout.RowCentre(r + 1)
                                    : paint.Bottom(r),
                                width, c);
                }
            }
        }
    }

    // Objects.
    for (const PlanObject& o : plan.objects) {
        if (o.row >= layout.rowsShown) continue;
        const bool onRoad = plan.OnRoad(o);
        // Lanes past the right edge are all drawn just beside the road: with 3 lanes, an object in
        // lane 7 is placed as if in lane 3, centred 15 pixels outside. The limit that follows
        // keeps it within the side strip if the sizes change.
        float cx = layout.LaneCentre(o.row, std::min(o.lane, plan.lanes));
        if (!onRoad) cx = std::min(cx, paint.Right(o.row) + layout.side - lw * 0.5f);
        const float cy = layout.RowCentre(o.row);
        const bool reachable =
            onRoad && o.row < static_cast<int>(heights.size()) &&
            (o.kind == LevelObjectKind::Person || o.height == heights[static_cast<std::size_t>(o.row)]);
        // Food fades when it is beside the road or at another height than the character.
        // Bystanders on the road stay solid at any height; those beside it fade too.
        const float alpha = reachable || (onRoad && o.kind == LevelObjectKind::Person) ? 1.0f : 0.42f;
        if (o.kind == LevelObjectKind::Food)
            paint.Food(cx, cy, alpha);
        else
            paint.Bystander(cx, cy, alpha);
        if (!onRoad) canvas.StrokeCircle(cx, cy, rh * 0.55f, 1.5f, colour::Beside);
    }

    // Margins of the paying contacts along the run, and a crash.
    for (const PathEvent& e : w.events) {
        if (!e.Pays() || e.row >= layout.rowsShown) continue;
        if (e.crashed) {
            const float cx = layout.LaneCentre(e.row, e.lane), cy = layout.RowCentre(e.row), r = rh * 0.55f;
            // The wider dark strokes go first and leave a rim around the red ones.
            canvas.Line(cx - r, cy - r, cx + r, cy + r, 4.0f, colour::Edge);
            canvas.Line(cx - r, cy + r, cx + r, cy - r, 4.0f, colour::Edge);
            canvas.Line(cx - r, cy - r, cx + r, cy + r, 2.5f, colour::Crash);
            canvas.Line(cx - r, cy + r, cx + r, cy - r, 2.5f, colour::Crash);
            // Beside the step's badge when the step is what crashes it.
            const float labelX =
                paint.Right(e.row) + 6.0f +
                (e.kind == PathEventKind::Step
                     ? canvas.TextWidth(rh * 0.62f, "+" + std::to_string(e.rise)) + rh * 0.62f + 6.0f
                     : 0.0f);
            canvas.Text(labelX, cy + rh * 0.3f, rh * 0.56f, "CRASH", colour::Crash);
            continue;
        }
        const std::string text = std::to_string(e.Margin());
        // A margin of 0 is red, 1 and 2 are amber, and 3 or more is green.
        const Rgba fill = e.Margin() == 0 ? colour::Crash : (e.Margin() <= 2 ? colour::Doomed : colour::Good);
        if (e.kind == PathEventKind::Step) {
            // The step's own badge already stands at this side, so its width is worked out again
            // from the same text, size and 0.9 padding as in Badge, with 4 pixels of space added.
            // Change them together or the two badges overlap.
            const float x = paint.Right(e.row) + 6.0f +
                            canvas.TextWidth(rh * 0.62f, "+" + std::to_string(e.rise)) + rh * 0.62f * 0.9f +
                            4.0f;
            paint.Badge(x, layout.RowCentre(e.row), text, fill, colour::Edge, rh * 0.56f);
        } else {
            const float x = layout.LaneCentre(e.row, e.lane) + lw * 0.22f;
            paint.Badge(x, paint.Top(e.row) + rh * 0.3f, text, fill, colour::Edge, rh * 0.5f);
        }
    }

    // Header: title, verdict and counts.
    const float m = layout.margin;
    canvas.Text(m, 34.0f, 21.0f, Shortened(caption.title, 48), colour::Title);
    std::string verdict;
    Rgba verdictColour = colour::Good;
    std::string detail;
    if (w.winnable) {
        verdict = "WINNABLE";
        detail = eng::Format("best run ends with {0} segments", w.finalSegments);
        if (w.tightestMargin) detail += eng::Format(" \u00b7 tightest margin {0}", *w.tightestMargin);
    } else {
        verdict = "NOT WINNABLE";
        verdictColour = colour::Crash;
        detail =
            w.notAnalysed ? Shortened(*w.notAnalysed, 60) : "every run crashes by " + plan.RowName(w.deadRow);
    }
    if (caption.warnings > 0)
        detail += eng::Format(" \u00b7 {0} warning{1}", caption.warnings, caption.warnings == 1 ? "" : "s");
    const float pillWidth = canvas.TextWidth(13.0f, verdict) + 18.0f;
    canvas.FillRect(m, 46.0f, m + pillWidth, 68.0f, verdictColour, 11.0f);
    canvas.Text(m + 9.0f, 62.0f, 13.0f, verdict, colour::Edge);
    canvas.Text(m + pillWidth + 10.0f, 62.0f, 13.0f, detail, colour::Title);
    int food = 0, people = 0;
    for (const PlanObject& o : plan.objects)
        (o.kind == LevelObjectKind::Food ? food : people) += plan.OnRoad(o) ? 1 : 0;
    // Arguments 5 and 6 are the plural endings, used out of order: 1 gives "1 stretch", 2 gives "2
    // stretches". Food and bystanders beside the road are not counted.
    canvas.Text(
        m, 86.0f, 12.0f,
        eng::Format("{0} rows \u00b7 {1} lanes \u00b7 {2} stretch{5} \u00b7 {3} food \u00b7 {4} bystander{6}",
                    plan.rows, plan.lanes, plan.segments.size(), food, people,
                    plan.segments.size() == 1 ? "" : "es", people == 1 ? "" : "s"),
        colour::Muted);

    // Legend, on as many lines as the width needs.
    const float legendSize = 11.0f;
    float lx = m;
    // Lines are 20 pixels apart, so three of them, at 18, 38 and 58, fit in the footer of 66. More
    // entries or longer labels may need a taller footer.
    float ly = static_cast<float>(layout.Height()) - layout.footer + 18.0f;
    struct Item {
        std::function<float(float, float)> draw; // draws the sample at (x, y), returns its width
        std::string label;
    };
    const std::vector<Item> items = {
        {[&](float x, float y) {
             paint.Food(x + 8.0f, y, 1.0f);
             return 18.0f;
         },
         "food"},
        {[&](float x, float y) {
             paint.Bystander(x + 5.0f, y, 1.0f);
             return 12.0f;
         },
         "bystander"},
        {[&](float x, float y) {
             paint.Food(x + 8.0f, y, 0.42f);
             return 18.0f;
         },
         "out of reach"},
        {[&](float x, float y) {
             canvas.FillRect(x, y - 6.0f, x + 14.0f, y + 6.0f, colour::Step, 3.0f);
             return 16.0f;
         },
         "step"},
        {[&](float x, float y) {
             canvas.Line(x + 2.0f, y, x + 16.0f, y, 7.0f, colour::PathHalo);
             canvas.Line(x + 2.0f, y, x + 16.0f, y, 3.5f, colour::Path);
             return 20.0f;
         },
         "best run"},
        {[&](float x, float y) {
             paint.Badge(x, y, "2", colour::Doomed, colour::Edge, 10.0f);
             return 14.0f;
         },
         "margin"},
        {[&](float x, float y) {
             canvas.FillRect(x, y - 6.0f, x + 14.0f, y + 6.0f, WithAlpha(colour::Crash, 0.6f), 3.0f);
             return 16.0f;
         },
         "leaving it crashes"},
        {[&](float x, float y) {
             canvas.FillRect(x, y - 6.0f, x + 14.0f, y + 6.0f, WithAlpha(colour::Doomed, 0.5f), 3.0f);
             return 16.0f;
         },
         "leaving it cannot win"},
    };
    for (const Item& item : items) {
        const float sampleWidth = 22.0f;
        const float width = sampleWidth + canvas.TextWidth(legendSize, item.label) + 14.0f;
        // An entry that would pass the right margin moves to the next line, unless it is already
        // first on its line, where moving would gain nothing. Its width allows 22 pixels for the
        // sample, while the label is placed by the width the sample returns.
        if (lx + width > static_cast<float>(layout.Width()) - m && lx > m) {
            lx = m;
            ly += 20.0f;
        }
        const float sample = item.draw(lx, ly);
        canvas.Text(lx + sample + 5.0f, ly + 4.0f, legendSize, item.label, colour::Muted);
        lx += width;
    }
    return canvas;
}

} // namespace Game
