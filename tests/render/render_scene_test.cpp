// The render system in headless worlds: cameras, visibility handlers, static batching and the
// component class tables.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch_root.h"
#include "tests/testkit/testkit.h"

namespace nt {

// Counts the visibility handlers its object hears.
class VisibilityProbe : public Component {
    NT_COMPONENT(VisibilityProbe)
public:
    int shown = 0;
    int hidden = 0;
    void on_visible() override { ++shown; }
    void on_invisible() override { ++hidden; }
};

NT_DESCRIBE(VisibilityProbe, Component) {}

namespace {

// Member order matters: world must be built before render, because render's initialiser calls into
// it. The reference stays valid as long as the fixture's world does.
struct RenderScene : testing::Test {
    World world{testkit::quiet_config()};
    RenderSystem& render = world.add_subsystem<RenderSystem>(world);

    // The far clip of 100 is part of the setup: the visibility test relies on it to lose a box at
    // z 200. The camera keeps its starting rotation, which looks along +z.
    Camera& make_camera(const std::string& name, const Vec3& pos, float depth = 0) {
        Object& o = world.create_object(name);
        o.transform().set_position(pos);
        auto& c = o.add<Camera>();
        c.depth = depth;
        c.far_clip = 100;
        return c;
    }
    Model& make_box(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
        Object& o = world.create_object(name, parent);
        o.transform().set_position(pos);
        return o.add<Model>();
    }
    // Bounds, view state and visibility handlers are brought up to date by a step, so tests change
    // something, call this, then check.
    void frame() { world.step(1.0f / 60.0f); }
};

TEST_F(RenderScene, HeadlessOpensNoWindowButKeepsTheConfiguredScreen) {
    EXPECT_FALSE(render.window_open());
    EXPECT_EQ(render.window_size().width, 1280);
    EXPECT_EQ(render.window_size().height, 720);
    Camera& cam = make_camera("cam", Vec3(0, 0, -10));
    const Vec3 centre = cam.world_to_screen(Vec3(0, 0, 0));
    // With no window, projection falls back on the configured size: 1280 / 2 = 640 and 720 / 2 =
    // 360. The z that comes back is the distance ahead of the camera, here from -10 to 0, not a 0
    // to 1 depth.
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // Screen y grows downwards.
    EXPECT_LT(cam.world_to_screen(Vec3(0, 1, 0)).y, 360.0f);
    EXPECT_NEAR(cam.aspect(), 1280.0f / 720.0f, 1e-5f);
    // The inverse of the projection above: the centre pixel must give a ray straight along +z.
    const Ray r = cam.screen_ray(Vec2(640, 360));
    EXPECT_NEAR(r.direction.z, 1.0f, 1e-4f);
    // Without a window there is no picture to save, so the call has to report failure through its
    // result.
    EXPECT_FALSE(render.save_screenshot(testkit::TempDir("render-headless").file("x.png")));
}

TEST_F(RenderScene, MainCameraIsTheEnabledTaggedOneAndTheDeepestDrawsLast) {
    Camera& a = make_camera("a", Vec3(0.0f), 1);
    Camera& b = make_camera("b", Vec3(0.0f), 5);
    Camera& c = make_camera("c", Vec3(0.0f), -2);
    EXPECT_EQ(render.main_camera(), nullptr); // nothing tagged
    EXPECT_EQ(render.top_camera(), &b);
    // Asserted rather than expected, since front() and back() on an empty list are undefined. With
    // depths 1, 5 and -2 the order is c, a, b.
    ASSERT_EQ(render.cameras_in_order().size(), 3u);
    EXPECT_EQ(render.cameras_in_order().front(), &c);
    EXPECT_EQ(render.cameras_in_order().back(), &b);
    a.object().set_tag("MainCamera");
    c.object().set_tag("MainCamera");
    // Both a and c carry the tag. Here a has the greater depth and was also created first, so this
    // check does not tell which of the two decides.
    EXPECT_EQ(Camera::main(world), &a);
    a.set_enabled(false);
    EXPECT_EQ(Camera::main(world), &c);
    // This switches off the object instead of the component; a camera has to drop out either way.
    c.object().set_active(false);
    EXPECT_EQ(Camera::main(world), nullptr); // b is enabled but not the main camera
    EXPECT_EQ(render.top_camera(), &b);
    // The depth is written straight to the field and no frame runs before the next query, so the
    // order must follow the current values. Now b has -10 and a has 1, while c is still inactive.
    b.depth = -10;
    a.set_enabled(true);
    EXPECT_EQ(render.top_camera(), &a);
}

TEST_F(RenderScene, ObjectsHearWhenTheirModelEntersAndLeavesTheView) {
    make_camera("cam", Vec3(0, 0, -10));
    Model& m = make_box("box", Vec3(0, 0, 5));
    // Added before the first frame so that it hears the first entry into view.
    auto& probe = m.object().add<VisibilityProbe>();
    frame();
    EXPECT_TRUE(m.in_view());
    EXPECT_EQ(probe.shown, 1);
    frame();
    EXPECT_EQ(probe.shown, 1); // only on change
    // The camera stands at z -10 and looks along +z, so -20 is 10 units behind it.
    m.object().transform().set_position(Vec3(0, 0, -20)); // behind the camera
    frame();
    EXPECT_FALSE(m.in_view());
    EXPECT_EQ(probe.hidden, 1);
    m.object().transform().set_position(Vec3(0, 0, 5));
    frame();
    EXPECT_EQ(probe.shown, 2);
    // Hiding the model counts as leaving the view although it has not moved, and showing it again
    // counts as entering.
    m.visible = false;
    frame();
    EXPECT_EQ(probe.hidden, 2);
    m.visible = true;
    frame();
    EXPECT_EQ(probe.shown, 3);
    // 200 - (-10) = 210 units from the camera, beyond its far clip of 100.
    m.object().transform().set_position(Vec3(0, 0, 200)); // past the far clip
    frame();
    EXPECT_EQ(probe.hidden, 3);
}

TEST_F(RenderScene, AModelSeenByNoEnabledCameraIsNotInView) {
    Camera& cam = make_camera("cam", Vec3(0, 0, -10));
    Model& m = make_box("box", Vec3(0, 0, 5));
    frame();
    EXPECT_TRUE(m.in_view());
    cam.set_enabled(false);
    frame();
    EXPECT_FALSE(m.in_view());
    // A second camera looking the other way does not see it either.
    Camera& back = make_camera("back", Vec3(0, 0, 10));
    // With no rotation this camera looks along +z from z 10, so the box at z 5 is behind it. The
    // half turn about y below puts the box 5 units ahead.
    back.object().transform().set_euler_angles(Vec3(0, 0, 0));
    frame();
    EXPECT_FALSE(m.in_view());
    back.object().transform().set_euler_angles(Vec3(0, 180, 0));
    frame();
    EXPECT_TRUE(m.in_view());
}

TEST_F(RenderScene, SizeCentreAndCapsuleHeightShapeTheBounds) {
    make_camera("cam", Vec3(0, 0, -10));
    Model& box = make_box("box", Vec3(1, 0, 0));
    box.size = Vec3(2, 4, 6);
    // The centre is an offset from the object: y runs over 2 ± 4 / 2, so 0 to 4, and z over 0 ± 6
    // / 2.
    box.center = Vec3(0, 2, 0);
    Model& cap = make_box("capsule", Vec3(0.0f));
    cap.shape = Model::Shape::Capsule;
    // A capsule's size.y is its full height with the round ends included, so the top is at 2 / 2 =
    // 1 and the side at 0.5 / 2 = 0.25.
    cap.size = Vec3(0.5f, 2.0f, 0.5f);
    frame();
    EXPECT_NEAR(box.world_bounds().min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.world_bounds().max.y, 4.0f, 1e-5f);
    EXPECT_NEAR(box.world_bounds().max.z, 3.0f, 1e-5f);
    EXPECT_NEAR(cap.world_bounds().max.y, 1.0f, 1e-3f);
    EXPECT_NEAR(cap.world_bounds().max.x, 0.25f, 1e-3f);
}

// Bounds are worked out again only when something changed: each kind of change must reach them.
TEST_F(RenderScene, TheBoundsFollowEveryMoveAndReshape) {
    make_camera("cam", Vec3(0, 0, -10));
    Object& parent = world.create_object("parent");
    Model& m = make_box("box", Vec3(0.0f), &parent.transform());
    frame();
    EXPECT_NEAR(m.world_bounds().center().x, 0.0f, 1e-5f);
    frame(); // unchanged: the same bounds
    EXPECT_NEAR(m.world_bounds().center().x, 0.0f, 1e-5f);
    // Only the parent moves; the model's own local position stays untouched, yet its bounds must
    // shift by 3.
    parent.transform().set_position(Vec3(3, 0, 0));
    frame();
    EXPECT_NEAR(m.world_bounds().center().x, 3.0f, 1e-5f) << "moved with its parent";
    // Read by someone else between two moves.
    m.transform().set_local_position(Vec3(1, 0, 0));
    // 3 from the parent plus 1 local. This read comes before the renderer has seen the move; if
    // reading used up the sign that something changed, the next move could be missed and the
    // bounds would not reach 3 + 2 = 5.
    EXPECT_NEAR(m.transform().position().x, 4.0f, 1e-5f);
    m.transform().set_local_position(Vec3(2, 0, 0));
    frame();
    EXPECT_NEAR(m.world_bounds().center().x, 5.0f, 1e-5f);
    // Size, centre and shape are plain fields with no setter to announce a change, so the frame
    // itself has to notice the new values. Extents are half sizes, hence 4 / 2 = 2.
    m.size = Vec3(4, 1, 1);
    frame();
    EXPECT_NEAR(m.world_bounds().extents().x, 2.0f, 1e-5f) << "a size written directly";
    m.center = Vec3(0, 1, 0);
    frame();
    EXPECT_NEAR(m.world_bounds().center().y, 1.0f, 1e-5f);
    m.shape = Model::Shape::Capsule;
    m.size = Vec3(1, 3, 1);
    frame();
    EXPECT_NEAR(m.world_bounds().extents().y, 1.5f, 1e-3f);
    // One part centred at z 2 with a depth of 1 reaches z 2.5, replacing the capsule's bounds.
    m.set_parts({ModelPart{ModelPart::Shape::Box, Vec3(0, 0, 2), Vec3(0.0f), Vec3(1.0f)}});
    frame();
    EXPECT_NEAR(m.world_bounds().max.z, 2.5f, 1e-4f) << "new parts";
    // The move happens while the object is inactive and must still count once it is back: -3 from
    // the parent plus the local 2 gives -1.
    parent.set_active(false);
    parent.transform().set_position(Vec3(-3, 0, 0));
    parent.set_active(true);
    frame();
    EXPECT_NEAR(m.world_bounds().center().x, -1.0f, 1e-4f) << "moved while inactive";
}

TEST_F(RenderScene, HeightfieldModelsBuildTheirMeshAndRefuseShortSampleLists) {
    Model& ground = make_box("ground", Vec3(0.0f));
    // Nine samples for a 3 by 3 grid, one vertex each. Samples are fractions of size.y, so the
    // highest is 1 * 2 = 2, and the field is centred, so a width of 10 reaches x 5.
    ground.set_heights({0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1}, 3, 3);
    ground.size = Vec3(10, 2, 10);
    const MeshData* mesh = render.mesh_of(ground);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), 9u);
    make_camera("cam", Vec3(0, 5, -20));
    frame();
    EXPECT_NEAR(ground.world_bounds().max.y, 2.0f, 1e-4f);
    EXPECT_NEAR(ground.world_bounds().max.x, 5.0f, 1e-4f);

