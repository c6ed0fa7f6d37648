// A piece of work that finishes in a later frame: a background scene unload, an asset load.
// Routines can wait for one; callers can also hang callbacks on it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

    // Calls fn when the operation completes, or at once when it already has.
    void OnCompleted(std::function<void()> fn) {
        if (done_) {
            fn();
        } else {
            callbacks_.push_back(std::move(fn));
        }
    }

    // For producers: marks the operation done and runs its callbacks, once.
    void Complete() {
        if (done_) return;
        done_ = true;
        std::vector<std::function<void()>> callbacks = std::move(callbacks_);
        for (auto& fn : callbacks) fn();
    }

    void SetProgress(float progress) { progress_ = progress; }

  private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void()>> callbacks_;
};

using AsyncOp = std::shared_ptr<AsyncOperation>;

}  // namespace engine
