// The camera lens and a model for the hero camera tests, in a source file of their own: the
// renderer's and the physics module's headers do not go into one file together.
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"

namespace game::camera_testing {

float& add_camera_lens(nt::Object& object) { return object.add<nt::Camera>().field_of_view; }

float near_clip(nt::Object& object) {
    const nt::Camera* c = object.get<nt::Camera>();
    return c ? c->near_clip : 0.0f;
}

const bool& add_model(nt::Object& object) { return object.add<nt::Model>().visible; }

} // namespace game::camera_testing
