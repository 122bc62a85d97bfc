/*
 * Collects uncaught errors, stores them and sends them to an HTTP endpoint. report builds a JSON
 * body, enqueue adds it to the queue and saves the queue, and startFlush lets flush send items
 * from the front. initialize has to run first, since report drops everything before it. While
 * flush waits for send, new reports, the switch or the destructor may change the state, so on
 * resuming it checks the liveness token, the switch and the item's serial, in that order. Changes
 * made by enqueue and flush are followed by persistQueue, so a restart can continue with what was
 * left.
 */
#include "shell/crash_reporter.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/http/pinned_http_client.h"
#include "platform/sha256.h"
#include "platform/stack_trace.h"
#include "platform/uuid.h"
#include "shell/crash_navigator_observer.h"
#include "shell/crash_redaction.h"

namespace brimlode::shell {

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 in an error text must not keep its report from being written.
std::string jsonText(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The program's own name of the error's type, else the C++ name of the thrown type.
std::string errorTypeName(std::exception_ptr error) {
  if (!error) return "unknown";
  try {
    std::rethrow_exception(error);
  } catch (const platform::BrimlodeException& own) {
    return own.typeName();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? platform::demangledName(type->name()) : "unknown";
  }
}

std::string errorText(std::exception_ptr error) {
  return error ? platform::describeException(error) : "unknown";
}

}  // namespace

CrashReporter& CrashReporter::instance() {
  // The object is never deleted, so the sink pointer set by initialize stays valid while statics
  // are destroyed at exit.
  static CrashReporter* const shared = new CrashReporter({
      .preferences = platform::Preferences::shared(),
      .clock = platform::systemClock(),
      .timers = platform::systemTimers(),
      .httpClient = platform::createPinnedHttpClient(platform::systemTimers(),
                                                     {.host = platform::makerWebHost()}),
  });
  return *shared;
}

CrashReporter::CrashReporter(CrashReporterDependencies dependencies)
    : preferences_(dependencies.preferences),
      clock_(dependencies.clock),
      timers_(dependencies.timers),
      webHost_(std::move(dependencies.webHost)),
      osReleaseFiles_(std::move(dependencies.osReleaseFiles)),
      packageInfo_(std::move(dependencies.packageInfo)),
      locale_(std::move(dependencies.locale)),
      breadcrumbs_(dependencies.clock),
      httpClient_(std::move(dependencies.httpClient)) {}

CrashReporter::~CrashReporter() {
  // Revoked before the client is closed: a flush that resumes later returns on the dead token
  // instead of reading freed members. The timer is cancelled because its callback holds this.
  alive_.revoke();
  retryTimer_.cancel();
  // Only its own installation is undone; a sink set later by someone else stays.
  if (&currentCrashSink() == this) setCrashSink(nullptr);
  if (httpClient_) httpClient_->close();
}

platform::Task<void> CrashReporter::initialize() {
  if (initialised_) co_return;
  endpoint_ = webHost_.empty() ? "" : "https://" + webHost_ + std::string(kEndpointPath);
  appName_ = kApplicationName;
  enabled_ = preferences_.getBool(kEnabledKey).value_or(true);
  anonymousId_ = loadAnonymousId();
  loadPlatformInfo();
  loadQueue();
  // The error hooks of the toolkit, the engine and the tasks all report to the crash sink.
  setCrashSink(this);
  // Set after the loading steps: if one of them throws, a later call starts over.
  initialised_ = true;
  startFlush();
}

void CrashReporter::report(std::exception_ptr error, const std::string& stackTrace) noexcept {
  try {
    if (!enabled_ || !initialised_ || endpoint_.empty()) return;
    enqueue({.body = buildReport(error, stackTrace), .queuedAtMicros = clock_.nowMicros()});
    startFlush();
  } catch (...) {
  }
}

platform::Task<void> CrashReporter::setEnabled(bool on) {
  enabled_ = on;
  preferences_.setBool(kEnabledKey, on);
  if (!on) {
    // A send already under way is not cancelled; flush notices the switch or the missing item when
    // it resumes.
    queue_.clear();
    persistQueue();
    retryTimer_.cancel();
  }
  co_return;
}

NavigationListener CrashReporter::navigatorObserver() { return CrashNavigatorObserver(*this); }

void CrashReporter::recordNavigation(const std::string& screen, std::string_view step) {
  currentScreen_ = screen;
  breadcrumbs_.add(std::string(step) + screen);
}

std::deque<CrashQueueItem> CrashReporter::queue() const {
  std::deque<CrashQueueItem> items;
  for (const Queued& queued : queue_) items.push_back(queued.item);
  return items;
}

std::string CrashReporter::loadAnonymousId() {
  std::optional<std::string> seed = preferences_.getString(kAppIdSeedKey);
  if (!seed || seed->empty()) {
    seed = platform::newUuidV4();
    preferences_.setString(kAppIdSeedKey, *seed);
  }
  return platform::sha256Hex(*seed + ":" + std::string(kApplicationName));
}

void CrashReporter::loadPlatformInfo() {
  try {
    platform::PackageInfo info = packageInfo_();
    // Version 1.2 with build 34 gives "1.2+34"; when the lookup throws, version_ keeps its initial
    // "unknown".
    version_ = info.version + "+" + info.buildNumber;
  } catch (...) {
  }
  osVersion_ = operatingSystemVersion(osReleaseFiles_);
}

void CrashReporter::loadQueue() {
  try {
    std::optional<std::string> text = preferences_.getString(kQueueKey);
    if (!text || text->empty()) return;
    const Json list = Json::parse(*text);
    if (!list.is_array()) throw platform::FormatError("the crash report queue is no list");
    for (const Json& element : list) {
      CrashQueueItem item = CrashQueueItem::fromJson(element);
      if (expired(item)) continue;
      if (queue_.size() >= kMaxQueued) break;
      append(std::move(item));
    }
  } catch (...) {
    // What could be read stays queued; the rest is lost with the stored text.
    try {
      preferences_.remove(kQueueKey);
    } catch (...) {
    }
  }
}

Json CrashReporter::buildReport(std::exception_ptr error, const std::string& stackTrace) {
  const std::string type = errorTypeName(error);
  Json context = {{"app_id", anonymousId_}, {"locale", locale_()}};
  if (currentScreen_) context["screen"] = *currentScreen_;
  return {
      {"app", appName_},
      {"version", version_},
      {"platform", std::string(kPlatform)},
      {"os_version", osVersion_},
      {"error",
       {
           {"message", redactSensitiveText(errorText(error))},
           {"type", type},
           {"stack_trace", redactSensitiveText(stackTrace)},
       }},
      {"breadcrumbs", breadcrumbs_.toJson()},
      {"context", std::move(context)},
      {"fingerprint", stackFingerprint(stackTrace, type)},
  };
}

void CrashReporter::enqueue(CrashQueueItem item) {
  // At 50 items the oldest makes room. It may be the one flush is sending, which then no longer
  // finds its serial.
  if (queue_.size() >= kMaxQueued) queue_.pop_front();
  append(std::move(item));
  persistQueue();
}

void CrashReporter::append(CrashQueueItem item) {
  queue_.push_back({nextSerial_++, std::move(item)});
}

void CrashReporter::persistQueue() noexcept {
  try {
    if (queue_.empty()) {
      preferences_.remove(kQueueKey);
      return;
    }
    Json list = Json::array();
    for (const Queued& queued : queue_) list.push_back(queued.item.toJson());
    preferences_.setString(kQueueKey, jsonText(list));
  } catch (...) {
  }
}

bool CrashReporter::expired(const CrashQueueItem& item) const {
  // The age must exceed 24 hours, 86,400,000,000 microseconds; exactly that is not expired. After
  // the clock was set back the age can be negative, which keeps the item.
  return clock_.nowMicros() - item.queuedAtMicros >
         std::chrono::duration_cast<std::chrono::microseconds>(kReportLifetime).count();
}

std::deque<CrashReporter::Queued>::iterator CrashReporter::find(uint64_t serial) {
  return std::find_if(queue_.begin(), queue_.end(),
                      [serial](const Queued& queued) { return queued.serial == serial; });
}

std::chrono::seconds CrashReporter::retryDelay(int attempts) {
  static constexpr std::array<std::chrono::seconds, 6> kDelays = {
      std::chrono::seconds(5),  std::chrono::seconds(10),  std::chrono::seconds(30),
      std::chrono::seconds(60), std::chrono::seconds(300), std::chrono::seconds(900)};
  // One failure gives index 0 and 5 seconds, three give 30, six or more give 900; zero and
  // negative counts are treated as 1.
  return kDelays[size_t(std::clamp(attempts, 1, 6) - 1)];
}

void CrashReporter::startFlush() {
  // The reporter is passed as a parameter, which the coroutine frame keeps; a capture would live
  // in the temporary lambda, gone once this statement ends.
  platform::spawn([](CrashReporter& reporter) -> platform::Task<void> {
    try {
      co_await reporter.flush();
    } catch (...) {
    }
  }(*this));
}

platform::Task<void> CrashReporter::flush() {
  // One flush at a time: the flag is set with no suspension after this check, so two flushes
  // cannot send the same item.
  if (sending_ || !enabled_ || queue_.empty()) co_return;
  const platform::WeakLivenessToken alive = alive_.weak();
  sending_ = true;
  try {
    while (!queue_.empty()) {
      if (expired(queue_.front().item)) {
        queue_.pop_front();
        persistQueue();
        continue;
      }
      const uint64_t serial = queue_.front().serial;
      // A copy, because the queue may lose this element during the wait while send still uses its
      // reference.
      const CrashQueueItem item = queue_.front().item;
      platform::Task<CrashSendResult> sent = send(item);
      const CrashSendResult result = co_await sent;
      // The reporter is gone, so not even sending_ may be reset.
      if (!alive.alive()) co_return;
      // Switched off while the item was on its way: the queue is gone and nothing is retried.
      if (!enabled_) break;
      auto queued = find(serial);
      // Dropped for a newer report while it was on its way.
      if (queued == queue_.end()) continue;
      if (result == CrashSendResult::success || result == CrashSendResult::permanentFailure) {
        queue_.erase(queued);
        persistQueue();
        continue;
      }
      // Counted before the delay is chosen: the first failure makes it 1 and waits 5 seconds, the
      // second 10. A rate limit counts as well but waits 60 seconds whatever the count.
      queued->item.attempts += 1;
      persistQueue();
      const std::chrono::seconds delay = result == CrashSendResult::rateLimited
                                             ? kRateLimitedDelay
                                             : retryDelay(queued->item.attempts);
      // A flush started by a new report can fail while an earlier retry is pending; that timer is
      // replaced, so one remains.
      retryTimer_.cancel();
      retryTimer_ = timers_.startOneShot(delay, [this] {
        retryTimer_.cancel();
        startFlush();
      });
      break;
    }
  } catch (...) {
    if (alive.alive()) sending_ = false;
    throw;
  }
  sending_ = false;
}

platform::Task<CrashSendResult> CrashReporter::send(const CrashQueueItem& item) {
  const std::string body = jsonText(item.body);
  platform::HttpRequest request{
      .method = platform::HttpMethod::post,
      .url = endpoint_,
      .headers = {{"Content-Type", "application/json"}},
      .body = std::vector<uint8_t>(body.begin(), body.end()),
      .timeLimit = kRequestTimeLimit,
  };
  int status = 0;
  try {
    platform::HttpResponse response = co_await httpClient_->send(std::move(request));
    status = response.status;
  } catch (...) {
    // An exception leaves no status to judge, so the item is kept for a retry.
    co_return CrashSendResult::retryable;
  }
  if (status >= 200 && status <= 299) co_return CrashSendResult::success;
  // Tested before the 4xx range, which contains 429 and would drop the report. What falls through,
  // such as 302 or 500, is retried.
  if (status == 429) co_return CrashSendResult::rateLimited;
  if (status >= 400 && status <= 499) co_return CrashSendResult::permanentFailure;
  co_return CrashSendResult::retryable;
}

}  // namespace brimlode::shell
