#pragma once
// Resumable routines as C++20 coroutines, resumed by the world after the timed calls.
//
//   nt::Routine Door::open_slowly() {
//       co_await nt::wait_seconds(0.5f);   // game time: slows with the time scale
//       co_await nt::next_frame();
//       co_await nt::wait_until([this] { return opened; });
//   }
//   auto handle = start_routine(open_slowly());
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace nt {

enum class WaitKind : std::uint8_t { None, Frame, GameSeconds, RealSeconds, Until, Routine };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;                  // relative, turned into a due time by the runner
    std::function<bool()> condition;     // for Until
    std::uint32_t routine = 0;           // for Routine: id of the routine waited for
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) { reset(); handle_ = std::exchange(other.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// Identifies a started routine; stopping a finished one does nothing.
struct RoutineHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter next_frame() { return {WaitRequest{WaitKind::Frame, 0, {}, 0}}; }
inline WaitAwaiter wait_seconds(double s) { return {WaitRequest{WaitKind::GameSeconds, s, {}, 0}}; }
inline WaitAwaiter wait_real_seconds(double s) { return {WaitRequest{WaitKind::RealSeconds, s, {}, 0}}; }
inline WaitAwaiter wait_until(std::function<bool()> c) { return {WaitRequest{WaitKind::Until, 0, std::move(c), 0}}; }
// Waits until another started routine has finished or been stopped.
inline WaitAwaiter wait_for(RoutineHandle r) { return {WaitRequest{WaitKind::Routine, 0, {}, r.id}}; }

} // namespace nt
