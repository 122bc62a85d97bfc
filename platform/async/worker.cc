#include "platform/async/worker.h"

#include <glib.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/async/main_context.h"

namespace brimlode::platform {

namespace {

class WorkerJob {
 public:
  WorkerJob(std::function<void()> work, std::function<void()> done)
      : work_(std::move(work)), done_(std::move(done)) {}

  // A job runs at most once: either a worker claims it or the starter abandons it.
  bool claim() { return takeState(State::running); }
  bool abandon() { return takeState(State::abandoned); }

  void run() noexcept {
    work_();
    work_ = nullptr;
    postToMainContext(std::move(done_));
  }

 private:
  enum class State { waiting, running, abandoned };
  bool takeState(State next) {
    State expected = State::waiting;
    return state_.compare_exchange_strong(expected, next);
  }

  std::function<void()> work_;
  std::function<void()> done_;
  std::atomic<State> state_{State::waiting};
};

std::atomic<bool> dedicatedThreadFails{false};
std::atomic<bool> threadPoolFails{false};

std::atomic<bool>& startFailsFlag(WorkerMechanism mechanism) {
  return mechanism == WorkerMechanism::dedicatedThread ? dedicatedThreadFails : threadPoolFails;
}

void runPoolJob(gpointer data, gpointer) {
  std::unique_ptr<std::shared_ptr<WorkerJob>> job(static_cast<std::shared_ptr<WorkerJob>*>(data));
  if ((*job)->claim()) (*job)->run();
}

// Enough for a few derivations and reports at once; Argon2 starts its own threads for its lanes.
constexpr int kThreadPoolSize = 4;

GThreadPool* sharedThreadPool() {
  static GThreadPool* const pool = [] {
    GError* error = nullptr;
    GThreadPool* created = g_thread_pool_new(runPoolJob, nullptr, kThreadPoolSize, FALSE, &error);
    if (created == nullptr) {
      std::string reason = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      throw WorkerUnavailableException("GLib thread pool could not be created: " + reason);
    }
    return created;
  }();
  return pool;
}

void startOnDedicatedThread(std::shared_ptr<WorkerJob> job) {
  try {
    std::thread([job = std::move(job)] { job->run(); }).detach();
  } catch (const std::system_error& e) {
    throw WorkerUnavailableException(std::string("Worker thread could not be started: ") +
                                     e.what());
  }
}

void startInThreadPool(const std::shared_ptr<WorkerJob>& job) {
  GError* error = nullptr;
  if (g_thread_pool_push(sharedThreadPool(), new std::shared_ptr<WorkerJob>(job), &error)) return;
  std::string reason = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  // A pool that could not start a thread keeps the job queued; abandoning it makes sure it never
  // runs later, unless a pool thread has already taken it.
  if (job->abandon()) {
    throw WorkerUnavailableException("GLib thread pool could not start a thread: " + reason);
  }
}

}  // namespace

std::string workerMechanismName(WorkerMechanism mechanism) {
  return mechanism == WorkerMechanism::dedicatedThread ? "dedicated worker thread"
                                                       : "GLib thread pool";
}

void setWorkerStartFailsForTesting(WorkerMechanism mechanism, bool fails) {
  startFailsFlag(mechanism) = fails;
}

namespace detail {

void startWorkerJob(WorkerMechanism mechanism, std::function<void()> work,
                    std::function<void()> done) {
  if (startFailsFlag(mechanism)) {
    throw WorkerUnavailableException(workerMechanismName(mechanism) +
                                     " unavailable (start refused for testing)");
  }
  auto job = std::make_shared<WorkerJob>(std::move(work), std::move(done));
  if (mechanism == WorkerMechanism::dedicatedThread) {
    startOnDedicatedThread(std::move(job));
  } else {
    startInThreadPool(job);
  }
}

}  // namespace detail

}  // namespace brimlode::platform
