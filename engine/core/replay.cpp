/*
 * Reads a text script of input events, plays them into the world's InputState, and records live
 * input in the same line format. load_replay reads the file and parse_replay turns it into a list
 * sorted by frame, which ReplayPlayer walks once with next_. ReplayRecorder compares the input at
 * the end of a frame with what it saw before and writes only the changes. Its first failed write
 * closes the file and stops the recording, and finish() tells whether an error was kept.
 */
#include "engine/core/replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "engine/core/world.h"
#include "engine/files/files.h"

namespace nt {

static std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Cuts the first word off s: "12 press Fire" gives "12" and leaves " press Fire". At the end of
// the line it returns an empty view.
static std::string_view next_word(std::string_view& s) {
    s = trim(s);
    const auto end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view() : s.substr(end);
    return w;
}

// Stops at the first bad line and puts its number in error; out then holds the events parsed
// before it.
bool parse_replay(std::string_view text, ReplayScript& out, std::string& error,
                  std::span<const std::string_view> controls) {
    out.events.clear();
    int line_no = 0;
    // The line_no test lets empty text through once, which passes as a script without events.
    while (!text.empty() || line_no == 0) {
        ++line_no;
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        line = trim(line);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        auto quoted = [](std::string_view word) { return "'" + printable(word) + "'"; };
        auto known = [&](std::string_view name) {
            // An empty controls list accepts any name.
            return controls.empty() || std::find(controls.begin(), controls.end(), name) != controls.end();
        };
        ReplayEvent e{};
        const std::string_view frame = next_word(line);
        // The number must fill the whole word: "12x" stops early and a number too large sets ec,
        // so both are refused.
        auto [p, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), e.frame);
        if (ec != std::errc() || p != frame.data() + frame.size() || e.frame < 0)
            return fail("expected a frame number, got " + quoted(frame));
        const std::string_view verb = next_word(line);
        if (verb == "down" || verb == "up" || verb == "press") {
            e.kind = verb == "down" ? ReplayEvent::Down : verb == "up" ? ReplayEvent::Up : ReplayEvent::Press;
            e.name = std::string(next_word(line));
            if (e.name.empty() || !trim(line).empty()) return fail("expected one control name");
            if (!known(e.name)) return fail("unknown control " + quoted(e.name));
        } else if (verb == "axis") {
            e.kind = ReplayEvent::Axis;
            e.name = std::string(next_word(line));
            const std::string value(next_word(line));
            char* end = nullptr;
            // strtof needs a terminated string, hence the copy in value. With an empty value end
            // stays null, so value.empty() is tested before *end is read. Overflow gives infinity,
            // which isfinite refuses along with a typed nan.
            e.value = value.empty() ? NAN : std::strtof(value.c_str(), &end);
            if (e.name.empty() || value.empty() || *end != '\0' || !std::isfinite(e.value) || !trim(line).empty())
                return fail("expected 'axis <control> <number>'");
            if (!known(e.name)) return fail("unknown control " + quoted(e.name));
        } else if (verb == "key") {
            const std::string_view key = next_word(line);
            e.key = key_from_name(key);
            if (e.key == Key::Unknown) return fail("unknown key " + quoted(key));
            e.name = std::string(key);
            const std::string_view dir = next_word(line);
            if (dir == "down") e.kind = ReplayEvent::KeyDown;
            else if (dir == "up") e.kind = ReplayEvent::KeyUp;
            else return fail("expected 'key <KEY> down|up'");
            if (!trim(line).empty()) return fail("unexpected text after the key event");
        } else if (verb == "click") {
            e.kind = ReplayEvent::Click;
            // Takes the rest of the line, so widget names may contain spaces; control names may
            // not.
            e.name = std::string(trim(line));
            if (e.name.empty()) return fail("expected a widget object name after 'click'");
        } else {
            return fail("unknown event " + quoted(verb));
        }
        e.id = hash_name(e.name);
        out.events.push_back(std::move(e));
        if (text.empty()) break;
    }
    // The player only moves forward, so events must be in frame order. The sort is stable because
    // a down and an up in the same frame have to keep their order from the script.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return true;
}

