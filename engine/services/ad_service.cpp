/*
 * Simulates an advertising service with timers: units are loaded, shown on a panel and finished
 * without any network call in this code. Requests change state at once but answer listeners only
 * through notes queued in pending_, which update() delivers after advancing the timers. The order
 * is initialise, load, then show, with update() running in between; a request made too early is
 * answered with a failure note. Each listener carries a link to the service, so that destroying
 * either side cuts the other's pointer to it.
 */
#include "engine/services/ad_service.h"

#include <algorithm>

namespace nt {

// The switch has no default, so a compiler can warn about a new enumerator; a number cast to the
// enum that matches no case falls through to UNKNOWN.
std::string_view name_of(AdInitError e) {
    switch (e) {
    case AdInitError::Unknown: return "UNKNOWN";
    case AdInitError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdInitError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view name_of(AdLoadError e) {
    switch (e) {
    case AdLoadError::Unknown: return "UNKNOWN";
    case AdLoadError::NotInitialized: return "NOT_INITIALIZED";
    case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view name_of(AdShowError e) {
    switch (e) {
    case AdShowError::Unknown: return "UNKNOWN";
    case AdShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdShowError::NotReady: return "NOT_READY";
    case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view name_of(AdCompletion c) {
    switch (c) {
    case AdCompletion::Completed: return "COMPLETED";
    case AdCompletion::Skipped: return "SKIPPED";
    case AdCompletion::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

AdListenerLink::~AdListenerLink() {
    if (service_) service_->forget(this);
}

AdService::AdService(AdServiceConfig config) : config_(std::move(config)) {
    // Reads config_, not the parameter, which has been moved from by now.
    for (const auto& u : config_.units) units_.push_back(Unit{u});
    pending_.reserve(16);
    delivering_.reserve(16);
}

AdService::~AdService() {
    // Listeners may outlive the service; clearing their pointer keeps ~AdListenerLink from calling
    // forget on a destroyed object.
    for (AdListenerLink* link : hooked_) link->service_ = nullptr;
}

void AdService::hook(AdListenerLink* link) {
    // The early return keeps a link in hooked_ only once, however many requests its listener
    // makes.
    if (!link || link->service_ == this) return;
    if (link->service_) link->service_->forget(link); // a listener hears from one service at a time
    link->service_ = this;
    hooked_.push_back(link);
}

// Removes every place that could still reach the listener: waiting lists, the running show and
// queued notes. A show in progress carries on without it, and its completion is still counted.
void AdService::forget(AdListenerLink* link) {
    std::erase(hooked_, link);
    link->service_ = nullptr;
    std::erase_if(init_listeners_, [&](const auto& p) { return p.second == link; });
    for (auto& u : units_) std::erase_if(u.waiting, [&](const auto& p) { return p.second == link; });
    if (show_link_ == link) {
        show_listener_ = nullptr;
        show_link_ = nullptr;
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.link == link; });
    // Entries are blanked rather than erased because update() may be walking this vector by index
    // while a callback destroys a listener.
    for (auto& p : delivering_)
        if (p.link == link) p.link = nullptr; // being delivered: skipped
}

void AdService::queue(Pending p) {
    // Requests without a listener take effect as usual; their notes are dropped here.
    if (!p.link) return;
    pending_.push_back(std::move(p));
}

AdService::Unit* AdService::find_unit(std::string_view name) {
    // When two units share a name, the first one configured is found.
    for (auto& u : units_)
        if (u.info.name == name) return &u;
    return nullptr;
}

const AdService::Unit* AdService::find_unit(std::string_view name) const {
    return const_cast<AdService*>(this)->find_unit(name);
}

AdService::UnitState AdService::unit_state(std::string_view unit) const {
    const Unit* u = find_unit(unit);
    // An unknown unit reads as Idle, the same as a known one that is not loaded.
    return u ? u->state : UnitState::Idle;
}

void AdService::initialise(std::string_view game_id, bool test_mode, AdInitListener* listener) {
    AdListenerLink* link = listener;
    hook(link);
    // Once ready, a further call keeps the first game id and test mode and just tells the new
    // listener that initialisation is done.
    if (state_ == State::Ready) {
        queue(Pending{Note::InitDone, link, listener, nullptr, nullptr, {}, 0, {}, {}});
        return;
    }
    if (listener) init_listeners_.emplace_back(listener, link);
    // A call during initialisation joins the wait; its game id and test mode are ignored.
    if (state_ == State::Initialising) return;
    game_id_ = std::string(game_id);
    test_mode_ = test_mode;
    state_ = State::Initialising;
    init_timer_ = config_.initialise_seconds;
}

void AdService::set_metadata(std::string_view category, std::string_view key, std::string_view value) {
    auto it = metadata_.find(category);
    if (it == metadata_.end()) it = metadata_.emplace(std::string(category), std::map<std::string, std::string>{}).first;
    it->second[std::string(key)] = std::string(value);
}

std::string AdService::metadata(std::string_view category, std::string_view key) const {
    auto it = metadata_.find(category);
    if (it == metadata_.end()) return {};
    // The inner map uses the default comparator, which cannot look up a string_view, hence the
    // temporary string.
    auto jt = it->second.find(std::string(key));
    return jt == it->second.end() ? std::string() : jt->second;
}

void AdService::load(std::string_view unit, AdLoadListener* listener) {
    AdListenerLink* link = listener;
    hook(link);
    auto fail = [&](AdLoadError e, std::string message) {
        queue(Pending{Note::LoadFailed, link, nullptr, listener, nullptr, std::string(unit), static_cast<int>(e),
                      std::move(message), {}});
    };
    if (state_ != State::Ready) {
        fail(AdLoadError::NotInitialized, "the advertising service is not initialised");
        return;
    }
    Unit* u = find_unit(unit);
    if (!u) {
        fail(AdLoadError::InvalidArgument, "unknown ad unit");
        return;
    }
    // The same listener is added again for each call, so loading twice during one wait brings it
    // two answers.
    if (listener) u->waiting.emplace_back(listener, link);
    if (u->state == UnitState::Loading) return; // the running load answers everyone
    // This also applies to a unit that is Loaded or Showing: the former must finish loading again
    // before it can be shown, and the latter reloads while its ad is still on the panel.
    u->state = UnitState::Loading;
    u->timer = config_.load_seconds;
    // The outcome is fixed when the load starts and announced when the timer runs out.
    u->fail = !config_.fill;
}

void AdService::show(std::string_view unit, AdShowListener* listener) {
    AdListenerLink* link = listener;
    hook(link);
    auto fail = [&](AdShowError e, std::string message) {
        queue(Pending{Note::ShowFailed, link, nullptr, nullptr, listener, std::string(unit), static_cast<int>(e),
                      std::move(message), {}});
    };
    if (state_ != State::Ready) return fail(AdShowError::NotInitialized, "the advertising service is not initialised");
    Unit* u = find_unit(unit);
    if (!u) return fail(AdShowError::InvalidArgument, "unknown ad unit");
    // There is one panel for all units, so a second show is refused even for a different, loaded
    // unit.
    if (panel_.visible) return fail(AdShowError::AlreadyShowing, "an advertisement is already showing");
    if (u->state != UnitState::Loaded) return fail(AdShowError::NotReady, "the ad unit is not loaded");

    u->state = UnitState::Showing;
    show_listener_ = listener;
    show_link_ = link;
    panel_ = AdPanel{};
    panel_.visible = true;
    panel_.unit = u->info.name;
    panel_.kind = u->info.kind;
    panel_.length = u->info.kind == AdKind::Rewarded ? config_.rewarded_seconds : config_.interstitial_seconds;
    panel_.remaining = panel_.length;
    // Rewarded ads can be skipped from the start, ending as Skipped; interstitials wait until
    // update() has counted off interstitial_skip_after.
    panel_.can_skip = u->info.kind == AdKind::Rewarded || config_.interstitial_skip_after <= 0;
    panel_.test_mode = test_mode_;
    queue(Pending{Note::ShowStart, link, nullptr, nullptr, listener, panel_.unit, 0, {}, {}});
}

void AdService::click() {
    if (!panel_.visible) return;
    ++panel_.clicks;
    queue(Pending{Note::ShowClick, show_link_, nullptr, nullptr, show_listener_, panel_.unit, 0, {}, {}});
}

bool AdService::skip() {
    if (!panel_.visible || !panel_.can_skip) return false;
    finish_show(AdCompletion::Skipped);
    return true;
}

void AdService::finish_show(AdCompletion completion) {
    if (Unit* u = find_unit(panel_.unit))
        if (u->state == UnitState::Showing) u->state = UnitState::Idle; // shown once; load again
    // Queued before the listener and link are cleared below, since the note copies both.
    queue(Pending{Note::ShowComplete, show_link_, nullptr, nullptr, show_listener_, panel_.unit, 0, {}, completion});
    if (completion == AdCompletion::Completed) ++shows_completed_;
    panel_.visible = false;
    panel_.remaining = 0;
    show_listener_ = nullptr;
    show_link_ = nullptr;
}

void AdService::update(float dt) {
    // Written as a negation so that NaN, like a negative step, becomes 0.
    if (!(dt >= 0)) dt = 0;
    if (state_ == State::Initialising) {
        init_timer_ -= dt;
        if (init_timer_ <= 0) {
            const bool ok = !game_id_.empty();
            state_ = ok ? State::Ready : State::Failed;
            for (auto [listener, link] : init_listeners_) {
                if (ok) queue(Pending{Note::InitDone, link, listener, nullptr, nullptr, {}, 0, {}, {}});
                else
                    queue(Pending{Note::InitFailed, link, listener, nullptr, nullptr, {},
                                  static_cast<int>(AdInitError::InvalidArgument), "the game id is empty", {}});
            }
            init_listeners_.clear();
            // Failed lasts only within this block: the state is reset before the failure note is
            // delivered, so a listener can call initialise again from its callback.
            if (!ok) state_ = State::Uninitialised; // a later initialise may try again
        }
    }
    for (auto& u : units_) {
        if (u.state != UnitState::Loading) continue;
        u.timer -= dt;
        if (u.timer > 0) continue;
        // A failed load returns the unit to Idle, so it can be requested again.
        u.state = u.fail ? UnitState::Idle : UnitState::Loaded;
        for (auto [listener, link] : u.waiting) {
            if (u.fail)
                queue(Pending{Note::LoadFailed, link, nullptr, listener, nullptr, u.info.name,
                              static_cast<int>(AdLoadError::NoFill), "no advertisement to fill the unit", {}});
            else
                queue(Pending{Note::Loaded, link, nullptr, listener, nullptr, u.info.name, 0, {}, {}});
        }
        u.waiting.clear();
    }
    if (panel_.visible) {
        panel_.remaining = std::max(0.0f, panel_.remaining - dt);
        // Elapsed time is length minus remaining: with a length of 5 and a skip delay of 2,
        // skipping opens once remaining falls to 3.
        if (panel_.kind == AdKind::Interstitial && panel_.length - panel_.remaining >= config_.interstitial_skip_after)
            panel_.can_skip = true;
        // Runs before delivery, so a show that ends in this step has its completion delivered in
        // the same update, after any start note still queued.
        if (panel_.remaining <= 0) finish_show(AdCompletion::Completed);
    }

    // Deliver in order; listeners may call back into the service, which queues for the next frame.
    delivering_.swap(pending_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        Pending& p = delivering_[i];
        // Checked on each pass, because an earlier callback may have destroyed this note's
        // listener.
        if (!p.link) continue;
        switch (p.note) {
        case Note::InitDone: p.init->on_initialization_complete(); break;
        // One int field carries the codes of three error enums; the note kind decides which enum
        // to cast back to and which listener pointer is set.
        case Note::InitFailed: p.init->on_initialization_failed(static_cast<AdInitError>(p.error), p.message); break;
        case Note::Loaded: p.load->on_ad_loaded(p.unit); break;
        case Note::LoadFailed: p.load->on_ad_load_failed(p.unit, static_cast<AdLoadError>(p.error), p.message); break;
        case Note::ShowFailed: p.show->on_show_failed(p.unit, static_cast<AdShowError>(p.error), p.message); break;
        case Note::ShowStart: p.show->on_show_start(p.unit); break;
        case Note::ShowClick: p.show->on_show_click(p.unit); break;
        case Note::ShowComplete: p.show->on_show_complete(p.unit, p.completion); break;
        }
    }
    // Clearing keeps the capacity, so the two vectors trade buffers each update instead of
    // allocating anew.
    delivering_.clear();
}

} // namespace nt
