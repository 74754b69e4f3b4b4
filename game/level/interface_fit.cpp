/*
 * Places and prepares interface objects when they are created, started or enabled.
 * AnchorMultiResolution takes the size of the orthographic main camera, converts pixel insets to
 * world units and positions its object relative to that camera. The other components each make one
 * adjustment on their own object, and AnimationButtonOptimal also schedules a later stop.
 */
#include "game/level/interface_fit.h"

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/widget_rect.h"

namespace game {

NT_DESCRIBE(AnchorMultiResolution, nt::Component) {
    // The names must keep the order of ScreenAnchor, because Place derives the row and column from
    // the numeric value.
    NT_ENUM(anchor, {"TopLeft", "TopCenter", "TopRight", "CenterLeft", "Center", "CenterRight", "BottomLeft",
                     "BottomCenter", "BottomRight"});
    NT_FIELD(pixelInsetX);
    NT_FIELD(pixelInsetY);
    NT_FIELD(xTransform);
    NT_FIELD(yTransform);
    NT_FIELD(orthoSize);
    NT_FIELD(pixelFactor);
    NT_FIELD(screenX);
    NT_FIELD(screenY);
    NT_FIELD(privInsetX);
    NT_FIELD(privInsetY);
    NT_FIELD(mainCamera);
    NT_FIELD(viewOnUpdate);
    NT_FIELD(initX);
    NT_FIELD(initY);
}

void AnchorMultiResolution::on_start() {
    nt::Camera* cam = nt::Camera::main(world());
    if (!cam) {
        world().log().line("Main Camera not found. \n Camera must be TAGGED as \"MainCamera\" unless you want to "
                           "set the ortho size manually or you prefer to use the default orthoSize as 1");
        world().log().line("If you do not want to use the camera, check the script comments for more info.");
    } else if (!cam->orthographic) {
        world().log().line("Camera is not set to orthographic!");
    } else {
        // Only an orthographic camera is taken over. In the other cases mainCamera and orthoSize
        // keep their set values, and Place still runs with them.
        mainCamera = &cam->object();
        orthoSize = cam->orthographic_size;
    }
    Place();
}

bool AnchorMultiResolution::Place() {
    auto* render = world().subsystem<nt::RenderSystem>();
    const nt::ScreenSize size = render ? render->window_size() : nt::ScreenSize{};
    screenX = static_cast<float>(size.width);
    screenY = static_cast<float>(size.height);
    if (screenY <= 0) return false; // no screen: a zero height would divide by zero
    // orthoSize is half the view height, so this is world units per pixel. An orthoSize of 5 on a
    // screen 1000 pixels high gives 5 / 500 = 0.01, and an inset of 20 pixels becomes 0.2 units.
    pixelFactor = orthoSize / (screenY * 0.5f);
    privInsetX = pixelInsetX * pixelFactor;
    privInsetY = pixelInsetY * pixelFactor;
    nt::Object* cam = mainCamera.get();
    if (!cam) return false;
    const float w = screenX * 0.5f * pixelFactor;
    const float h = screenY * 0.5f * pixelFactor;
    const int a = static_cast<int>(anchor);
    // The anchors form rows of three: CenterRight is 5, which gives column 2 and row 1.
    const int col = a % 3, row = a / 3;
    // At an edge the inset points inward; in the centre column it moves right, and in the middle
    // row up. With a half width of 8 and an inset of 0.2, the right edge gives x = 7.8.
    const float x = col == 0 ? privInsetX - w : col == 1 ? privInsetX : w - privInsetX;
    const float y = row == 0 ? h - privInsetY : row == 1 ? privInsetY : privInsetY - h;
    const nt::Vec3 c = cam->transform().position();
    transform().set_position({c.x + x + xTransform, c.y + y + yTransform, 0});
    return true;
}

NT_DESCRIBE(CanvasSkript, nt::Component) {}

void CanvasSkript::on_create() {
    if (auto* group = object().get<nt::FadeGroup>()) group->alpha = 1;
    else world().log().write("CanvasSkript on ", object().name(), ": no fade group");
}

NT_DESCRIBE(SetScaleSprite, nt::Component) {
    NT_FIELD(width);
    NT_FIELD(height);
}

void SetScaleSprite::on_start() {
    if (auto* rect = object().get<nt::WidgetRect>()) {
        rect->size = {width, height};
        rect->position = nt::Vec2(0.0f);
    }
    // This applies even without a widget rectangle, so the object sits at its parent's origin
    // either way.
    transform().set_local_position(nt::Vec3(0.0f));
}

NT_DESCRIBE(AnimationButtonOptimal, nt::Component) {
    b.method("StopAnimating", &AnimationButtonOptimal::StopAnimating);
}

void AnimationButtonOptimal::on_enable() {
    auto* anim = object().get<nt::Animator>();
    if (!anim) return;
    anim->set_bool("Blikat", false);
    anim->set_enabled(true);
    // A stop still pending from an earlier enable would cut this run short: enabled again after
    // 0.3 seconds, the animator would stop 0.2 seconds later instead of after the full half
    // second.
    cancel_invoke("StopAnimating");
    invoke("StopAnimating", 0.5f);
}

void AnimationButtonOptimal::StopAnimating() {
    if (auto* anim = object().get<nt::Animator>()) anim->set_enabled(false);
}

} // namespace game
