#pragma once
// The legacy hero's weapon trail, on the blade object: while an attack swings (named by the
// attack clips' events through DoAtkState) and the hero is in Combat, the blade's base and tip
// are sampled into sections that live `time` seconds, and a ribbon through them is rebuilt in
// the blade's own model each frame after animation.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Model;
}

namespace game {

class HeroAnim;

class TrailFX : public nt::Component {
    NT_COMPONENT(TrailFX)
public:
    struct Section {
        nt::Vec3 startP{0.0f}, endP{0.0f};
        double time = 0; // game clock when sampled
    };

    nt::ObjRef startPoint; // the blade's base; its own transform when unset
    nt::ObjRef endPoint;   // the blade's tip
    float time = 0.4f;     // life of a section, seconds
    float minDistance = 0.1f;
    nt::Color startColor{1, 1, 1, 1};
    nt::Color endColor{1, 1, 1, 0};
    std::string atkState = "None";
    nt::CompRef<nt::Model> mf;
    nt::CompRef<HeroAnim> hMotion;
    std::vector<Section> sections; // newest first
    bool isClean = true;

    void on_start() override;
    void on_after_animation() override;
    void DoAtkState(const std::string& state) { atkState = state; }
    // The number of ribbon indices last built (6 per pair of sections).
    std::size_t index_count() const { return indices_; }

private:
    void clean();
    std::size_t indices_ = 0;
};

} // namespace game