bool load_replay(const std::string& path, ReplayScript& out, std::string& error,
                 std::span<const std::string_view> controls) {
    std::string text;
    ReadOptions options;
    options.max_bytes = kMaxReplayBytes;
    options.allow_streams = true; // --replay <(generate) is a pipe
    if (read_file(path, text, error, options) != ReadStatus::Ok) {
        error = "cannot read the replay " + error;
        return false;
    }
    if (!parse_replay(text, out, error, controls)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Writes the form parse_replay reads: frame 12, Press and the name Fire give "12 press Fire".
std::string format_replay_event(const ReplayEvent& e) {
    std::string out = std::to_string(e.frame) + " ";
    switch (e.kind) {
    case ReplayEvent::Down: return out + "down " + e.name;
    case ReplayEvent::Up: return out + "up " + e.name;
    case ReplayEvent::Press: return out + "press " + e.name;
    case ReplayEvent::Axis: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", e.value); // exact: a float comes back bit for bit
        return out + "axis " + e.name + " " + buf;
    }
    case ReplayEvent::KeyDown: return out + "key " + e.name + " down";
    case ReplayEvent::KeyUp: return out + "key " + e.name + " up";
    case ReplayEvent::Click: return out + "click " + e.name;
    }
    return out;
}

void ReplayPlayer::poll_input(World& world) {
    InputState& in = world.input();
    const long long frame = world.clock().frame;
    // Uses <= so that an event whose frame has already passed is applied late instead of blocking
    // the ones behind it.
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
        const ReplayEvent& e = script_.events[next_++];
        switch (e.kind) {
        case ReplayEvent::Down: in.declare(e.name); in.set_button(e.id, true, InputSource::Replay); break;
        case ReplayEvent::Up: in.declare(e.name); in.set_button(e.id, false, InputSource::Replay); break;
        case ReplayEvent::Press: in.declare(e.name); in.tap_button(e.id, InputSource::Replay); break;
        case ReplayEvent::Axis: in.declare(e.name); in.set_axis(e.id, e.value, InputSource::Replay); break;
        case ReplayEvent::KeyDown: in.set_key(e.key, true); break;
        case ReplayEvent::KeyUp: in.set_key(e.key, false); break;
        case ReplayEvent::Click: in.pending_clicks().push_back(e.name); break;
        }
    }
}

ReplayRecorder::ReplayRecorder(const std::string& path) : path_(path) {
    file_ = open_output(path, false, error_);
    // There is no World here to log to, so the reason stays in error_ for finish() to report. If
    // the file did not open, file_ is null and end_frame does nothing.
    if (file_ && std::fputs("# input recording\n", file_) < 0) fail(nullptr, std::strerror(errno));
    keys_.assign(static_cast<std::size_t>(Key::Count), false);
}

ReplayRecorder::~ReplayRecorder() { finish(); }

void ReplayRecorder::fail(World* world, const std::string& why) {
    // The first reason is kept. Clearing file_ below turns later writes into no-ops and stops
    // finish() from closing the file again.
    if (error_.empty()) error_ = path_ + ": " + why;
    if (world) world->log().write("Cannot write the recording ", error_, "; recording stopped");
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool ReplayRecorder::finish() {
    if (file_) {
        const bool flushed = std::fflush(file_) == 0;
        // errno is saved because fclose may overwrite it. The file is closed even after a failed
        // flush, and a second call, such as the destructor's, finds file_ null and gives the same
        // answer.
        const int err = errno;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if ((!flushed || !closed) && error_.empty()) error_ = path_ + ": " + std::strerror(flushed ? errno : err);
    }
    return error_.empty();
}

void ReplayRecorder::end_frame(World& world) {
    if (!file_) return;
    const long long frame = world.clock().frame;
    InputState& in = world.input();
    auto emit = [&](ReplayEvent::Kind kind, const std::string& name, float value = 0) {
        ReplayEvent e{};
        e.kind = kind;
        e.frame = frame;
        e.name = name;
        e.value = value;
        // An earlier event of this frame may have failed and closed the file.
        if (file_ && std::fprintf(file_, "%s\n", format_replay_event(e).c_str()) < 0)
            fail(&world, std::strerror(errno));
    };
    for (std::size_t k = 1; k < keys_.size(); ++k) {
        const bool held = in.key_held(static_cast<Key>(k));
        if (held != keys_[k]) {
            emit(held ? ReplayEvent::KeyDown : ReplayEvent::KeyUp, std::string(key_name(static_cast<Key>(k))));
            keys_[k] = held;
        }
    }
    for (const auto& c : in.controls()) {
        if (c.name.empty()) continue;
        const NameId id = hash_name(c.name);
        auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.id == id; });
        // A new control starts as released with axis 0, so one first seen held is written as down.
        // push_back may move the elements, so the iterator is taken afresh.
        if (it == seen_.end()) { seen_.push_back({id, false, 0}); it = seen_.end() - 1; }
        const bool held = c.state.held;
        // A tap that starts and ends within one frame leaves held false before and after;
        // comparing held alone would lose it, so it is written as press.
        if (c.state.pressed && !held) emit(ReplayEvent::Press, c.name);
        else if (held != it->held) emit(held ? ReplayEvent::Down : ReplayEvent::Up, c.name);
        it->held = held;
        const float a = in.axis(id);
        if (a != it->axis) {
            emit(ReplayEvent::Axis, c.name, a);
            it->axis = a;
        }
    }
    for (const auto& name : in.clicked_this_frame()) emit(ReplayEvent::Click, name);
    // Buffered writes may fail only here, for example on a full disk. Flushing per frame also
    // keeps what was recorded if the game crashes.
    if (file_ && std::fflush(file_) != 0) fail(&world, std::strerror(errno));
}

} // namespace nt
