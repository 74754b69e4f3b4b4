#pragma once
// Small interface helpers: pinning to a screen anchor of an orthographic camera, showing a
// canvas saved transparent, fixed-size sprites and buttons that animate once.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Animator;
}

namespace game {

enum class ScreenAnchor { TopLeft, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft, BottomCenter, BottomRight };

class AnchorMultiResolution : public nt::Component {
    NT_COMPONENT(AnchorMultiResolution)
public:
    ScreenAnchor anchor = ScreenAnchor::Center;
    float pixelInsetX = 0, pixelInsetY = 0;
    float xTransform = 0, yTransform = 0;
    float orthoSize = 1;
    float pixelFactor = 1;
    float screenX = 0, screenY = 0;
    float privInsetX = 0, privInsetY = 0;
    nt::ObjRef mainCamera;
    bool viewOnUpdate = true;
    float initX = 0, initY = 0;

    void on_start() override;
    // Places the object from the current settings; false when no camera is known.
    bool Place();
};

// Makes its canvas's fade group opaque at creation.
class CanvasSkript : public nt::Component {
    NT_COMPONENT(CanvasSkript)
public:
    void on_create() override;
};

class SetScaleSprite : public nt::Component {
    NT_COMPONENT(SetScaleSprite)
public:
    float width = 70;
    float height = 70;
    void on_start() override;
};

// Each time it is enabled, lets its animator play for half a second, then switches it off.
class AnimationButtonOptimal : public nt::Component {
    NT_COMPONENT(AnimationButtonOptimal)
public:
    void on_enable() override;
    void StopAnimating();
};

} // namespace game
