/*
 * Moves objects along eased paths, with the running moves held in a vector of reusable slots.
 * move_to() fills a slot and returns its index and generation; advance() adds the time, sets the
 * position and frees the slot at the end. end() raises the generation, so an old id no longer
 * matches once its slot is reused.
 */
#include "engine/services/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace nt {

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are returned directly because the exponential curves miss them: ExponentialIn at 0
    // would give 2^-10, about 0.001.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (curve) {
    case Ease::Linear: return t;
    case Ease::ExponentialIn: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::ExponentialOut: return 1.0f - std::pow(2.0f, -10.0f * t);
    // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.5 * 2^-5 = 0.015625, and t = 0.75
    // gives 0.984375.
    case Ease::ExponentialInOut:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    }
    return t;
}

TweenSet::Tween* TweenSet::find(TweenId id) {
    if (!id || id.index >= tweens_.size()) return nullptr;
    Tween& t = tweens_[id.index];
    return t.active && t.generation == id.generation ? &t : nullptr;
}

void TweenSet::end(Tween& t) {
    t.active = false;
    t.object = ObjRef();
    // Skips 0 on wrap-around, as generation 0 means no tween.
    if (++t.generation == 0) t.generation = 1;
}

TweenId TweenSet::move_to(Object& object, const Vec3& target, float seconds, Ease curve) {
    cancel_all(object);
    // Written as a negation so that NaN also takes this branch; the empty id says that nothing is
    // running.
    if (!(seconds > 0.0f)) {
        object.transform().set_position(target);
        return {};
    }
    Tween* slot = nullptr;
    for (auto& t : tweens_)
        if (!t.active) { slot = &t; break; }
    // This may move the whole vector, which is why ids carry an index and not a pointer.
    if (!slot) slot = &tweens_.emplace_back();
    slot->object = ObjRef(&object);
    slot->from = object.transform().position();
    slot->to = target;
    slot->duration = seconds;
    slot->elapsed = 0;
    slot->curve = curve;
    slot->active = true;
    return TweenId{static_cast<std::uint32_t>(slot - tweens_.data()), slot->generation};
}

void TweenSet::cancel(TweenId id) {
    if (Tween* t = find(id)) end(*t);
}

void TweenSet::cancel_all(const Object& object) {
    for (auto& t : tweens_)
        if (t.active && t.object.get() == &object) end(t);
}

bool TweenSet::active(TweenId id) const { return find(id) != nullptr; }

std::size_t TweenSet::active_count() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.active; }));
}

void TweenSet::advance(float seconds) {
    if (!(seconds > 0.0f)) return;
    for (auto& t : tweens_) {
        if (!t.active) continue;
        Object* o = t.object.get();
        // The object went away during the move; its slot is freed for reuse.
        if (!o) { end(t); continue; }
        t.elapsed += seconds;
        const float k = ease(t.curve, t.elapsed / t.duration);
        // The last step lands exactly on the target.
        o->transform().set_position(t.elapsed >= t.duration ? t.to : t.from + (t.to - t.from) * k);
        if (t.elapsed >= t.duration) end(t);
    }
}

} // namespace nt
