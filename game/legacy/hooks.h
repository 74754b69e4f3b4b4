#pragma once
// Callback hooks between the legacy hero's components: a producer holds a list of subscribers
// of one signature and calls them in the order they subscribed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class Hook {
public:
    using Subscriber = std::function<void(Args...)>;
    void subscribe(Subscriber s) { subscribers_.push_back(std::move(s)); }
    void clear() { subscribers_.clear(); }
    std::size_t size() const { return subscribers_.size(); }
    void operator()(Args... args) const {
        // A subscriber may subscribe more while it runs; only those there at the call run.
        const std::size_t n = subscribers_.size();
        for (std::size_t i = 0; i < n; ++i) subscribers_[i](args...);
    }

private:
    std::vector<Subscriber> subscribers_;
};

using MotionSendSpeedDelegate = Hook<float>;
using EvadeSwitchDelegate = Hook<bool>;
using MeleeDelegate = Hook<const std::string&>;
using JumpDelegate = Hook<>;
using BalanceDelegate = Hook<bool>;
using CombatDelegate = Hook<>;
using EvadeDelegate = Hook<const std::string&>;
using SneakDelegate = Hook<bool>;
using ClimbDelegate = Hook<const std::string&>;
using SwimDelegate = Hook<>;
using PhysDelegate = Hook<const std::string&>;

} // namespace game
