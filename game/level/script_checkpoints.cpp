/*
 * Moves the player's goal along a chain of checkpoints and runs countdowns on waypoint markers.
 * Each Checkpoint is active only while it is the current goal: entering its trigger enables the
 * next one and deactivates its own object. TimerPipe works independently, frame by frame.
 */
#include "game/level/script_checkpoints.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/waypoint_marker.h"

namespace game {

namespace {
constexpr nt::Color kCritical{1, 0.15f, 0.1f, 1};
}

NT_DESCRIBE(Checkpoint, nt::Component) {
    NT_FIELD(m_Waypoint);
    NT_FIELD(m_NextCheckpoint);
    NT_FIELD(m_StartEnabled);
}

void Checkpoint::on_start() {
    if (nt::WaypointMarker* m = m_Waypoint.get())
        m->set_style(m_StartEnabled ? nt::WaypointMarker::Style::Normal : nt::WaypointMarker::Style::Off);
    if (!m_StartEnabled) object().set_active(false);
}

void Checkpoint::Enable() {
    if (nt::WaypointMarker* m = m_Waypoint.get()) m->set_style(nt::WaypointMarker::Style::Normal);
    object().set_active(true);
}

void Checkpoint::on_trigger_enter(nt::Collider&) {
    // The next checkpoint is enabled before this one goes dark. One linked to itself is skipped
    // and simply ends the chain.
    if (Checkpoint* next = m_NextCheckpoint.get(); next && next != this) next->Enable();
    if (nt::WaypointMarker* m = m_Waypoint.get()) m->set_style(nt::WaypointMarker::Style::Off);
    object().set_active(false);
}

NT_DESCRIBE(TimerPipe, nt::Component) {
    NT_FIELD(m_Duration);
    NT_FIELD(m_CriticalTime);
    NT_FIELD(m_Waypoint);
    NT_STATE(m_TimeLeft);
    NT_STATE(stopped);
}

void TimerPipe::on_start() { m_TimeLeft = m_Duration; }

void TimerPipe::on_frame() {
    if (stopped) return;
    m_TimeLeft -= world().clock().delta;
    nt::WaypointMarker* m = m_Waypoint.get();
    if (m) {
        m->show_timer = true;
        m->set_timer(m_TimeLeft);
        // With the default 120 and 10 seconds, the colour changes after 110 seconds.
        if (m_TimeLeft <= m_CriticalTime) m->set_timer_color(kCritical);
    }
    if (m_TimeLeft < 0) {
        if (m) m->remove();
        // Set with or without a marker, so the countdown ends once and m_TimeLeft keeps its last
        // value.
        stopped = true;
    }
}

} // namespace game
