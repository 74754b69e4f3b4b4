#pragma once
// Replay files: recorded input, one event per line.
//
//   # comment
//   <frame> down|up|press <control>     a named button (press: down for one frame)
//   <frame> axis <control> <value>      a named axis
//   <frame> key <KEY> down|up           a keyboard key ("W", "LeftShift", "Space", "0")
//   <frame> click <widget object name>  a tap on that button
//
// Frames count from 0, the first frame of the run.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/core/subsystem.h"

namespace nt {

struct ReplayEvent {
    enum Kind { Down, Up, Press, Axis, KeyDown, KeyUp, Click } kind;
    long long frame = 0;
    std::string name;
    NameId id = 0;
    Key key = Key::Unknown;
    float value = 0;
};

struct ReplayScript {
    std::vector<ReplayEvent> events; // sorted by frame, file order within a frame
};

// Parses replay text. On a bad line returns false and sets `error` to
// "line N: <problem>".
bool parse_replay(std::string_view text, ReplayScript& out, std::string& error);
bool load_replay(const std::string& path, ReplayScript& out, std::string& error);

// Writes one frame's events of a script line by line (also used by the recorder).
std::string format_replay_event(const ReplayEvent& e);

// Feeds a script into the input state at the start of each frame.
class ReplayPlayer : public Subsystem {
public:
    explicit ReplayPlayer(ReplayScript script) : script_(std::move(script)) {}
    void poll_input(World& world) override;
    bool finished() const { return next_ >= script_.events.size(); }

private:
    ReplayScript script_;
    std::size_t next_ = 0;
};

// Writes the frame's input changes to a file in the replay format.
class ReplayRecorder : public Subsystem {
public:
    explicit ReplayRecorder(const std::string& path);
    ~ReplayRecorder() override;
    bool ok() const { return file_ != nullptr; }
    void end_frame(World& world) override;

private:
    struct Seen { NameId id; bool held; float axis; };
    std::FILE* file_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<bool> keys_;
};

} // namespace nt
