// Resumable routines: C++20 coroutines that the engine resumes from its frame loop.
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) {
//           Show(false);
//           co_await WaitSeconds{0.1f};
//           Show(true);
//           co_await NextFrame{};
//       }
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously from its start up to its first wait. Waits:
//   WaitSeconds{s}      s seconds of scaled game time (time scale 0 stops the wait)
//   WaitRealSeconds{s}  s seconds of unscaled time
//   NextFrame{}         resumes in the next frame's routine phase
//   EndOfFrame{}        resumes after this frame's rendering
//   WaitUntil{pred}     resumes in the first routine phase where pred() holds
//   an AsyncOp          resumes once the operation is done
//   a RoutineHandle     resumes once that routine has ended (finished or stopped)
// A routine belongs to a behaviour and ends when that behaviour's object is deactivated or
// destroyed, or when it is stopped.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/core/async_operation.h"

namespace engine {

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// Names a started routine; reads as finished once it ended. A zero id is null.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind { None, Seconds, RealSeconds, Frame, EndOfFrame, Operation, Routine, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;                 // Seconds, RealSeconds
    int64_t frame = 0;                  // Frame, EndOfFrame: the frame in which the wait began
    AsyncOp operation{};                // Operation
    RoutineHandle routine{};            // Routine
    std::function<bool()> condition{};  // Until
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(AsyncOp op);
        std::suspend_always await_transform(RoutineHandle other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release();  // hands the coroutine frame to the scheduler

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
