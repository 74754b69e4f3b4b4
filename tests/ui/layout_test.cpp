#include <gtest/gtest.h>

#include "engine/ui/layout.h"

namespace nt {
namespace {

TEST(UiLayout, AnchoredRectangles) {
    const Rect parent{Vec2(0, 0), Vec2(800, 600)};
    struct Case { Anchoring a; Rect want; };
    const Case cases[] = {
        // A point anchor at the centre: size around the pivot.
        {{Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(100, 50)}, {Vec2(350, 275), Vec2(450, 325)}},
        // Bottom right corner, pivot at the widget's own corner, moved inwards.
        {{Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-10, 20), Vec2(100, 50)}, {Vec2(690, 20), Vec2(790, 70)}},
        // Stretched over the parent and inset by 10 on each side.
        {{Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(-20, -20)}, {Vec2(10, 10), Vec2(790, 590)}},
        // Stretched across the top strip, 40 high.
        {{Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0.0f), Vec2(0, 40)}, {Vec2(0, 560), Vec2(800, 600)}},
        // Right half, moved.
        {{Vec2(0.5f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(5, 0), Vec2(0.0f)}, {Vec2(405, 0), Vec2(805, 600)}},
    };
    for (const Case& c : cases) {
        const Rect r = place_in_parent(parent, c.a);
        EXPECT_NEAR(r.min.x, c.want.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.want.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, c.want.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, c.want.max.y, 1e-3f);
    }
    // The same in an offset parent.
    const Rect r = place_in_parent(Rect{Vec2(100, 200), Vec2(300, 400)}, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(10, 10), Vec2(20, 20)});
    EXPECT_EQ(r, (Rect{Vec2(110, 210), Vec2(130, 230)}));
}

TEST(UiLayout, ScreenScaleFollowsWidthHeightOrBoth) {
    EXPECT_FLOAT_EQ(scale_for_screen({1920, 1080}, {960, 540}, 0), 2.0f);
    EXPECT_FLOAT_EQ(scale_for_screen({1920, 1080}, {960, 540}, 1), 2.0f);
    // 4:3 screen against a 16:9 layout: width gives 1, height 4/3, halfway is their geometric mean.
    EXPECT_FLOAT_EQ(scale_for_screen({960, 720}, {960, 540}, 0), 1.0f);
    EXPECT_NEAR(scale_for_screen({960, 720}, {960, 540}, 1), 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(scale_for_screen({960, 720}, {960, 540}, 0.5f), std::sqrt(4.0f / 3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(scale_for_screen({960, 720}, {0, 540}, 0.5f), 1.0f); // no reference: unscaled
}

// Every character 10 wide at size 10, so widths are easy to read.
float fixed(std::string_view t, float size, bool) { return static_cast<float>(t.size()) * size; }

std::vector<std::string> line_texts(const std::vector<TextSpan>& spans, const TextLines& lines) {
    std::vector<std::string> out;
    float y = -1;
    for (const TextPiece& p : lines.pieces) {
        if (p.offset.y != y) { out.emplace_back(); y = p.offset.y; }
        out.back() += spans[p.span].text.substr(p.begin, p.end - p.begin);
    }
    return out;
}

TEST(UiLayout, TextWrapsAtSpacesAndBreaksLongWords) {
    TextStyle s;
    s.size = 10;
    const auto spans = parse_rich_text("one two three fourteenchars x", s);
    TextLines lines;
    lay_out_text(spans, 100, true, TextAlign::TopLeft, Vec2(100, 200), 1.0f, fixed, lines);
    const auto texts = line_texts(spans, lines);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "one two ");
    EXPECT_EQ(texts[1], "three ");
    EXPECT_EQ(texts[2], "fourteench"); // ten characters fill the line
    EXPECT_EQ(texts[3], "ars x");
    EXPECT_EQ(lines.line_count, 4);
    EXPECT_FLOAT_EQ(lines.extent.y, 40);
}

TEST(UiLayout, TextAlignmentAndForcedBreaks) {
    TextStyle s;
    s.size = 10;
    const auto spans = parse_rich_text("ab\nabcd", s);
    TextLines lines;
    lay_out_text(spans, 0, false, TextAlign::MiddleCenter, Vec2(100, 100), 1.0f, fixed, lines);
    ASSERT_EQ(lines.line_count, 2);
    ASSERT_EQ(lines.pieces.size(), 2u);
    EXPECT_FLOAT_EQ(lines.pieces[0].offset.x, 40); // 20 wide, centred in 100
    EXPECT_FLOAT_EQ(lines.pieces[0].offset.y, 40); // two lines of 10 centred in 100
    EXPECT_FLOAT_EQ(lines.pieces[1].offset.x, 30);
    EXPECT_FLOAT_EQ(lines.pieces[1].offset.y, 50);

    lay_out_text(spans, 0, false, TextAlign::BottomRight, Vec2(100, 100), 1.0f, fixed, lines);
    EXPECT_FLOAT_EQ(lines.pieces[1].offset.x, 60);
    EXPECT_FLOAT_EQ(lines.pieces[1].offset.y, 90);
}

TEST(UiLayout, StyledRunsInsideOneWordStayTogether) {
    TextStyle s;
    s.size = 10;
    const auto spans = parse_rich_text("aaaa <b>bb</b>cc", s);
    TextLines lines;
    lay_out_text(spans, 70, true, TextAlign::TopLeft, Vec2(70, 100), 1.0f, fixed, lines);
    const auto texts = line_texts(spans, lines);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "aaaa ");
    EXPECT_EQ(texts[1], "bbcc"); // not split between the bold and the plain part
}

} // namespace
} // namespace nt
