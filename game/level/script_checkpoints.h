#pragma once
// Checkpoints on waypoint markers: reaching one lights the next and puts this one out.
// `TimerPipe` counts a time down on its marker, red in the last seconds, and takes the marker
// away when the time has run out.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class WaypointMarker;
}

namespace game {

class Checkpoint : public nt::Component {
    NT_COMPONENT(Checkpoint)
public:
    nt::CompRef<nt::WaypointMarker> m_Waypoint;
    nt::CompRef<Checkpoint> m_NextCheckpoint;
    bool m_StartEnabled = false;

    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void Enable();
};

class TimerPipe : public nt::Component {
    NT_COMPONENT(TimerPipe)
public:
    float m_Duration = 120;
    float m_CriticalTime = 10;
    nt::CompRef<nt::WaypointMarker> m_Waypoint;
    float m_TimeLeft = -1;

    void on_start() override;
    void on_frame() override;

private:
    bool stopped = false;
};

} // namespace game