    Model& broken = make_box("broken", Vec3(0.0f));
    // Three samples where 3 * 3 = 9 are needed: no mesh is built and the log names the object.
    broken.set_heights({0, 1, 2}, 3, 3);
    EXPECT_EQ(render.mesh_of(broken), nullptr);
    EXPECT_TRUE(world.log().contains("Heightfield of broken has 3 samples"));
    frame(); // an empty mesh is simply not drawn or seen
    EXPECT_FALSE(broken.in_view());
}

TEST_F(RenderScene, StaticBatchRootMergesItsSubtree) {
    Object& root = world.create_object("level");
    Model& a = make_box("a", Vec3(0, 0, 0), &root.transform());
    Model& b = make_box("b", Vec3(2, 0, 0), &root.transform());
    // A child of a rather than of the root, which shows that the merge goes down the whole
    // subtree.
    Model& c = make_box("c", Vec3(4, 0, 0), &a.object().transform());
    c.color = {1, 0, 0, 1};
    Model& glass = make_box("glass", Vec3(6, 0, 0), &root.transform());
    glass.color = {1, 1, 1, 0.5f};
    Model& outside = make_box("outside", Vec3(8, 0, 0));
    root.add<StaticBatchRoot>();
    frame(); // starts the root
    EXPECT_EQ(root.get<StaticBatchRoot>()->combined(), 3);
    ASSERT_EQ(render.static_batches().size(), 1u); // colours differ, the batch is one
    EXPECT_TRUE(a.batched());
    EXPECT_TRUE(b.batched());
    EXPECT_TRUE(c.batched());
    EXPECT_FALSE(glass.batched()); // see-through surfaces are sorted, not merged
    EXPECT_FALSE(outside.batched());
    EXPECT_EQ(render.static_batches()[0].members.size(), 3u);
    // A second combine finds nothing new.
    EXPECT_EQ(root.get<StaticBatchRoot>()->combine(), 0);

    // Merged models stay put in the picture even when their objects move.
    make_camera("cam", Vec3(2, 0, -10));
    // The merged geometry was baked at z 0, so b still counts as in view although its object is
    // now far behind the camera.
    b.object().transform().set_position(Vec3(2, 0, -100));
    frame();
    EXPECT_TRUE(b.in_view());
    const auto& state = render.batch_states()[0];
    EXPECT_EQ(state.counts.size(), 1u); // the members in one joined range
    // Hiding or removing a member takes its range out.
    a.visible = false;
    frame();
    // Hiding a does not hide its child c. The two members left still lie side by side in the index
    // buffer, so they remain one range, starting at members[1]; the offset is in bytes, 4 for each
    // index.
    ASSERT_EQ(state.counts.size(), 1u);
    EXPECT_EQ(state.offsets[0], static_cast<std::uintptr_t>(render.static_batches()[0].members[1].first_index) * 4);
    EXPECT_FALSE(a.in_view());
    world.destroy(b.object());
    world.destroy(a.object()); // and c, its child
    frame();
    EXPECT_TRUE(render.batch_states()[0].counts.empty());
}

