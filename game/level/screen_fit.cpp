/*
 * Chooses a reference resolution from the main camera's aspect and writes it to the screen scaler
 * once, at creation.
 */
#include "game/level/screen_fit.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/screen_scaler.h"

namespace game {

NT_DESCRIBE(RatioAspect, nt::Component) {}

nt::Vec2 ReferenceResolutionFor(float aspect) {
    // 1.7 and 1.6 compare in double precision, 1.5 in single: 16:10 (1.6f, just above 1.6)
    // falls in the 1280 x 768 band.
    const double a = aspect;
    // The tests run from wide to narrow, so the first match wins: 16:9 (about 1.78) gives 960 x
    // 540, 3:2 gives 960 x 640, and 4:3 falls through to 1024 x 768.
    if (a >= 1.7) return {960, 540};
    if (a > 1.6) return {1280, 768};
    if (aspect >= 1.5f) return {960, 640};
    return {1024, 768};
}

void RatioAspect::on_create() {
    auto* scaler = object().get<nt::ScreenScaler>();
    nt::Camera* camera = nt::Camera::main(world());
    if (!scaler || !camera) {
        world().log().write("RatioAspect on ", object().name(),
                            scaler ? ": no main camera" : ": no screen scaler on the object");
        return;
    }
    scaler->reference_resolution = ReferenceResolutionFor(camera->aspect());
}

} // namespace game
