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
#include <span>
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

// Replay files larger than this are refused; a real one is a few hundred kilobytes.
inline constexpr std::size_t kMaxReplayBytes = std::size_t{16} << 20;

// Parses replay text. On a bad line returns false and sets `error` to
// "line N: <problem>", with any bytes of the line shown printable. With a list of
// `controls`, a button or axis event naming another control is a bad line.
bool parse_replay(std::string_view text, ReplayScript& out, std::string& error,
                  std::span<const std::string_view> controls = {});
// Reads a replay file (a regular file or a pipe, at most kMaxReplayBytes); errors start
// with the path.
bool load_replay(const std::string& path, ReplayScript& out, std::string& error,
                 std::span<const std::string_view> controls = {});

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

// Writes the frame's input changes to a file in the replay format. A write that fails is
// logged once and ends the recording; `error` then says why.
class ReplayRecorder : public Subsystem {
public:
    explicit ReplayRecorder(const std::string& path);
    ~ReplayRecorder() override;
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Closes the file; false when anything of the recording was not written.
    bool finish();
    void end_frame(World& world) override;

private:
    struct Seen { NameId id; bool held; float axis; };
    void fail(World* world, const std::string& why);
    std::string path_;
    std::string error_;
    std::FILE* file_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<bool> keys_;
};

} // namespace nt