TEST_F(RenderScene, StaticBatchRootWithAListMergesOnlyListedObjectsBelowIt) {
    Object& root = world.create_object("level");
    Object& group = world.create_object("group", &root.transform());
    Model& inside = make_box("inside", Vec3(0.0f), &group.transform());
    Model& sibling = make_box("sibling", Vec3(1, 0, 0), &root.transform());
    Model& stranger = make_box("stranger", Vec3(2, 0, 0));
    auto& sb = root.add<StaticBatchRoot>();
    // The frame below starts the component without merging, which leaves the explicit combine() as
    // the first merge.
    sb.combine_at_start = false;
    // One object below the root, one outside it and one empty reference. Just the model under
    // group is merged, so combine() returns 1; the stranger is logged and the empty entry adds
    // nothing.
    sb.objects = {ObjRef(&group), ObjRef(&stranger.object()), ObjRef()};
    frame();
    EXPECT_EQ(sb.combined(), 0);
    EXPECT_EQ(sb.combine(), 1);
    EXPECT_TRUE(inside.batched());
    EXPECT_FALSE(sibling.batched());
    EXPECT_FALSE(stranger.batched());
    EXPECT_TRUE(world.log().contains("skips stranger: not below it"));
}

// This test makes its own world on the heap so that it can choose the moment of destruction. There
// is no value to compare: a component reaching for the destroyed render system would show up as a
// crash.
TEST_F(RenderScene, ComponentsOutliveTheRenderSystemSafely) {
    auto w = std::make_unique<World>(testkit::quiet_config());
    auto& r = w->add_subsystem<RenderSystem>(*w);
    Object& o = w->create_object("o");
    o.add<Model>();
    o.add<Camera>();
    o.add<Light>();
    o.add<Environment>();
    (void)r;
    w->step(0.016f);
    w.reset(); // the world drops its subsystems before its objects
    SUCCEED();
}

