// Waypoint markers are drawn where the main camera sees them, with their timer and label;
// one behind the camera, switched off or removed is not drawn.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/services/waypoint_marker.h"
#include "tests/ui/ui_fixture.h"

namespace nt {
namespace {

// Steps the world once and paints twice: first with all three markers present, then with the
// visible one removed. No step comes between removal and the second paint, so the removal must
// show without waiting for a frame.
TEST(UiMarkers, DrawnWhereTheMainCameraSeesThemWithTimerAndLabel) {
    World world{testkit::quiet_config()};
    world.add_subsystem<RenderSystem>(world);
    UiSystem& ui = world.add_subsystem<UiSystem>(world);
    Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add<Camera>();
    auto marker = [&](const char* name, Vec3 at) -> WaypointMarker& {
        Object& o = world.create_object(name);
        o.transform().set_position(at);
        auto& m = o.add<WaypointMarker>();
        // The label repeats the object's name, so searching the painted text for a name tells
        // whether that marker was drawn.
        m.label = name;
        return m;
    };
    WaypointMarker& ahead = marker("Ahead", Vec3(0, 0, 10));
    WaypointMarker& behind = marker("Behind", Vec3(0, 0, -10));
    // Stands in front of the camera at the same depth as Ahead, so its style is what hides it.
    WaypointMarker& off = marker("Off", Vec3(2, 0, 10));
    off.set_style(WaypointMarker::Style::Off);
    ahead.show_timer = true;
    // Timers show whole seconds rounded up: 8.2 is painted as 0:09.
    ahead.set_timer(8.2f);
    world.step(1 / 60.0f);

    uitest::RecordingPainter p;
    ui.paint(p);
    EXPECT_NE(p.all_text().find("0:09"), std::string::npos) << p.all_text();
    EXPECT_NE(p.all_text().find("Ahead"), std::string::npos);
    EXPECT_EQ(p.all_text().find("Behind"), std::string::npos) << "behind the camera";
    EXPECT_EQ(p.all_text().find("Off"), std::string::npos) << "switched off";
    EXPECT_GT(p.shapes, 0);

    ahead.remove();
    // A new painter, so that nothing recorded by the first paint is counted.
    uitest::RecordingPainter gone;
    ui.paint(gone);
    EXPECT_EQ(gone.all_text(), "") << "a removed marker is gone at once";
    EXPECT_EQ(gone.shapes, 0);
}

} // namespace
} // namespace nt
