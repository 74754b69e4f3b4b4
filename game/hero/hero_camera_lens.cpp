// The main camera and its lens. Kept apart from the placement code because the renderer's
// and the physics module's headers do not go into one source file together.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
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

} // namespace game
