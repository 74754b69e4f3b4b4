#pragma once
// Applies one of four terrain detail profiles when a level is created, chosen by the
// engine's current quality level (0 VeryLow .. 3 High; other levels leave the terrain as the
// level has it), and hides the profile's list of objects.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Terrain;
struct RecordInfo;
}

namespace game {

class QualityScript : public nt::Component {
    NT_COMPONENT(QualityScript)
public:
    enum class qualityType { VeryLow = 0, Low = 1, Medium = 2, High = 3 };

    // One detail profile; the level may override every value.
    struct Profile {
        int BaseMapDist = 250;
        int PixelErrorResolution = 45;
        int DetailDistanceGrassStones = 40;
        float DetailDensityGrassStones = 0.2f;
        int TreeDistance = 200;
        int BillboardStart = 30;
        bool DrawVegetation = true;
        int Arrays = 0;                                  // not read
        std::vector<nt::ObjRef> HideObjects = std::vector<nt::ObjRef>(20); // hidden at this profile
    };

    qualityType QualityType = qualityType::Medium; // not read: the engine's level decides
    Profile verylow{50, 55, 0, 0.0f, 0, 0, false};
    Profile low{150, 50, 20, 0.1f, 200, 15, true};
    Profile medium{250, 45, 40, 0.2f, 200, 30, true};
    Profile high{250, 40, 55, 0.25f, 200, 40, true};

    void on_create() override;
    void Quality();

    // The profile of a quality level, or null for a level without one.
    const Profile* profile_for(int level) const;

private:
    nt::Terrain* teren = nullptr;
    int applied = -1; // the level applied last, -1 none
};

const nt::RecordInfo& describe_record(QualityScript::Profile*);

} // namespace game
