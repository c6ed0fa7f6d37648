/*
 * Turns each co_await inside a routine into a WaitState kept in the coroutine's promise, and
 * manages who owns the coroutine frame. The awaiters watch nothing themselves: they just suspend,
 * and the scheduler reads the stored state to decide when to resume. A Routine destroys its frame
 * unless Release has passed it on.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"

namespace engine {
namespace {

std::suspend_always SetWait(WaitState& wait, WaitState next) {
    wait = std::move(next);
    return {};
}

}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    const Time& t = GetTime();
    // The deadline is absolute: at time 10.0, WaitSeconds{0.5f} stores 10.5.
    return SetWait(wait, {.kind = WaitKind::Seconds, .until = t.time() + w.seconds});
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    const Time& t = GetTime();
    return SetWait(wait, {.kind = WaitKind::RealSeconds, .until = t.unscaledTime() + w.seconds});
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    return SetWait(wait, {.kind = WaitKind::Frame, .frame = GetTime().frameCount()});
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    return SetWait(wait, {.kind = WaitKind::EndOfFrame, .frame = GetTime().frameCount()});
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    return SetWait(wait, {.kind = WaitKind::Until, .condition = std::move(w.condition)});
}

std::suspend_always Routine::promise_type::await_transform(AsyncOp op) {
    return SetWait(wait, {.kind = WaitKind::Operation, .operation = std::move(op)});
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle other) {
    return SetWait(wait, {.kind = WaitKind::Routine, .routine = other});
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // Overwriting the handle first would leak the frame this object owns.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() {
    Handle h = handle_;
    // Emptied so that the destructor leaves the frame to its new owner.
    handle_ = {};
    return h;
}

}  // namespace engine
