/*
 * Drives AdService on simulated time and compares the notifications it sends with exact, ordered
 * lists. A Recorder is the listener for initialise, load and show, so one vector holds the whole
 * sequence. Answers come later, from update, which run calls in small steps until enough time has
 * passed. The calls need the order initialise, load, show, with time between them, since a request
 * made too early is answered with a failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/ad_service.h"

namespace nt {
namespace {

// Writes down every notification as one line.
class Recorder : public AdInitListener, public AdLoadListener, public AdShowListener {
public:
    std::vector<std::string> heard;
    std::function<void(const std::string&)> then; // reacts to a notification, as game code does

    void on_initialization_complete() override { note("init complete"); }
    void on_initialization_failed(AdInitError e, std::string_view) override { note("init failed " + std::string(name_of(e))); }
    void on_ad_loaded(std::string_view unit) override { note("loaded " + std::string(unit)); }
    void on_ad_load_failed(std::string_view unit, AdLoadError e, std::string_view) override {
        note("load failed " + std::string(unit) + " " + std::string(name_of(e)));
    }
    void on_show_failed(std::string_view unit, AdShowError e, std::string_view) override {
        note("show failed " + std::string(unit) + " " + std::string(name_of(e)));
    }
    void on_show_start(std::string_view unit) override { note("start " + std::string(unit)); }
    void on_show_click(std::string_view unit) override { note("click " + std::string(unit)); }
    void on_show_complete(std::string_view unit, AdCompletion c) override {
        note("complete " + std::string(unit) + " " + std::string(name_of(c)));
    }

private:
    void note(std::string line) {
        heard.push_back(line);
        // The line is stored first, so heard is already in order if the reaction calls back into
        // the service. An empty std::function throws when called, hence the check.
        if (then) then(line);
    }
};

// Durations short enough to count by hand, with the skip mark of 3 s inside the interstitial's 5
// s. Fields not set here keep their defaults, and the default fill lets loads succeed.
AdServiceConfig quick() {
    AdServiceConfig c;
    c.initialise_seconds = 0.5f;
    c.load_seconds = 1.0f;
    c.interstitial_seconds = 5.0f;
    c.interstitial_skip_after = 3.0f;
    c.rewarded_seconds = 10.0f;
    return c;
}

// Calls update in steps of dt until the given time is covered. The 1e-4 allowance keeps rounding
// in the summed float from adding a step: 0.4 s at 0.1 s gives four updates, not five. Zero
// seconds gives none, so tests call update(0.0f) themselves to have waiting notifications
// delivered.
void run(AdService& ads, float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) ads.update(dt);
}

using Lines = std::vector<std::string>;

TEST(ServicesAds, FullProtocolInOrder) {
    AdService ads(quick());
    Recorder r;
    ads.set_metadata("gdpr", "consent", "true");
    ads.initialise("1234567", true, &r);
    EXPECT_TRUE(r.heard.empty()); // never inside the call
    run(ads, 0.4f);
    EXPECT_TRUE(r.heard.empty());
    run(ads, 0.2f);
    EXPECT_EQ(r.heard, Lines{"init complete"});
    EXPECT_EQ(ads.state(), AdService::State::Ready);
    EXPECT_TRUE(ads.test_mode());
    EXPECT_EQ(ads.game_id(), "1234567");
    EXPECT_EQ(ads.metadata("gdpr", "consent"), "true");

    ads.load("video", &r);
    EXPECT_EQ(ads.unit_state("video"), AdService::UnitState::Loading);
    run(ads, 1.1f);
    ads.show("video", &r);
    EXPECT_TRUE(ads.panel().visible);
    EXPECT_EQ(ads.panel().unit, "video");
    EXPECT_TRUE(ads.panel().test_mode);
    // Delivers the start without using up any of the 5 s, so the remaining time checked below
    // comes out as 5 - 2 = 3.
    ads.update(0.0f);
    ads.click();
    run(ads, 2.0f);
    EXPECT_NEAR(ads.panel().remaining, 3.0f, 1e-4f);
    run(ads, 3.1f);
    EXPECT_FALSE(ads.panel().visible);
    EXPECT_EQ(r.heard, (Lines{"init complete", "loaded video", "start video", "click video", "complete video COMPLETED"}));
    EXPECT_EQ(ads.shows_completed(), 1);

    // A shown unit must be loaded again before it can show again.
    ads.show("video", &r);
    ads.update(0.0f);
    EXPECT_EQ(r.heard.back(), "show failed video NOT_READY");
}

TEST(ServicesAds, RefusalsAreReportedWithTheirReason) {
    AdService ads(quick());
    Recorder r;
    ads.load("video", &r);
    ads.show("video", &r);
    ads.update(0.0f);
    EXPECT_EQ(r.heard, (Lines{"load failed video NOT_INITIALIZED", "show failed video NOT_INITIALIZED"}));

    ads.initialise("42", false, &r);
    run(ads, 0.6f);
    r.heard.clear();
    ads.load("banner", &r);
    ads.show("banner", &r);
    ads.update(0.0f);
    EXPECT_EQ(r.heard, (Lines{"load failed banner INVALID_ARGUMENT", "show failed banner INVALID_ARGUMENT"}));

    // Two units loaded: the second cannot show over the first.
    r.heard.clear();
    ads.load("video", &r);
    ads.load("Rewarded_Android", &r);
    run(ads, 1.1f);
    ads.show("video", &r);
    // No update runs between the two calls, so the panel counts as taken from the moment the first
    // show returns.
    ads.show("Rewarded_Android", &r);
    ads.update(0.0f);
    EXPECT_EQ(r.heard, (Lines{"loaded video", "loaded Rewarded_Android", "start video",
                              "show failed Rewarded_Android ALREADY_SHOWING"}));
}

TEST(ServicesAds, NoFillFailsLoadsAndAnEmptyGameIdFailsInitialisation) {
    AdServiceConfig c = quick();
    c.fill = false;
    AdService ads(c);
    Recorder r;
    ads.initialise("", true, &r);
    run(ads, 0.6f);
    EXPECT_EQ(r.heard, Lines{"init failed INVALID_ARGUMENT"});
    EXPECT_NE(ads.state(), AdService::State::Ready);

    ads.initialise("99", true, &r); // a second try with an id works
    run(ads, 0.6f);
    ads.load("video", &r);
    run(ads, 1.1f);
    EXPECT_EQ(r.heard, (Lines{"init failed INVALID_ARGUMENT", "init complete", "load failed video NO_FILL"}));
    EXPECT_EQ(ads.unit_state("video"), AdService::UnitState::Idle);
}

TEST(ServicesAds, SkippingRules) {
    AdService ads(quick());
    Recorder r;
    ads.initialise("1", false, &r);
    run(ads, 0.6f);
    ads.load("video", &r);
    ads.load("Rewarded_Android", &r);
    // One wait covers both units: their loads run side by side, not one after the other.
    run(ads, 1.1f);
    r.heard.clear();

    // The interstitial offers its skip control after 3 s.
    ads.show("video", &r);
    run(ads, 2.0f);
    EXPECT_FALSE(ads.panel().can_skip);
    // At 2 s the skip is refused and the advertisement plays on to the 3.1 s checked next.
    EXPECT_FALSE(ads.skip());
    run(ads, 1.1f);
    EXPECT_TRUE(ads.panel().can_skip);
    EXPECT_TRUE(ads.skip());
    // A rewarded panel can be closed at once, and then pays nothing: it completes as skipped.
    ads.show("Rewarded_Android", &r);
    // The show follows the skip with no update between, so skipping frees the panel at once.
    EXPECT_TRUE(ads.panel().can_skip);
    EXPECT_EQ(ads.panel().kind, AdKind::Rewarded);
    EXPECT_FLOAT_EQ(ads.panel().length, 10.0f);
    EXPECT_TRUE(ads.skip());
    ads.update(0.0f);
    EXPECT_EQ(r.heard, (Lines{"start video", "complete video SKIPPED", "start Rewarded_Android",
                              "complete Rewarded_Android SKIPPED"}));
    EXPECT_EQ(ads.shows_completed(), 0);
}

TEST(ServicesAds, ListenersMayCallBackAndReloadLikeTheGameDoes) {
    AdService ads(quick());
    Recorder r;
    // These reactions run while update is delivering, so load and show have to work when called
    // from inside a notification.
    r.then = [&](const std::string& line) {
        if (line == "init complete") ads.load("Rewarded_Android", &r);
        // Without the count check the reload at the end would start a second show.
        if (line == "loaded Rewarded_Android" && ads.shows_completed() == 0) ads.show("Rewarded_Android", &r);
        // Searching only at position 0 makes rfind a prefix test, so either way of completing
        // reloads.
        if (line.rfind("complete Rewarded_Android", 0) == 0) ads.load("Rewarded_Android", &r);
    };
    ads.initialise("1", false, &r);
    // One stretch for each phase: initialising, loading, the 10 s show and the reload, each a step
    // longer than needed.
    run(ads, 0.6f + 1.1f + 10.1f + 1.1f);
    EXPECT_EQ(r.heard, (Lines{"init complete", "loaded Rewarded_Android", "start Rewarded_Android",
                              "complete Rewarded_Android COMPLETED", "loaded Rewarded_Android"}));
}

TEST(ServicesAds, ListenerGoneBeforeDeliveryHearsNothing) {
    AdService ads(quick());
    Recorder keep;
    auto gone = std::make_unique<Recorder>();
    ads.initialise("1", false, gone.get());
    ads.initialise("1", false, &keep);
    run(ads, 0.6f);
    ads.load("video", gone.get());
    ads.load("video", &keep);
    run(ads, 1.1f);
    ads.show("video", gone.get());
    // Lets the start reach the listener while it exists; only the end of the show is left to
    // deliver.
    ads.update(0.0f);
    gone.reset(); // destroyed while its advertisement shows
    run(ads, 5.1f);
    EXPECT_FALSE(ads.panel().visible);
    EXPECT_EQ(keep.heard, (Lines{"init complete", "loaded video"}));

    // And a service that goes first leaves its listeners safe to destroy.
    auto service = std::make_unique<AdService>(quick());
    Recorder late;
    service->initialise("1", false, &late);
    // The initialisation is still pending here, and late is destroyed afterwards, when there is no
    // service for it to reach.
    service.reset();
}

} // namespace
} // namespace nt
