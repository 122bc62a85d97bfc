#pragma once

#include <cstdint>
#include <functional>

namespace brimlode::cloud {

class SyncRunGuard;

// The isSyncing flag of the sync service. A run sets it through a SyncRunGuard, and only that
// run's guard clears it (when it ends or is released), so no run can end one it did not start.
class SyncRunFlag {
 public:
  bool isSet() const { return running_ != 0; }
  // Sets the flag for a new run; the caller must have seen it clear.
  SyncRunGuard begin();
  // Called each time a run clears the flag.
  void onEnd(std::function<void()> callback) { onEnd_ = std::move(callback); }

 private:
  friend class SyncRunGuard;
  uint64_t running_ = 0;
  uint64_t lastRun_ = 0;
  std::function<void()> onEnd_;
};

// Holds the flag for the run that set it.
class SyncRunGuard {
 public:
  SyncRunGuard(const SyncRunGuard&) = delete;
  SyncRunGuard& operator=(const SyncRunGuard&) = delete;
  SyncRunGuard(SyncRunGuard&& other) noexcept : flag_(other.flag_), run_(other.run_) {
    other.flag_ = nullptr;
  }
  ~SyncRunGuard() { release(); }

  // Clears the flag now, when this run still holds it; later calls do nothing.
  void release() {
    if (flag_ != nullptr && flag_->running_ == run_) {
      flag_->running_ = 0;
      if (flag_->onEnd_) flag_->onEnd_();
    }
    flag_ = nullptr;
  }

 private:
  friend class SyncRunFlag;
  SyncRunGuard(SyncRunFlag* flag, uint64_t run) : flag_(flag), run_(run) {}
  SyncRunFlag* flag_;
  uint64_t run_;
};

inline SyncRunGuard SyncRunFlag::begin() { return SyncRunGuard(this, running_ = ++lastRun_); }

}  // namespace brimlode::cloud
