#pragma once
// The cutscene camera: the hero walks into its volume (or a hero arrow's aim ray meets it) and
// the view passes to a gliding cutscene camera for `TimeCinematic` seconds, the HUD and
// crosshair hidden and the cutscene canvas with its skip button shown; then the gameplay
// camera comes back and the starter removes itself.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/combat/projectile_target.h"

namespace nt {
class Camera;
class ClipPlayer;
class WaypointMarker;
}

namespace game {

class CinematicCameraScript : public nt::Component, public ArrowCutscene {
    NT_COMPONENT(CinematicCameraScript)
public:
    nt::CompRef<nt::Camera> BaseCamera;  // the gameplay camera (the main camera when empty)
    nt::CompRef<nt::Camera> Cinematic;   // the cutscene camera
    float TimeCinematic = 4;
    nt::CompRef<nt::ClipPlayer> Animace, Animace2; // of the cutscene camera and of its parent
    std::vector<nt::ObjRef> GUI;          // HUD, crosshair, cutscene canvas
    std::vector<nt::ObjRef> CinematicAction; // cutscenes the skip button ends
    bool PlayerEnter = true;
    bool LaunchBool = false;
    bool CinematicCanvas = false;         // this instance only hides the cutscene canvas at start
    float destroyTime = 0.5f;
    nt::ObjRef Controls;                  // the on-screen controls' canvas ("VirtualControls" when empty)
    bool playing = false;                 // started and not yet ended
    bool controlsHidden = false;          // this cutscene hid the controls and shows them again
    nt::ObjRef hiddenBanners;             // the mission banners this cutscene hid and shows again
    std::vector<nt::CompRef<nt::WaypointMarker>> hiddenMarkers; // markers this cutscene hid

    void on_create() override;
    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_destroy() override;
    void on_after_animation() override;

    void CinematicCameraEvent() override;
    void BaseCameraEvent();
    void BaseCameraEventButton();
    bool started_by_hero() const override { return PlayerEnter; }

private:
    nt::Object* gui(std::size_t i) const;
    void bloom_off();
    void hide_screen_extras();
    void show_screen_extras();
    void hide_controls();
    CinematicCameraScript* other_playing(const nt::Object* controls = nullptr) const;
};

} // namespace game
