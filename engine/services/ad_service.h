#pragma once
// A local advertising service: no network. Its "advertisements" are the game's own panels,
// drawn by the interface from panel(); the service runs the protocol around them:
//
//   initialise(game id, test mode, listener)  -> initialisation complete | failed
//   set_metadata("gdpr", "consent", "true")
//   load(unit, listener)                      -> loaded | load failed
//   show(unit, listener)                      -> show start, clicks, show complete | show failed
//
// Notifications are never delivered inside the call that caused them: they are queued and
// delivered in order at the end of the frame (update()). Times are real seconds, so an
// advertisement counts down while the game is paused.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

enum class AdInitError { Unknown, InvalidArgument, InternalError };
enum class AdLoadError { Unknown, NotInitialized, InvalidArgument, NoFill, InternalError };
enum class AdShowError { Unknown, NotInitialized, NotReady, AlreadyShowing, InvalidArgument, InternalError };
enum class AdCompletion { Completed, Skipped, Unknown };
enum class AdKind { Interstitial, Rewarded };

std::string_view name_of(AdInitError e);
std::string_view name_of(AdLoadError e);
std::string_view name_of(AdShowError e);
std::string_view name_of(AdCompletion c);

class AdService;

// Base of everything that hears from the service. A listener that goes away takes its
// pending notifications with it; a service that goes away forgets its listeners.
class AdListenerLink {
public:
    AdListenerLink() = default;
    AdListenerLink(const AdListenerLink&) = delete;
    AdListenerLink& operator=(const AdListenerLink&) = delete;
    virtual ~AdListenerLink();

private:
    friend class AdService;
    AdService* service_ = nullptr;
};

class AdInitListener : public virtual AdListenerLink {
public:
    virtual void on_initialization_complete() = 0;
    virtual void on_initialization_failed(AdInitError error, std::string_view message) = 0;
};

class AdLoadListener : public virtual AdListenerLink {
public:
    virtual void on_ad_loaded(std::string_view unit) = 0;
    virtual void on_ad_load_failed(std::string_view unit, AdLoadError error, std::string_view message) = 0;
};

class AdShowListener : public virtual AdListenerLink {
public:
    virtual void on_show_failed(std::string_view unit, AdShowError error, std::string_view message) = 0;
    virtual void on_show_start(std::string_view unit) = 0;
    virtual void on_show_click(std::string_view unit) = 0;
    virtual void on_show_complete(std::string_view unit, AdCompletion completion) = 0;
};

struct AdUnitInfo {
    std::string name;
    AdKind kind = AdKind::Interstitial;
};

struct AdServiceConfig {
    float initialise_seconds = 0.5f;
    float load_seconds = 1.0f;
    float interstitial_seconds = 5.0f;
    float interstitial_skip_after = 3.0f; // the skip control appears after this long
    float rewarded_seconds = 15.0f;       // a rewarded panel may be closed at any time (no reward)
    bool fill = true;                      // false: every load fails with NoFill
    std::vector<AdUnitInfo> units = {{"video", AdKind::Interstitial},
                                     {"Rewarded_Android", AdKind::Rewarded},
                                     {"Rewarded_iOS", AdKind::Rewarded}};
};

// What the interface draws while an advertisement is up.
struct AdPanel {
    bool visible = false;
    std::string unit;
    AdKind kind = AdKind::Interstitial;
    float length = 0;     // seconds
    float remaining = 0;  // seconds left of the countdown
    bool can_skip = false;
    bool test_mode = false;
    int clicks = 0;
};

class AdService {
public:
    enum class State { Uninitialised, Initialising, Ready, Failed };
    enum class UnitState { Idle, Loading, Loaded, Showing };

    explicit AdService(AdServiceConfig config = {});
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    void initialise(std::string_view game_id, bool test_mode, AdInitListener* listener);
    void set_metadata(std::string_view category, std::string_view key, std::string_view value);
    std::string metadata(std::string_view category, std::string_view key) const;
    void load(std::string_view unit, AdLoadListener* listener);
    void show(std::string_view unit, AdShowListener* listener);

    // Interface actions on the panel.
    void click();
    // Closes the panel early: allowed once can_skip; completes as Skipped. False if refused.
    bool skip();

    // Countdowns and delivery of queued notifications; call once per frame.
    void update(float real_seconds);

    State state() const { return state_; }
    bool test_mode() const { return test_mode_; }
    const std::string& game_id() const { return game_id_; }
    UnitState unit_state(std::string_view unit) const;
    const AdPanel& panel() const { return panel_; }
    AdServiceConfig& config() { return config_; }
    int shows_completed() const { return shows_completed_; }

private:
    friend class AdListenerLink;
    enum class Note : std::uint8_t { InitDone, InitFailed, Loaded, LoadFailed, ShowFailed, ShowStart, ShowClick,
                                     ShowComplete };
    struct Pending {
        Note note;
        AdListenerLink* link = nullptr;
        AdInitListener* init = nullptr;
        AdLoadListener* load = nullptr;
        AdShowListener* show = nullptr;
        std::string unit;
        int error = 0;
        std::string message;
        AdCompletion completion = AdCompletion::Unknown;
    };
    struct Unit {
        AdUnitInfo info;
        UnitState state = UnitState::Idle;
        float timer = 0;
        bool fail = false;
        std::vector<std::pair<AdLoadListener*, AdListenerLink*>> waiting;
    };

    Unit* find_unit(std::string_view name);
    const Unit* find_unit(std::string_view name) const;
    void hook(AdListenerLink* link);
    void forget(AdListenerLink* link);
    void queue(Pending p);
    void finish_show(AdCompletion completion);

    AdServiceConfig config_;
    State state_ = State::Uninitialised;
    std::string game_id_;
    bool test_mode_ = false;
    float init_timer_ = 0;
    // Each listener is kept with its link, taken while it was alive: the link is what a
    // listener being destroyed is recognised by.
    std::vector<std::pair<AdInitListener*, AdListenerLink*>> init_listeners_;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> metadata_;
    std::vector<Unit> units_;
    AdPanel panel_;
    AdShowListener* show_listener_ = nullptr;
    AdListenerLink* show_link_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Pending> delivering_;
    std::vector<AdListenerLink*> hooked_;
    int shows_completed_ = 0;
};

} // namespace nt
