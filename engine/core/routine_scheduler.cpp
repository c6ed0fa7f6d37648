/*
 * Keeps started coroutines in a list and resumes each when the wait stored in its promise is over.
 * Start runs a new routine at once; after that, one pass handles end-of-frame waits and the other
 * handles the rest. Stopping only sets a flag, and Sweep destroys the frames later, when no
 * routine is on the call stack, because a running routine may start or stop others.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.coroutine) e.coroutine.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, std::string name) {
    if (!routine.valid()) {
        Log::Error("A routine without a body was started", owner.id());
        return {};
    }
    RoutineHandle handle{nextId_++};
    // Lets StopAllOwnedBy skip the walk for behaviours that never started a routine.
    owner.startedARoutine_ = true;
    entries_.push_back(Entry{handle, owner.id(), std::move(name), routine.Release()});
    // Resume takes an index because a nested Start may reallocate entries_ and leave references
    // dangling.
    Resume(entries_.size() - 1);
    Sweep();
    return handle;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineHandle handle) {
    for (Entry& e : entries_) {
        if (e.handle == handle) return &e;
    }
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineHandle handle) const {
    return const_cast<RoutineScheduler*>(this)->FindEntry(handle);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = FindEntry(handle);
    // A stopped entry can stay listed until the next sweep, yet must already read as finished.
    return e && e->coroutine && !e->stopped;
}

int RoutineScheduler::runningCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.coroutine && !e.stopped;
    }));
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = FindEntry(handle)) MarkStopped(*e);
    Sweep();
}

void RoutineScheduler::StopByName(const Behaviour& owner, std::string_view name) {
    for (Entry& e : entries_) {
        if (e.owner == owner.id() && e.name == name) MarkStopped(e);
    }
    Sweep();
}

void RoutineScheduler::StopAllOwnedBy(const Behaviour& owner) {
    if (owner.startedARoutine_) {
        for (Entry& e : entries_) {
            if (e.owner == owner.id()) MarkStopped(e);
        }
    }
    Sweep();
}

bool RoutineScheduler::IsDue(const Entry& e, bool endOfFrame) const {
    // A running coroutine is not suspended, and resuming it would be undefined behaviour.
    if (e.stopped || !e.coroutine || e.running) return false;
    const WaitState& w = e.coroutine.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    switch (w.kind) {
        case WaitKind::Seconds:
            return time_.time() >= w.until;
        case WaitKind::RealSeconds:
            return time_.unscaledTime() >= w.until;
        case WaitKind::Frame:
            // Strictly greater: a wait begun in frame 7 is first due in frame 8.
            return time_.frameCount() > w.frame;
        case WaitKind::Operation:
            // A null operation counts as done, so awaiting a refused UnloadSceneAsync does not
            // hang the routine.
            return !w.operation || w.operation->isDone();
        case WaitKind::Routine:
            // A null handle is due as well: ids start at 1, so no entry matches id 0.
            return !IsRunning(w.routine);
        case WaitKind::Until:
            return !w.condition || w.condition();
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(size_t index) {
    if (!ObjectTable::Find(entries_[index].owner)) {
        MarkStopped(entries_[index]);
        return;
    }
    Routine::Handle h = entries_[index].coroutine;
    if (h.promise().wait.kind == WaitKind::EndOfFrame) --endOfFrameWaits_;
    // Cleared before resuming, so a routine that finishes without another co_await leaves kind
    // None and is not counted as an end-of-frame wait below.
    h.promise().wait = {};
    entries_[index].running = true;
    // While the depth is above zero Sweep returns early, so nothing is erased and index still
    // names the same entry after the call.
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    if (h.promise().wait.kind == WaitKind::EndOfFrame) ++endOfFrameWaits_;
    Entry& e = entries_[index];  // the vector may have grown while the routine ran
    e.running = false;
    // The promise caught the exception, so resume() returned normally and the depth was restored.
    // The error is rethrown here just to log its text.
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            Log::Error(fmt::format("Routine '{}' ended with an error: {}", e.name, ex.what()),
                       e.owner);
        } catch (...) {
            Log::Error(fmt::format("Routine '{}' ended with an unknown error", e.name), e.owner);
        }
        MarkStopped(e);
    } else if (h.done()) {
        MarkStopped(e);
    }
}

void RoutineScheduler::Retire(size_t index) {
    Entry& e = entries_[index];
    if (e.coroutine) {
        // A routine stopped during an end-of-frame wait never reaches the decrement in Resume, so
        // its share of the count is given back here.
        if (e.coroutine.promise().wait.kind == WaitKind::EndOfFrame) --endOfFrameWaits_;
        e.coroutine.destroy();
        e.coroutine = {};
    }
}

void RoutineScheduler::MarkStopped(Entry& e) {
    e.stopped = true;
    anyStopped_ = true;
}

void RoutineScheduler::Sweep() {
    if (resumeDepth_ > 0) return;  // a routine is on the stack; its frame must live on
    if (!anyStopped_) return;      // nothing to drop: the walk would find nothing
    anyStopped_ = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].stopped) continue;
        if (entries_[i].running) {
            anyStopped_ = true;  // dropped by a later sweep, once it is off the stack
        } else {
            Retire(i);
        }
    }
    // Retire emptied the coroutine handle, which is what marks an entry for removal.
    std::erase_if(entries_, [](const Entry& e) { return !e.coroutine; });
}

void RoutineScheduler::ResumeFrameWaits() {
    // Routines started during this pass wait for the next one.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (IsDue(entries_[i], false)) Resume(i);
    }
    Sweep();
}

// Most frames no routine waits for their end: the walk over them all is left out.
void RoutineScheduler::ResumeEndOfFrame() {
    // Still sweeps, since entries stopped while a routine was on the stack may be left over.
    if (endOfFrameWaits_ == 0) return Sweep();
    // Each index is visited once, so a routine that awaits EndOfFrame again during this pass is
    // not resumed twice, although IsDue compares no frame numbers for this wait.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (IsDue(entries_[i], true)) Resume(i);
    }
    Sweep();
}

}  // namespace engine
