#pragma once
// Moves objects to a position over a time with an easing curve, driven each frame by the
// services subsystem in game time (tweens slow with the time scale and stop at 0).
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {

class Object;

enum class Ease { Linear, ExponentialIn, ExponentialOut, ExponentialInOut };

// The eased fraction for t in [0, 1]; exactly 0 at 0 and 1 at 1.
float ease(Ease curve, float t);

struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const TweenId&) const = default;
};

class TweenSet {
public:
    // Moves `object` (its world position) from where it is now to `target` in `seconds`.
    // A new move of the same object replaces the one it had. Zero seconds moves at once.
    TweenId move_to(Object& object, const Vec3& target, float seconds, Ease curve = Ease::ExponentialInOut);
    void cancel(TweenId id);
    void cancel_all(const Object& object);
    bool active(TweenId id) const;
    std::size_t active_count() const;

    // Moves every tween on by `seconds`; a tween whose object is gone ends quietly.
    void advance(float seconds);

private:
    struct Tween {
        ObjRef object;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        float duration = 0;
        float elapsed = 0;
        Ease curve = Ease::Linear;
        std::uint32_t generation = 1;
        bool active = false;
    };
    Tween* find(TweenId id);
    const Tween* find(TweenId id) const { return const_cast<TweenSet*>(this)->find(id); }
    void end(Tween& t);
    std::vector<Tween> tweens_;
};

} // namespace nt
