// The main camera and its lens. Kept apart from the placement code because the renderer's
// and the physics module's headers do not go into one source file together.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "game/hero/hero_camera.h"
#include "game/shared/game_names.h"

namespace game {

// The enabled camera tagged "MainCamera", else any object with that tag.
nt::Object* HeroCamera::find_main_camera() const {
    nt::World& w = world();
    if (nt::Camera* c = nt::Camera::main(w)) return &c->object();
    return w.find_with_tag(tags::MainCamera);
}

void HeroCamera::take_lens(nt::Object& camera_object) { camera = camera_object.get<nt::Camera>(); }

void HeroCamera::set_field_of_view(float degrees) {
    if (nt::Camera* c = camera.get()) c->field_of_view = degrees;
}

void HeroCamera::follow_lens_animator() {
    static constexpr nt::NameId kFieldOfView = nt::hash_name("FieldOfView");
    nt::Camera* c = camera.get();
    const nt::Animator* an = c ? c->object().get<nt::Animator>() : nullptr;
    if (an && an->active_and_enabled() && an->has_parameter(kFieldOfView)) c->field_of_view = an->get_float(kFieldOfView);
}

void HeroCamera::fit_near_plane(float radius) {
    nt::Camera* c = camera.get();
    if (!c || c->orthographic) return;
    // The corners of the near plane, on the widest screens the game opens (2:1).
    constexpr float kAspect = 2.0f;
    const float t = std::tan(glm::radians(c->field_of_view) * 0.5f);
    const float fits = 0.85f * radius / std::sqrt(1 + t * t * (1 + kAspect * kAspect));
    if (c->near_clip > fits) c->near_clip = fits;
}

void HeroCamera::show_hero(bool on) {
    hero_hidden_ = !on;
    for (nt::Model* m : object().get_all_in_children<nt::Model>(true)) m->visible = on;
}

} // namespace game
