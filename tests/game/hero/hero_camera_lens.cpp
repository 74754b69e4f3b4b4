// The camera lens for the hero camera tests, in a source file of its own: the renderer's and
// the physics module's headers do not go into one file together.
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace game::camera_testing {

float& add_camera_lens(nt::Object& object) { return object.add<nt::Camera>().field_of_view; }

} // namespace game::camera_testing
