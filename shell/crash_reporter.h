#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/maker_hosts.h"
#include "platform/package_info.h"
#include "platform/preferences.h"
#include "shell/breadcrumb_buffer.h"
#include "shell/crash_platform_info.h"
#include "shell/crash_queue_item.h"
#include "shell/crash_reporting_switch.h"
#include "shell/crash_sink.h"
#include "shell/navigator.h"

namespace brimlode::shell {

enum class CrashSendResult { success, rateLimited, permanentFailure, retryable };

struct CrashReporterDependencies {
  platform::Preferences& preferences;
  const platform::Clock& clock;
  platform::Timers& timers;
  // The client the reports go through: in the program the pinned client of the web host.
  std::unique_ptr<platform::HttpClient> httpClient;
  // The host (and port) of the endpoint; empty: there is no endpoint and reports are dropped.
  std::string webHost = platform::makerWebHost();
  OsReleaseFiles osReleaseFiles{};
  std::function<platform::PackageInfo()> packageInfo = platform::packageInfo;
  std::function<std::string()> locale = platformLocaleTag;
};

// Turns the errors nobody caught into redacted reports with an anonymous installation id, the
// versions, the last navigation steps and a stack fingerprint, keeps them in a queue in the
// preferences and sends them one at a time, oldest first, with growing delays and a lifetime of
// 24 hours. Once initialised it is the crash sink of the error hooks.
class CrashReporter final : public CrashSink, public CrashReportingSwitch {
 public:
  static constexpr std::string_view kApplicationName = "brimlode";
  static constexpr std::string_view kPlatform = "linux";
  static constexpr std::string_view kEndpointPath = "/api/crash-reports";
  static constexpr size_t kMaxQueued = 50;
  static constexpr std::chrono::hours kReportLifetime{24};
  static constexpr std::chrono::seconds kRequestTimeLimit{15};
  static constexpr std::chrono::seconds kRateLimitedDelay{60};
  static constexpr const char* kEnabledKey = "crash_reporter.enabled";
  static constexpr const char* kAppIdSeedKey = "crash_reporter.app_id_seed";
  static constexpr const char* kQueueKey = "crash_reporter.queue";

  // The program's reporter: the shared preferences, the system clock and timers, the pinned
  // client of the maker's web host. Made at the first call, never destroyed.
  static CrashReporter& instance();

  explicit CrashReporter(CrashReporterDependencies dependencies);
  ~CrashReporter() override;
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;

  // Runs once: the endpoint, the switch, the anonymous id, the versions and the stored queue;
  // then the reporter becomes the crash sink and starts sending.
  platform::Task<void> initialize();

  // Queues a report and starts sending without waiting; only when switched on, initialised and
  // with an endpoint. Never fails.
  void report(std::exception_ptr error, const std::string& stackTrace) noexcept override;

  bool enabled() const override { return enabled_; }
  platform::Task<void> setEnabled(bool on) override;

  // The root's navigation observer, bound to this reporter.
  NavigationListener navigatorObserver();
  // A navigation step that led to `screen`: `step` + the screen's name becomes a breadcrumb.
  void recordNavigation(const std::string& screen, std::string_view step);

  const std::string& endpoint() const { return endpoint_; }
  bool initialised() const { return initialised_; }
  const std::string& version() const { return version_; }
  const std::string& osVersion() const { return osVersion_; }
  const std::string& anonymousId() const { return anonymousId_; }
  const std::optional<std::string>& currentScreen() const { return currentScreen_; }
  const BreadcrumbBuffer& breadcrumbs() const { return breadcrumbs_; }
  std::deque<CrashQueueItem> queue() const;
  bool sending() const { return sending_; }
  bool retryPending() const { return retryTimer_.isSet(); }

  // The report of an error, keys in their fixed order.
  nlohmann::ordered_json buildReport(std::exception_ptr error, const std::string& stackTrace);
  // Sends the queue, oldest first, until it is empty or an item has to wait for its retry.
  platform::Task<void> flush();
  platform::Task<CrashSendResult> send(const CrashQueueItem& item);

  // The delay before the next try of an item that failed `attempts` times (clamped to 1..6).
  static std::chrono::seconds retryDelay(int attempts);

 private:
  // A queued item with a number of its own, so that a send can find its item again after the
  // queue changed while it waited.
  struct Queued {
    uint64_t serial;
    CrashQueueItem item;
  };

  std::string loadAnonymousId();
  void loadPlatformInfo();
  void loadQueue();
  void enqueue(CrashQueueItem item);
  void persistQueue() noexcept;
  bool expired(const CrashQueueItem& item) const;
  void append(CrashQueueItem item);
  std::deque<Queued>::iterator find(uint64_t serial);
  // flush() started without waiting, its failures swallowed: the reporter never raises errors
  // of its own into the hooks that feed it.
  void startFlush();

  platform::Preferences& preferences_;
  const platform::Clock& clock_;
  platform::Timers& timers_;
  std::string webHost_;
  OsReleaseFiles osReleaseFiles_;
  std::function<platform::PackageInfo()> packageInfo_;
  std::function<std::string()> locale_;

  std::string endpoint_;
  std::string appName_;
  bool enabled_ = true;
  bool initialised_ = false;
  std::string version_ = "unknown";
  std::string osVersion_;
  std::string anonymousId_;
  std::optional<std::string> currentScreen_;
  BreadcrumbBuffer breadcrumbs_;
  std::deque<Queued> queue_;
  uint64_t nextSerial_ = 0;
  platform::TimerHandle retryTimer_;
  bool sending_ = false;
  std::unique_ptr<platform::HttpClient> httpClient_;
  platform::LivenessToken alive_;
};

}  // namespace brimlode::shell
