/*
 * Runs a cutscene by swapping the base camera for the cinematic one and back.
 * CinematicCameraEvent, called directly or from the trigger, switches the view, hides the
 * interface and schedules BaseCameraEvent, which reverses this and destroys the object after
 * destroyTime. The fields controlsHidden, hiddenBanners and hiddenMarkers record what this
 * cutscene itself hid, so that nothing else is shown afterwards. When cutscenes overlap,
 * show_screen_extras passes these records to one that is still playing.
 */
#include "game/level/script_cutscene.h"

#include "engine/anim/clip_player.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/services/waypoint_marker.h"
#include "game/shared/game_names.h"
#include "game/shared/variable_manager.h"

namespace game {

namespace {
constexpr float kCutsceneTimeScale = 0.95f;
// Fixed positions in the GUI list, which scene data must follow.
enum Gui : std::size_t { kHud = 0, kCrossHair = 1, kCanvas = 2 };
constexpr const char* kControlsName = "VirtualControls";
constexpr const char* kBanners = "MissionBanners"; // the mission's name and goal line at the top
}

NT_DESCRIBE(CinematicCameraScript, nt::Component) {
    NT_FIELD(BaseCamera);
    NT_FIELD(Cinematic);
    NT_FIELD(TimeCinematic);
    NT_FIELD(Animace);
    NT_FIELD(Animace2);
    NT_FIELD(GUI);
    NT_FIELD(Controls);
    NT_STATE(playing);
    NT_STATE(controlsHidden);
    NT_FIELD(CinematicAction);
    NT_FIELD(PlayerEnter);
    NT_FIELD(LaunchBool);
    NT_FIELD(CinematicCanvas);
    NT_FIELD(destroyTime);
    b.method("CinematicCameraEvent", &CinematicCameraScript::CinematicCameraEvent);
    b.method("BaseCameraEvent", &CinematicCameraScript::BaseCameraEvent);
    b.method("BaseCameraEventButton", &CinematicCameraScript::BaseCameraEventButton);
}

// A position beyond the list and an empty slot both give null, so callers need only one test.
nt::Object* CinematicCameraScript::gui(std::size_t i) const { return i < GUI.size() ? GUI[i].get() : nullptr; }

void CinematicCameraScript::on_create() {
    if (CinematicCanvas) return;
    if (nt::Camera* c = Cinematic.get(); c && c->object().active_self()) c->object().set_active(false);
}

void CinematicCameraScript::on_start() {
    nt::World& w = world();
    // The HUD, the crosshair and the cutscene canvas of the mission display; a slot the scene
    // filled keeps its object where the display has none.
    GUI.resize(std::max<std::size_t>(GUI.size(), 3));
    nt::Object* hud = w.find_with_tag(tags::gui);
    if (hud) GUI[kHud] = hud;
    if (nt::Object* ch = w.find_with_tag(tags::CrosHair)) GUI[kCrossHair] = ch;
    if (const VariableManager* vm = hud ? hud->get<VariableManager>() : nullptr)
        if (nt::Object* canvas = vm->CinematicCanvas.get()) GUI[kCanvas] = canvas;
    if (!Controls.get()) Controls = w.find_by_name(kControlsName);
    // An instance with this flag only hides the canvas, or its own object when there is none, and
    // returns before cameras and clip players are looked up.
    if (CinematicCanvas) {
        if (nt::Object* canvas = gui(kCanvas)) canvas->set_active(false);
        else object().set_active(false);
        return;
    }
    // A cutscene launched before on_start has already activated its camera, and the LaunchBool
    // test keeps it on.
    if (nt::Camera* c = Cinematic.get(); c && !LaunchBool && c->object().active_self()) c->object().set_active(false);
    if (!BaseCamera.get())
        if (nt::Object* main = w.find_with_tag(tags::MainCamera)) BaseCamera = main->get<nt::Camera>();
    if (nt::Camera* c = Cinematic.get()) {
        Animace = c->object().get<nt::ClipPlayer>();
        // The second clip player comes from the camera's parent, so the parent's movement can play
        // along with the camera's own clip.
        nt::Transform* parent = c->transform().parent();
        Animace2 = parent ? parent->object().get<nt::ClipPlayer>() : nullptr;
    }
}

void CinematicCameraScript::on_trigger_enter(nt::Collider& other) {
    nt::Object* o = &other.object();
    // The collider may sit on a child of the hero, so the tag is read from the object that carries
    // the rigid body.
    if (nt::RigidBody* b = o->get_in_parents<nt::RigidBody>()) o = &b->object();
    if (PlayerEnter && !LaunchBool && o->has_tag(tags::Player)) CinematicCameraEvent();
}

// Runs at both the start and the end of a cutscene and covers whichever of the two cameras exist.
void CinematicCameraScript::bloom_off() {
    for (nt::Camera* c : {BaseCamera.get(), Cinematic.get()})
        if (c)
            if (auto* bloom = c->object().get<nt::BloomEffect>()) bloom->set_enabled(false);
}

void CinematicCameraScript::CinematicCameraEvent() {
    // LaunchBool is not cleared again in this class, so each instance plays once and repeated
    // triggers do nothing.
    if (LaunchBool) return;
    nt::World& w = world();
    w.clock().time_scale = kCutsceneTimeScale;
    LaunchBool = true;
    if (nt::Camera* c = Cinematic.get()) {
        // The object is activated before its camera is enabled and its clip player, found on the
        // same object, is started.
        c->object().set_active(true);
        c->set_enabled(true);
    }
    if (nt::Camera* b = BaseCamera.get()) b->set_enabled(false);
    bloom_off();
    if (nt::ClipPlayer* a = Animace.get()) a->play();
    if (nt::ClipPlayer* a = Animace2.get()) a->play();
    if (nt::Object* o = gui(kHud)) o->set_active(false);
    if (nt::Object* o = gui(kCrossHair)) o->set_active(false);
    if (nt::Object* o = gui(kCanvas)) o->set_active(true);
    playing = true;
    hide_screen_extras();
    invoke("BaseCameraEvent", TimeCinematic);
}

// The on-screen controls, the mission's banner and the waypoint markers (with the countdown's
// timer) leave the screen for the cutscene.
void CinematicCameraScript::hide_screen_extras() {
    hide_controls();
    // A banner that is already off is not recorded, so the end of this cutscene will not show it.
    if (nt::Object* b = world().find_by_name(kBanners); b && b->active_self()) {
        b->set_active(false);
        hiddenBanners = nt::ObjRef(b);
    }
    for (nt::WaypointMarker* m : world().find_all_components<nt::WaypointMarker>(true))
        if (m->enabled()) {
            m->set_enabled(false);
            hiddenMarkers.emplace_back(m);
        }
}

void CinematicCameraScript::hide_controls() {
    // The flag is set only when this call really turned the controls off. Later calls find them
    // inactive and leave the record alone.
    if (nt::Object* o = Controls.get(); o && o->active_self()) {
        o->set_active(false);
        controlsHidden = true;
    }
}

// Whatever shows the controls again while the cutscene plays (a resume from the pause panel
// shows the display's buttons), they stay off until it ends.
void CinematicCameraScript::on_after_animation() {
    if (playing) hide_controls();
}

// Another cutscene still playing (one that hides these controls, when given).
CinematicCameraScript* CinematicCameraScript::other_playing(const nt::Object* controls) const {
    for (CinematicCameraScript* other : world().find_all_components<CinematicCameraScript>(true))
        if (other != this && other->playing && !other->destroyed() && (!controls || other->Controls.get() == controls))
            return other;
    return nullptr;
}

// They come back when the last running cutscene ends; one still running takes them over.
void CinematicCameraScript::show_screen_extras() {
    // Cleared first, because on_after_animation would otherwise hide the controls again right
    // after they return.
    playing = false;
    CinematicCameraScript* other = other_playing();
    if (controlsHidden) {
        controlsHidden = false;
        // The controls go only to a cutscene that uses the same object. If A hid them and B
        // started later, B found them off and has no record; when A ends, B receives the flag and
        // shows them at its own end.
        CinematicCameraScript* keeper = other_playing(Controls.get());
        if (keeper) keeper->controlsHidden = true;
        else if (nt::Object* o = Controls.get()) o->set_active(true);
    }
    if (hiddenBanners) {
        if (other) other->hiddenBanners = hiddenBanners;
        else if (nt::Object* b = hiddenBanners.get()) b->set_active(true);
        hiddenBanners = nt::ObjRef();
    }
    if (other) {
        // The markers stay disabled and their references join the other cutscene's list, which
        // enables them when it ends.
        for (auto& m : hiddenMarkers) other->hiddenMarkers.push_back(m);
    } else {
        for (auto& ref : hiddenMarkers)
            if (nt::WaypointMarker* m = ref.get()) m->set_enabled(true);
    }
    hiddenMarkers.clear();
}

// Brings the hidden items back when the object is destroyed in mid-cutscene. After a normal end
// the records are already empty, so this second call restores nothing.
void CinematicCameraScript::on_destroy() { show_screen_extras(); }

void CinematicCameraScript::BaseCameraEvent() {
    // When the cutscene is ended early, the call scheduled for TimeCinematic is still pending and
    // would run the ending a second time.
    cancel_invoke("BaseCameraEvent");
    // The game runs at full speed again (the slow-down belongs to the cutscene).
    if (LaunchBool) world().clock().time_scale = 1;
    if (nt::Object* o = gui(kHud)) o->set_active(true);
    if (nt::Object* o = gui(kCrossHair)) o->set_active(true);
    if (nt::Object* o = gui(kCanvas)) o->set_active(false);
    show_screen_extras();
    if (nt::Camera* b = BaseCamera.get()) b->set_enabled(true);
    if (nt::Camera* c = Cinematic.get()) {
        c->set_enabled(false);
        c->object().set_active(false);
    }
    bloom_off();
    world().destroy(object(), destroyTime);
}

// Ends other cutscenes early: of the objects listed in CinematicAction, only those whose cutscene
// has been launched are passed to BaseCameraEvent. Empty references and objects without this
// component are skipped.
void CinematicCameraScript::BaseCameraEventButton() {
    for (const nt::ObjRef& r : CinematicAction)
        if (nt::Object* o = r.get())
            if (auto* cut = o->get<CinematicCameraScript>(); cut && cut->LaunchBool) cut->BaseCameraEvent();
}

} // namespace game
