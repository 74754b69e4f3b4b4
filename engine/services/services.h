#pragma once
// What the game asks of the platform: open an address, the application id, quit, device
// memory, quality levels, keeping the screen awake, tweens and the advertising service.
//
//   world.add_subsystem<nt::Services>(world);            // or (world, ServicesConfig{...})
//   if (auto* s = world.subsystem<nt::Services>()) s->open_address("market://details?id=...");
//
// Tweens advance in the animation phase by the frame's game time; the advertising service
// counts real time at the end of the frame and delivers its notifications there.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/services/ad_service.h"
#include "engine/services/address.h"
#include "engine/services/quality_levels.h"
#include "engine/services/tween.h"

namespace nt {

class World;

struct ServicesConfig {
    std::string application_id;           // the store product id; the game sets its own
    std::string opener = "xdg-open";      // program run with the address as its only argument
    bool open_addresses = true;           // false, or a headless world: log instead of opening
    std::string meminfo_path = "/proc/meminfo";
    int fallback_memory_mb = 2048;        // when the memory size cannot be read
    AdServiceConfig ads;
};

class Services : public Subsystem {
public:
    explicit Services(World& world, ServicesConfig config = {});
    ~Services() override;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Opens the address with the system opener, by argument vector, never through a shell.
    // Refuses (and logs) anything but market://, tizenstore:// and https:// addresses.
    // In headless worlds it logs the address instead. True when opened or logged.
    bool open_address(std::string_view address);
    // Every address accepted so far (headless or not), oldest first.
    const std::vector<std::string>& opened_addresses() const { return opened_; }
    // Addresses the system could not open: the opener did not start, or it ended with a
    // failure (no program handles the scheme). Noticed at the end of a frame; oldest first.
    struct OpenFailure {
        std::string address;
        std::string reason;
    };
    const std::vector<OpenFailure>& open_failures() const { return failures_; }

    std::string_view application_id() const { return config_.application_id; }
    void set_application_id(std::string id) { config_.application_id = std::move(id); }
    void quit();

    // The machine's memory in megabytes (read once, then remembered).
    int device_memory_mb();

    QualityLevels& quality() { return quality_; }
    // Sets the quality level; an index outside the list is clamped and logged.
    void set_quality_level(int level);

    bool keep_screen_awake() const { return keep_awake_; }
    void set_keep_screen_awake(bool on) { keep_awake_ = on; }

    TweenSet& tweens() { return tweens_; }
    AdService& ads() { return ads_; }

    void animate(World& world, float delta) override;
    void end_frame(World& world) override;

private:
    void reap_children();

    World& world_;
    ServicesConfig config_;
    std::vector<std::string> opened_;
    struct Child {
        int pid;
        std::string address;
    };
    std::vector<Child> children_;
    std::vector<OpenFailure> failures_;
    int memory_mb_ = -1;
    QualityLevels quality_;
    bool keep_awake_ = false;
    TweenSet tweens_;
    AdService ads_;
};

} // namespace nt
