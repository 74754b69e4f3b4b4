/*
 * Feeds marked-up strings to the parser and checks the spans it returns, each a piece of text with
 * its own size, weight and colour. Stripping is checked on the same kind of input and must give
 * the text without the tags that were understood. Malformed tags are expected to survive as
 * ordinary text, so no input here is an error. Colour values are also tested directly through
 * parse_color().
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

namespace nt {
namespace {

// Turns byte channels into the 0 to 1 range with full alpha; 136 becomes about 0.533.
Color rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The tolerance is far below one byte step, 1/255 or about 0.0039, so a channel that is off by one
// fails.
void expect_color(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST(UiRichText, TipWithNestedSizeAndColours) {
    // The shape of the tips shown in the levels.
    const std::string tip = "Tip: <size=20>Look for <color=aqua>arrows</color> <color=red>(red ones are stronger)</color> "
                            "to use the bow. <color=yellow>Shoot barrels.</color></size>";
    TextStyle base;
    base.size = 14;
    const auto spans = parse_rich_text(tip, base);
    // Asserted, not just expected, because the indexing below would run past the end of a shorter
    // list. A span ends wherever the style changes, so even the single space between the two
    // coloured phrases is a span of its own.
    ASSERT_EQ(spans.size(), 7u);
    EXPECT_EQ(spans[0].text, "Tip: ");
    EXPECT_FLOAT_EQ(spans[0].style.size, 14);
    EXPECT_EQ(spans[1].text, "Look for ");
    EXPECT_FLOAT_EQ(spans[1].style.size, 20);
    // The size tag changes the size alone; the colour is still the default one.
    expect_color(spans[1].style.color, Color{});
    EXPECT_EQ(spans[2].text, "arrows");
    expect_color(spans[2].style.color, rgb(0, 255, 255));
    EXPECT_FLOAT_EQ(spans[2].style.size, 20);
    EXPECT_EQ(spans[3].text, " ");
    EXPECT_EQ(spans[4].text, "(red ones are stronger)");
    expect_color(spans[4].style.color, rgb(255, 0, 0));
    EXPECT_EQ(spans[5].text, " to use the bow. ");
    EXPECT_EQ(spans[6].text, "Shoot barrels.");
    expect_color(spans[6].style.color, rgb(255, 255, 0));
    EXPECT_EQ(strip_rich_text(tip),
              "Tip: Look for arrows (red ones are stronger) to use the bow. Shoot barrels.");
}

TEST(UiRichText, BoldHexAndPercentSize) {
    TextStyle base;
    base.size = 10;
    const auto spans = parse_rich_text("<b>Gold</b>: <color=#ff8800><size=150%>20</size></color>", base);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].text, "Gold");
    EXPECT_TRUE(spans[0].style.bold);
    EXPECT_EQ(spans[1].text, ": ");
    EXPECT_FALSE(spans[1].style.bold);
    EXPECT_EQ(spans[2].text, "20");
    // A percentage is taken of the size in force: 150% of 10 is 15.
    EXPECT_FLOAT_EQ(spans[2].style.size, 15);
    expect_color(spans[2].style.color, rgb(255, 136, 0));
}

// A tag that is unknown, has a bad value or closes nothing is kept letter for letter, while a
// valid opening tag disappears even if it is never closed. In "a <<b>b</b>" the first < starts no
// tag and stays, the <b> after it is read as bold, and "a <b" is left.
TEST(UiRichText, WhatIsNotMarkupStaysAsWritten) {
    struct Case { const char* in; const char* plain; };
    const Case cases[] = {
        {"a < b and c > d", "a < b and c > d"},
        {"<blink>x</blink>", "<blink>x</blink>"},       // unknown tags
        {"x</color>y", "x</color>y"},                   // closing without opening
        {"<size=big>x</size>", "<size=big>x</size>"},   // bad value, and then an unmatched close
        {"<color=nothere>x", "<color=nothere>x"},
        {"<b=1>x", "<b=1>x"},
        {"tail <", "tail <"},
        {"<color=red>open to the end", "open to the end"},
        {"a <<b>b</b>", "a <b"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(strip_rich_text(c.in), c.plain) << c.in;
}

// Tags may close in a different order from their opening. Here x is bold and red, closing bold
// leaves y red only, and closing the colour returns z to the default, so each closing tag undoes
// its own attribute.
TEST(UiRichText, OutOfOrderClosingRestoresEachAttribute) {
    TextStyle base;
    const auto spans = parse_rich_text("<b><color=red>x</b>y</color>z", base);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_TRUE(spans[0].style.bold);
    expect_color(spans[0].style.color, rgb(255, 0, 0));
    EXPECT_FALSE(spans[1].style.bold);
    expect_color(spans[1].style.color, rgb(255, 0, 0));
    expect_color(spans[2].style.color, Color{});
}

TEST(UiRichText, PlainModeKeepsTags) {
    // False as the third argument turns markup off, and the whole string comes back as one span.
    const auto spans = parse_rich_text("<b>x</b>", TextStyle{}, false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<b>x</b>");
}

// Names match in any case but must match whole, so "reddish" fails. Hex takes 3, 4, 6 or 8 digits,
// and in the short forms each digit is doubled: #f80 is ff, 88, 00, or 255, 136, 0. The fourth
// pair is alpha, so #ff88 has blue and alpha at 136. Seven digits, none at all or a letter past f
// give no colour.
TEST(UiRichText, ColourNamesAndHexForms) {
    struct Case { const char* in; bool ok; Color want; };
    const Case cases[] = {
        {"aqua", true, rgb(0, 255, 255)},
        {"RED", true, rgb(255, 0, 0)},
        {"yellow", true, rgb(255, 255, 0)},
        {"orange", true, rgb(255, 165, 0)},
        {"#f80", true, rgb(255, 136, 0)},
        {"#FF8800", true, rgb(255, 136, 0)},
        {"#ff880080", true, Color{1, 136 / 255.0f, 0, 128 / 255.0f}},
        {"#ff88", true, Color{1, 1, 136 / 255.0f, 136 / 255.0f}},
        {"#ff88001", false, {}},
        {"#gg0000", false, {}},
        {"#", false, {}},
        {"reddish", false, {}},
    };
    for (const Case& c : cases) {
        auto got = parse_color(c.in);
        // Stops at the first mismatch, since the next line reads the result and must not do so
        // when it is empty.
        ASSERT_EQ(got.has_value(), c.ok) << c.in;
        if (c.ok) expect_color(*got, c.want);
    }
}

} // namespace
} // namespace nt
