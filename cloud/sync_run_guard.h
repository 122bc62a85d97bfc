#pragma once

#include <cstdint>
#include <functional>

namespace brimlode::cloud {

// The isSyncing flag of the sync service, owned by the run that set it: only that run's guard
// clears it (when it ends or is released), so no other run can end a run it did not start.
class SyncRunFlag {
 public:
  class Guard {
   public:
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard(Guard&& other) noexcept : flag_(other.flag_), run_(other.run_) { other.flag_ = nullptr; }
    ~Guard() { release(); }

    // Clears the flag now; later calls do nothing.
    void release() {
      if (flag_ != nullptr && flag_->running_ == run_) {
        flag_->running_ = 0;
        if (flag_->onEnd_) flag_->onEnd_();
      }
      flag_ = nullptr;
    }

   private:
    friend class SyncRunFlag;
    Guard(SyncRunFlag* flag, uint64_t run) : flag_(flag), run_(run) {}
    SyncRunFlag* flag_;
    uint64_t run_;
  };

  bool isSet() const { return running_ != 0; }
  // Sets the flag for a new run; the caller must have seen it clear.
  Guard begin() { return Guard(this, running_ = ++lastRun_); }
  // Called each time a run clears the flag.
  void onEnd(std::function<void()> callback) { onEnd_ = std::move(callback); }

 private:
  uint64_t running_ = 0;
  uint64_t lastRun_ = 0;
  std::function<void()> onEnd_;
};

}  // namespace brimlode::cloud
