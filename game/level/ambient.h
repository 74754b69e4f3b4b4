#pragma once
// Ambient motion, lights and sound: spinning props, flickering lights, billboards and
// clips picked at random.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Light;
class Camera;
}

namespace game {

// Turns its object by Speed degrees per physics step around RotationXYZ (own axes).
class Rotator : public nt::Component {
    NT_COMPONENT(Rotator)
public:
    nt::Vec3 RotationXYZ{0.0f};
    float Speed = 0;
    void on_physics_step() override;
};

// A flickering light (intensity, position, range and colour around their starting values).
class LightTilt : public nt::Component {
    NT_COMPONENT(LightTilt)
public:
    float Tempo = 1;
    bool EnableIntensity = true;
    float RandomIntensity = 0.1f;
    float Fluctuation = 0.2f;
    bool EnableMovement = false;
    float MovFluct = 0.01f;
    float PositionRandom = 0.1f;
    float RangeFluct = 0.1f;
    bool EnableColorChange = false;
    nt::Color TiltColor{1, 1, 1, 1};

    float Tmp = 0;
    float TiltInt = 0;
    float TiltMovx = 0, TiltMovy = 0, TiltMovz = 0;
    float OriginalInt = 0;
    float OriginalRan = 0;
    nt::Vec3 OriginalPos{0.0f};
    nt::Color OriginalColor{1, 1, 1, 1};

    void on_start() override;
    void on_frame() override;

private:
    nt::Light* light_ = nullptr;
    double started_at_ = 0;
};

// Points its object the way the camera looks (plus a fixed turn) every frame.
class SimpleFaceCamera : public nt::Component {
    NT_COMPONENT(SimpleFaceCamera)
public:
    nt::Vec3 fixedRotation{0.0f};
    nt::CompRef<nt::Camera> actualCamera;
    float distance = 0;
    float frames = 0;
    int omezeni = 1;
    void on_start() override;
    void on_frame() override;
};

// Plays one clip of its list, picked at random, on its audio source at start.
class music : public nt::Component {
    NT_COMPONENT(music)
public:
    std::vector<std::string> klipy;
    void on_start() override;
};

class nahodnejZvuk : public nt::Component {
    NT_COMPONENT(nahodnejZvuk)
public:
    std::vector<std::string> Klipy;
    void on_start() override;
};

// Settings for scattering a template over a terrain; no behaviour.
class TerrainRand : public nt::Component {
    NT_COMPONENT(TerrainRand)
public:
    nt::TemplateRef prefab;
    int count = 1000;
    float randomRotationX = 0, randomRotationY = 0, randomRotationZ = 0;
};

// Plays a random clip of `clips` on the object's audio source; logs and plays nothing for
// an empty list or a missing source.
void PlayRandomClip(nt::Component& owner, const std::vector<std::string>& clips);

} // namespace game
