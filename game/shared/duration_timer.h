#pragma once
// A timer that runs for a duration against the game clock (or the fixed-step clock).
// Stopped when doneAt is below 0.
namespace nt {
struct Clock;
}

namespace game {

class DurationTimer {
public:
    DurationTimer() = default;
    explicit DurationTimer(const nt::Clock& clock, bool fixedTime = false)
        : useFixedTime(fixedTime), clock_(&clock) {}

    // Binds the clock the timer reads (components do this at creation).
    void SetClock(const nt::Clock& clock) { clock_ = &clock; }

    void Run(float duration);
    bool Running() const { return doneAt >= 0; }
    bool Done() const { return Running() && GetTime() >= doneAt; }
    bool InProgress() const { return Running() && GetTime() < doneAt; }
    void Stop() { doneAt = -1; }
    // 0 when stopped, 1 past the end, else the share of the duration gone by.
    float GetProgress() const;
    // Now on the clock in use; 0 without a clock.
    float GetTime() const;
    // Marks the timer as having just finished a run of d seconds.
    void FakeDone(float d);

    bool useFixedTime = false;
    float doneAt = -1;
    float startedAt = 0;
    float duration = 0;

private:
    const nt::Clock* clock_ = nullptr;
};

} // namespace game
