/*
 * Keeps a start and an end time on the bound clock and derives progress from them on demand, so
 * nothing has to be updated per frame.
 */
#include "game/shared/duration_timer.h"

#include "engine/core/clock.h"

namespace game {

float DurationTimer::GetTime() const {
    if (!clock_) return 0;
    return static_cast<float>(useFixedTime ? clock_->fixed_time : clock_->time);
}

void DurationTimer::Run(float d) {
    duration = d;
    startedAt = GetTime();
    doneAt = startedAt + d;
}

float DurationTimer::GetProgress() const {
    if (!Running()) return 0;
    const float now = GetTime();
    if (now > doneAt) return 1;
    // Guards the division: a zero-length run asked at its very start has now equal to doneAt.
    if (duration <= 0) return 1;
    return (now - startedAt) / duration;
}

void DurationTimer::FakeDone(float d) {
    duration = d;
    const float now = GetTime();
    // FakeDone(2) at time 10 gives a run from 8 to 10, so Done() holds at once.
    startedAt = now - d;
    doneAt = now;
}

} // namespace game