TEST(RenderComponents, RegisterAndLoadTheirSceneFields) {
    ComponentRegistry reg;
    register_render_components(reg);
    for (const char* name : {"Model", "Camera", "Light", "Environment", "WaterSurface", "StaticBatchRoot", "BloomEffect",
                             "DesaturationEffect"})
        EXPECT_NE(reg.find(name), nullptr) << name;

    // This world has no render system, so the components must also be addable and loadable without
    // one.
    World world(testkit::quiet_config());
    Object& o = world.create_object("arrow");
    auto& m = o.add<Model>();
    const ClassInfo& info = *reg.find("Model");
    FieldLoadContext ctx;
    ctx.world = &world;
    // Enum values are written by name and vectors and colours as arrays, the form a scene holds
    // them in.
    const nlohmann::json fields = {{"shape", "Cone"}, {"size", {0.1, 0.8, 0.1}}, {"emission", {2, 0, 2, 1}},
                                   {"texture", "Wood"}, {"cast_shadows", false}};
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = info.find_field(key);
        ASSERT_NE(f, nullptr) << key;
        EXPECT_TRUE(load_field(*f, m, value, ctx)) << key << ": " << ctx.error;
    }
    EXPECT_EQ(m.shape, Model::Shape::Cone);
    EXPECT_EQ(m.emission, (Color{2, 0, 2, 1}));
    EXPECT_EQ(m.texture, TextureKind::Wood);
    EXPECT_FALSE(m.cast_shadows);
    EXPECT_FLOAT_EQ(m.size.y, 0.8f);
    // A context of its own for the load that must fail: an unknown enum name is refused rather
    // than mapped to some default.
    FieldLoadContext bad;
    EXPECT_FALSE(load_field(*info.find_field("texture"), m, "Marble", bad));

    auto& cam = o.add<Camera>();
    const ClassInfo& ci = *reg.find("Camera");
    EXPECT_TRUE(load_field(*ci.find_field("clear"), cam, "Depth", ctx));
    // A whole number must be accepted for a float field.
    EXPECT_TRUE(load_field(*ci.find_field("far_clip"), cam, 100, ctx));
    EXPECT_EQ(cam.clear, Camera::Clear::Depth);
    EXPECT_FLOAT_EQ(cam.far_clip, 100.0f);
    nlohmann::json dumped;
    // Dumping is the reverse of loading: the enum goes back to its name, not its number.
    dump_field(*ci.find_field("clear"), cam, dumped);
    EXPECT_EQ(dumped, "Depth");
}

} // namespace
} // namespace nt
