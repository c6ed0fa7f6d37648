// Runs the resumable routines of every behaviour. Owned by the engine; behaviours reach it
// through their StartRoutine/StopRoutine operations.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;
class Time;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts routine for owner and runs it to its first wait. A routine that ends at once
    // gives a handle that already reads as finished.
    RoutineHandle Start(Behaviour& owner, Routine routine, std::string name = {});
    void Stop(RoutineHandle handle);  // no effect once finished
    void StopByName(const Behaviour& owner, std::string_view name);
    void StopAllOwnedBy(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    int runningCount() const;

    void ResumeFrameWaits();  // the frame's routine phase, after the updates
    void ResumeEndOfFrame();  // after rendering

  private:
    struct Entry {
        RoutineHandle handle;
        ObjectId owner;
        std::string name;
        Routine::Handle coroutine;
        bool stopped = false;
        bool running = false;
    };

    bool IsDue(const Entry& entry, bool endOfFrame) const;
    void Resume(size_t index);
    void Retire(size_t index);  // destroys the coroutine frame of a finished entry
    void MarkStopped(Entry& entry);
    void Sweep();  // drops retired and stopped entries
    Entry* FindEntry(RoutineHandle handle);
    const Entry* FindEntry(RoutineHandle handle) const;

    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
    bool anyStopped_ = false;  // an entry was stopped since the last sweep that ran
    int endOfFrameWaits_ = 0;  // entries whose routine waits for the end of the frame
};

}  // namespace engine
