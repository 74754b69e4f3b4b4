#pragma once
// Engine modules (physics, animation, widgets, rendering, audio, scenes) plug into the
// frame loop through this interface. The world calls them in the order they were added.

namespace nt {

class World;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // 1. Read devices and write the frame's input.
    virtual void poll_input(World&) {}
    // 3. One physics step, after the components' physics-step handlers; contacts follow.
    virtual void physics_step(World&, float /*step*/) {}
    // After all physics steps of the frame (render interpolation, contact bookkeeping).
    virtual void after_physics(World&) {}
    // 6. Advance animation and hand out root motion and the IK pass.
    virtual void animate(World&, float /*delta*/) {}
    // 8. End of frame, after delayed destruction (scene changes happen here).
    virtual void end_frame(World&) {}
    // 9. Draw and play; skipped in headless runs.
    virtual void present(World&) {}
};

} // namespace nt
