#pragma once
// `ObnoveniObjektu` puts a fresh copy of its template in place every 45 s when the copy it
// watches is gone; `TimeKiller` removes its object `lifeTime` s after each enabling.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ObnoveniObjektu : public nt::Component {
    NT_COMPONENT(ObnoveniObjektu)
public:
    nt::TemplateRef SpawnObject;
    nt::ObjRef Hlidani;   // the watched copy

    void on_start() override;
    void Kontrola();
};

class TimeKiller : public nt::Component {
    NT_COMPONENT(TimeKiller)
public:
    float lifeTime = 1;
    void on_enable() override;
};

} // namespace game
