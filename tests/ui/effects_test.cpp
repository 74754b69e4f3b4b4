/*
 * Plays widget effects frame by frame and checks the rectangle or text alpha that results, not the
 * inner curve. Extremes are gathered over a run of frames, so no test depends on which frame holds
 * the peak. Two of the tests set the world clock's time scale to zero first, so the effects there
 * must advance without game time. Each test also checks that a finished or stopped effect leaves
 * the widget as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/label.h"
#include "engine/ui/widget_effect.h"
#include "engine/ui/widget_shake.h"
#include "tests/ui/ui_fixture.h"

namespace nt {
namespace {

using uitest::UiWorld;

TEST(UiEffects, FlyToReachesTheTargetThenHides) {
    UiWorld w;
    Object& counter = w.widget("GoldCounter", Vec2(1100, 650), Vec2(120, 40));
    counter.add<Label>().text = "20";
    Object& coin = w.widget("Coin", Vec2(300, 200), Vec2(40, 40));
    coin.add<Label>().text = "+5";
    auto& fly = coin.add<WidgetEffect>();
    fly.kind = WidgetEffect::Kind::FlyTo;
    // Off, so that the flight starts at play() below and not when the component is enabled.
    fly.play_on_enable = false;
    fly.duration = 0.5f;
    fly.target = ObjRef(&counter);
    fly.hide_when_done = true;
    w.frame();

    fly.play();
    const WidgetRect& r = *coin.get<WidgetRect>();
    // Starts far above the real distance, about 918 units from (300, 200) to (1100, 650), so the
    // first frame passes. After that the coin may never move away from the counter by more than
    // rounding.
    float last_distance = 1e9f;
    for (int i = 0; i < 25; ++i) {
        w.frame();
        const float d = glm::length(r.rect().center() - Vec2(1100, 650));
        EXPECT_LE(d, last_distance + 1e-3f) << "frame " << i;
        last_distance = d;
    }
    EXPECT_LT(last_distance, 80.0f);
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_FALSE(fly.playing);
    EXPECT_FALSE(coin.active_self());
    EXPECT_EQ(r.effect_offset, Vec2(0.0f)); // back home for its next flight
}

TEST(UiEffects, HighlightAndFlashKeepRunningWhilePaused) {
    UiWorld w;
    Object& entry = w.widget("7", Vec2(300, 300), Vec2(100, 100));
    entry.add<Label>().text = "7";
    auto& pulse = entry.add<WidgetEffect>(); // plays as soon as it is enabled
    pulse.period = 0.5f;
    Object& pad = w.widget("Pad", Vec2(800, 300), Vec2(100, 100));
    pad.add<Label>().text = "pad";
    auto& flash = pad.add<WidgetEffect>();
    flash.kind = WidgetEffect::Kind::Flash;
    flash.period = 0.5f;
    // At strength 0 the flash is expected to take the text's alpha below 0.2.
    flash.strength = 0;
    flash.duration = 1.0f;
    w.world.clock().time_scale = 0;

    // The starting values are the resting ones for alpha and below them for width, so only a real
    // swell past 110 or a real dimming can pass.
    float biggest = 0, dimmest = 1;
    for (int i = 0; i < 30; ++i) {
        w.frame();
        biggest = std::max(biggest, entry.get<WidgetRect>()->rect().size().x);
        dimmest = std::min(dimmest, pad.get<Label>()->layout().alpha);
    }
    EXPECT_GT(biggest, 110.0f); // swelled by up to 15 %
    EXPECT_LT(dimmest, 0.2f);   // blinked nearly out
    for (int i = 0; i < 40; ++i) w.frame();
    EXPECT_FALSE(flash.playing); // a flash with a duration ends
    EXPECT_FLOAT_EQ(pad.get<Label>()->layout().alpha, 1.0f);
    EXPECT_TRUE(pulse.playing);  // a highlight without one goes on
    pulse.stop();
    // The width is read after one more frame, which lets the stopped highlight's size of 100 reach
    // the rectangle.
    w.frame();
    EXPECT_FLOAT_EQ(entry.get<WidgetRect>()->rect().size().x, 100.0f);
}

// A shake swings the widget both ways, less each time, while paused too, on top of a swell,
// and leaves it where it stood.
TEST(UiEffects, ShakeSwingsBothWaysAndSettlesOnTopOfAHighlight) {
    UiWorld w;
    Object& entry = w.widget("5", Vec2(300, 300), Vec2(100, 100));
    entry.add<Label>().text = "5";
    auto& pulse = entry.add<WidgetEffect>();
    pulse.period = 0.5f;
    auto& shake = entry.add<WidgetShake>();
    shake.amplitude = 10;
    shake.duration = 0.4f;
    w.world.clock().time_scale = 0;
    w.frame();

    shake.play();
    float left = 0, right = 0, late = 0;
    for (int i = 0; i < 24; ++i) {
        w.frame();
        // The highlight swells the widget about its centre, so the centre's distance from 300
        // shows the shake alone.
        const float x = entry.get<WidgetRect>()->rect().center().x - 300;
        left = std::min(left, x);
        right = std::max(right, x);
        // Frames 16 to 22 are the tail of the shake; their largest swing must be smaller than the
        // largest to the right over the whole run.
        if (i >= 16 && i < 23) late = std::max(late, std::fabs(x));
    }
    EXPECT_LT(left, -4.0f);
    EXPECT_GT(right, 4.0f);
    EXPECT_LT(late, right); // dies down
    // The amplitude of 10 bounds the swing on both sides, with half a unit of slack.
    EXPECT_LE(std::max(-left, right), 10.5f);
    w.frame();
    EXPECT_FALSE(shake.playing);
    EXPECT_NEAR(entry.get<WidgetRect>()->rect().center().x, 300.0f, 1e-3f);
    EXPECT_TRUE(pulse.playing);
    // The end of the shake must not shrink the widget below its normal size while the highlight
    // still runs.
    EXPECT_GT(entry.get<WidgetRect>()->effect_scale, 1.0f - 1e-6f);
}

} // namespace
} // namespace nt
