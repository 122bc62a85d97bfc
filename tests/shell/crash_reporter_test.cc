#include "shell/crash_reporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/records/vault_data.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/date_time.h"
#include "platform/http/pinned_http_client.h"
#include "platform/sha256.h"
#include "shell/crash_navigator_observer.h"
#include "shell/crash_redaction.h"
#include "shell/error_hooks.h"
#include "tests/platform/http/https_test.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using brimlode::testing::ScriptedAnswer;

constexpr int64_t kMinuteMicros = 60'000'000;
constexpr int64_t kDayMicros = 24 * 60 * kMinuteMicros;

RouteSettings named(std::string name) { return {std::move(name), {}}; }

std::exception_ptr formatError(const std::string& message) {
  return std::make_exception_ptr(platform::FormatError(message));
}

// The reporter against the loopback HTTPS server, with its preferences in a folder of its own and
// all time on the virtual clock.
class CrashReporterTest : public brimlode::testing::HttpsTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<brimlode::testing::LoopbackHttpsServer>(
        certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
    std::ofstream(release_.path() / "os-release") << "NAME=Testix\nPRETTY_NAME=\"Testix 1\"\n";
  }

  std::string webHost() const { return "localhost:" + std::to_string(server_->port()); }

  std::unique_ptr<CrashReporter> makeReporter(std::optional<std::string> host = std::nullopt) {
    std::unique_ptr<platform::HttpClient> client = platform::createPinnedHttpClient(
        clock_, {.host = "localhost",
                 .pins = std::vector<std::string>{},
                 .trust = {.rootCertificatePem = certificates_->root}});
    return std::make_unique<CrashReporter>(CrashReporterDependencies{
        .preferences = preferences_,
        .clock = clock_,
        .timers = clock_,
        .httpClient = std::move(client),
        .webHost = host.value_or(webHost()),
        .osReleaseFiles = {.osRelease = release_.path() / "os-release",
                           .lsbRelease = release_.path() / "lsb-release"},
        .packageInfo =
            [] {
              return platform::PackageInfo{"1.2.3", "45"};
            },
        .locale = [] { return std::string("de_DE"); },
    });
  }

  // Initialises it and lets the first flush run to its end.
  void start(CrashReporter& reporter) {
    brimlode::testing::runUntilComplete(reporter.initialize());
    settle(reporter);
  }

  static void settle(CrashReporter& reporter) {
    brimlode::testing::iterateMainContextWhile([&] { return reporter.sending(); });
  }

  // Moves the clock a second at a time until the queue is empty (or an hour has passed).
  void sendEverything(CrashReporter& reporter) {
    for (int second = 0; second < 3600 && !reporter.queue().empty(); ++second) {
      clock_.advanceBy(1s);
      settle(reporter);
    }
  }

  static Json storedItem(int number, int64_t queuedAtMicros) {
    return {{"body", {{"n", number}}},
            {"queued_at",
             platform::DateTime(queuedAtMicros, platform::DateTime::Zone::utc).toIso8601()},
            {"attempts", 0}};
  }
  void storeQueue(const Json& items) {
    preferences_.setString(CrashReporter::kQueueKey, items.dump());
  }

  // When each request came, in seconds after `start`.
  std::vector<int64_t> requestSeconds(int64_t startMicros) const {
    std::vector<int64_t> seconds;
    for (const auto& request : server_->requests()) {
      seconds.push_back((request.timeMicros - startMicros) / 1'000'000);
    }
    return seconds;
  }

  std::vector<std::string> requestBodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server_->requests()) bodies.push_back(request.body);
    return bodies;
  }

  brimlode::testing::TempDir store_;
  brimlode::testing::TempDir release_;
  platform::Preferences preferences_{store_.path() / "preferences.json"};
  std::unique_ptr<brimlode::testing::LoopbackHttpsServer> server_;
};

TEST_F(CrashReporterTest, StoredReportsArePostedInOrderAndTheStoredQueueGoes) {
  const int64_t now = clock_.nowMicros();
  storeQueue(Json::array({storedItem(1, now - 2 * kMinuteMicros), storedItem(2, now)}));
  std::unique_ptr<CrashReporter> reporter = makeReporter();

  start(*reporter);

  ASSERT_EQ(server_->requests().size(), 2u);
  for (const auto& request : server_->requests()) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/crash-reports");
    bool json = false;
    for (const auto& [name, value] : request.headers) {
      if (name == "Content-Type" && value == "application/json") json = true;
    }
    EXPECT_TRUE(json);
  }
  EXPECT_EQ(requestBodies(), (std::vector<std::string>{R"({"n":1})", R"({"n":2})"}));
  EXPECT_TRUE(reporter->queue().empty());
  EXPECT_FALSE(preferences_.containsKey(CrashReporter::kQueueKey));
}

TEST_F(CrashReporterTest, FailedSendsAreRetriedAfterTheDelaysOfTheirAttempts) {
  struct Case {
    const char* label;
    std::vector<int> statuses;
    std::vector<int64_t> seconds;
  };
  const Case cases[] = {
      {"server errors: 5 s, 10 s, 30 s", {503, 503, 503, 200}, {0, 5, 15, 45}},
      {"a rate limit waits 60 s whatever the attempts", {503, 503, 429, 200}, {0, 5, 15, 75}},
      {"other statuses are retried too", {500, 502, 200}, {0, 5, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    preferences_.remove(CrashReporter::kQueueKey);
    for (int status : c.statuses) server_->script({.status = status});
    const int64_t t0 = clock_.nowMicros();
    storeQueue(Json::array({storedItem(1, t0)}));
    std::unique_ptr<CrashReporter> reporter = makeReporter();

    start(*reporter);
    sendEverything(*reporter);

    EXPECT_EQ(requestSeconds(t0), c.seconds);
    EXPECT_TRUE(reporter->queue().empty());
    EXPECT_FALSE(reporter->retryPending());
  }
}

TEST_F(CrashReporterTest, ARequestThatGetsNoAnswerEndsAfter15SecondsAndIsRetried) {
  server_->script(ScriptedAnswer::none());
  const int64_t t0 = clock_.nowMicros();
  storeQueue(Json::array({storedItem(1, t0)}));
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  brimlode::testing::runUntilComplete(reporter->initialize());
  brimlode::testing::iterateMainContextWhile([&] { return server_->requests().empty(); });

  clock_.advanceBy(14999ms);
  brimlode::testing::drainMainContext();
  EXPECT_TRUE(reporter->sending());
  clock_.advanceBy(1ms);
  settle(*reporter);

  ASSERT_EQ(reporter->queue().size(), 1u);
  EXPECT_EQ(reporter->queue().front().attempts, 1);
  EXPECT_TRUE(reporter->retryPending());
  sendEverything(*reporter);
  EXPECT_EQ(requestSeconds(t0), (std::vector<int64_t>{0, 20}));
}

TEST_F(CrashReporterTest, APermanentFailureDropsTheItemAndTheNextIsSentAtOnce) {
  server_->script({.status = 400});
  const int64_t t0 = clock_.nowMicros();
  storeQueue(Json::array({storedItem(1, t0), storedItem(2, t0)}));
  std::unique_ptr<CrashReporter> reporter = makeReporter();

  start(*reporter);

  EXPECT_EQ(requestSeconds(t0), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(requestBodies(), (std::vector<std::string>{R"({"n":1})", R"({"n":2})"}));
  EXPECT_TRUE(reporter->queue().empty());
}

TEST_F(CrashReporterTest, AnItemOlderThan24HoursIsNeitherReadBackNorSent) {
  const int64_t t0 = clock_.nowMicros();
  // At start: the old item is not read back.
  storeQueue(Json::array({storedItem(1, t0 - kDayMicros - kMinuteMicros), storedItem(2, t0)}));
  start(*makeReporter());
  EXPECT_EQ(requestBodies(), std::vector<std::string>{R"({"n":2})"});

  // In the queue: it goes unsent at the flush after it expired.
  server_->script({.status = 503});
  storeQueue(Json::array({storedItem(3, t0 - kDayMicros + 2'000'000)}));
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  ASSERT_EQ(server_->requests().size(), 2u);
  ASSERT_TRUE(reporter->retryPending());
  clock_.advanceBy(5s);
  settle(*reporter);

  EXPECT_EQ(server_->requests().size(), 2u);
  EXPECT_TRUE(reporter->queue().empty());
  EXPECT_FALSE(preferences_.containsKey(CrashReporter::kQueueKey));
  std::unique_ptr<CrashReporter> restarted = makeReporter();
  start(*restarted);
  EXPECT_TRUE(restarted->queue().empty());
}

TEST_F(CrashReporterTest, AStoredQueueThatCannotBeReadIsDeletedAndWhatWasReadStays) {
  const int64_t t0 = clock_.nowMicros();
  const std::string good = storedItem(1, t0).dump();
  struct Case {
    const char* label;
    std::string stored;
    size_t kept;
  };
  const Case cases[] = {
      {"no JSON", "[{", 0},
      {"no list", R"({"body":{}})", 0},
      {"third element no object", "[" + good + "," + good + ",7]", 2},
      {"third body no object",
       "[" + good + "," + good + R"(,{"body":[],"queued_at":"2023-11-14T22:13:20.000Z"}])", 2},
      {"third time no ISO text", "[" + good + "," + good + R"(,{"body":{},"queued_at":"gestern"}])",
       2},
      {"third attempts no integer",
       "[" + good + "," + good +
           R"(,{"body":{},"queued_at":"2023-11-14T22:13:20Z","attempts":"1"}])",
       2},
  };
  // Switched off, so that nothing is sent and the queue shows what was read.
  preferences_.setBool(CrashReporter::kEnabledKey, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    preferences_.setString(CrashReporter::kQueueKey, c.stored);
    std::unique_ptr<CrashReporter> reporter = makeReporter();
    start(*reporter);
    EXPECT_EQ(reporter->queue().size(), c.kept);
    EXPECT_FALSE(preferences_.containsKey(CrashReporter::kQueueKey));
  }
  preferences_.setString(CrashReporter::kQueueKey,
                         "[" + good + R"(,{"body":{"n":2},"queued_at":"2023-11-14T22:13:20Z"}])");
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  ASSERT_EQ(reporter->queue().size(), 2u) << "absent attempts count as 0";
  EXPECT_EQ(reporter->queue().back().attempts, 0);
  EXPECT_TRUE(preferences_.containsKey(CrashReporter::kQueueKey));
}

TEST_F(CrashReporterTest, TheLast20NavigationStepsAndTheLast50ReportsAreKept) {
  // The first report stays on its way, so that the queue shows every report after it.
  server_->script(ScriptedAnswer::none());
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  NavigationListener observer = reporter->navigatorObserver();
  std::vector<std::unique_ptr<Route>> routes;
  for (int i = 0; i <= 20; ++i) {
    routes.push_back(std::make_unique<Route>(RouteKind::page, named("/r" + std::to_string(i))));
    observer(NavigationEvent::push, routes.back().get(), nullptr);
  }
  const auto& breadcrumbs = reporter->breadcrumbs().entries();
  ASSERT_EQ(breadcrumbs.size(), 20u);
  EXPECT_EQ(breadcrumbs.front().message, "push /r1");
  EXPECT_EQ(breadcrumbs.back().message, "push /r20");

  for (int i = 0; i <= 50; ++i) reporter->report(formatError("Fehler " + std::to_string(i)), "");

  std::deque<CrashQueueItem> queue = reporter->queue();
  ASSERT_EQ(queue.size(), 50u);
  EXPECT_EQ(queue.front().body["error"]["message"], "FormatException: Fehler 1");
  EXPECT_EQ(queue.back().body["error"]["message"], "FormatException: Fehler 50");
  EXPECT_EQ(Json::parse(*preferences_.getString(CrashReporter::kQueueKey)).size(), 50u);
}

TEST_F(CrashReporterTest, SwitchedOffItDropsTheQueueAndTheRetryAndSendsNothingUntilOnAgain) {
  server_->script({.status = 503});
  storeQueue(Json::array({storedItem(1, clock_.nowMicros())}));
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  ASSERT_TRUE(reporter->retryPending());
  ASSERT_TRUE(preferences_.containsKey(CrashReporter::kQueueKey));

  brimlode::testing::runUntilComplete(reporter->setEnabled(false));

  EXPECT_FALSE(reporter->enabled());
  EXPECT_EQ(preferences_.getBool(CrashReporter::kEnabledKey), false);
  EXPECT_FALSE(preferences_.containsKey(CrashReporter::kQueueKey));
  EXPECT_FALSE(reporter->retryPending());
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
  reporter->report(formatError("während aus"), "");
  EXPECT_TRUE(reporter->queue().empty());
  clock_.advanceBy(1h);
  settle(*reporter);
  EXPECT_EQ(server_->requests().size(), 1u);

  brimlode::testing::runUntilComplete(reporter->setEnabled(true));
  settle(*reporter);
  EXPECT_EQ(server_->requests().size(), 1u) << "switching on sent something by itself";
  reporter->report(formatError("wieder an"), "");
  settle(*reporter);
  EXPECT_EQ(server_->requests().size(), 2u);
}

TEST_F(CrashReporterTest, TheSentReportHoldsItsKeysInOrderRedactedWithTheAnonymousId) {
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  Route home(RouteKind::page, named("/home"));
  reporter->navigatorObserver()(NavigationEvent::push, &home, nullptr);
  reporter->report(formatError("zu früh"), "");
  EXPECT_TRUE(reporter->queue().empty()) << "a report before the initialisation was kept";

  start(*reporter);
  EXPECT_EQ(&currentCrashSink(), reporter.get());
  reportZoneError(formatError("Sync von anna@example.com mit Bearer abc.def fehlgeschlagen"),
                  "#0 flow (libapp.so+0x10)\n#1 run:12 (libapp.so+0x20)\n");
  settle(*reporter);

  ASSERT_EQ(server_->requests().size(), 1u);
  const Json sent = Json::parse(server_->requests()[0].body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : sent.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "version", "platform", "os_version", "error",
                                            "breadcrumbs", "context", "fingerprint"}));
  const std::optional<std::string> seed = preferences_.getString(CrashReporter::kAppIdSeedKey);
  ASSERT_TRUE(seed);
  EXPECT_TRUE(std::regex_match(
      *seed, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  const Json expected = {
      {"app", "brimlode"},
      {"version", "1.2.3+45"},
      {"platform", "linux"},
      {"os_version", "Linux Testix 1"},
      {"error",
       {{"message",
         "FormatException: Sync von [email-redacted] mit Bearer [redacted] fehlgeschlagen"},
        {"type", "FormatException"},
        {"stack_trace", "#0 flow (libapp.so+0x10)\n#1 run:12 (libapp.so+0x20)\n"}}},
      {"breadcrumbs", Json::array({{{"timestamp", "2023-11-14T22:13:20.000Z"},
                                    {"category", "navigation"},
                                    {"message", "push /home"}}})},
      {"context",
       {{"app_id", platform::sha256Hex(*seed + ":brimlode")},
        {"locale", "de_DE"},
        {"screen", "/home"}}},
      {"fingerprint", stackFingerprint("#0 flow\n#1 run\n", "FormatException")},
  };
  EXPECT_EQ(sent, expected);

  // The seed, and with it the id, stays from one start to the next.
  std::unique_ptr<CrashReporter> restarted = makeReporter();
  start(*restarted);
  EXPECT_EQ(restarted->anonymousId(), reporter->anonymousId());
  reporter.reset();
  restarted->report(std::make_exception_ptr(std::runtime_error("kein Bildschirm")), "");
  settle(*restarted);
  const Json second = Json::parse(server_->requests().back().body);
  EXPECT_EQ(second["error"]["type"], "std::runtime_error");
  EXPECT_FALSE(second["context"].contains("screen"));
}

// Made a few calls deep, so that the stack it keeps is not the one where it is reported.
[[gnu::noinline]] platform::FormatError madeInAHelper(int depth) {
  if (depth == 0) return platform::FormatError("in einem Helfer");
  platform::FormatError error = madeInAHelper(depth - 1);
  asm volatile("");  // keeps the call from becoming a jump
  return error;
}

platform::Task<void> failingTask(const platform::FormatError& error) {
  throw error;
  co_return;
}

TEST_F(CrashReporterTest, AnErrorOfATaskNobodyAwaitsIsReportedWithTheStackItWasMadeAt) {
  installZoneErrorHandler();
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  const platform::FormatError error = madeInAHelper(8);

  platform::spawn(failingTask(error));
  settle(*reporter);

  ASSERT_EQ(server_->requests().size(), 1u);
  const Json sent = Json::parse(server_->requests()[0].body);
  EXPECT_EQ(sent["error"]["message"], "FormatException: in einem Helfer");
  EXPECT_EQ(sent["error"]["stack_trace"], redactSensitiveText(error.stackTrace().toString()));
  EXPECT_EQ(sent["fingerprint"],
            stackFingerprint(error.stackTrace().toString(), "FormatException"));
  platform::setUnhandledExceptionHandler({});
}

TEST_F(CrashReporterTest, WithoutAWebHostThereIsNoEndpointAndReportsAreDropped) {
  std::unique_ptr<CrashReporter> reporter = makeReporter("");
  start(*reporter);
  EXPECT_EQ(reporter->endpoint(), "");
  reporter->report(formatError("ohne Ziel"), "");
  EXPECT_TRUE(reporter->queue().empty());
  EXPECT_FALSE(preferences_.containsKey(CrashReporter::kQueueKey));
}

TEST_F(CrashReporterTest, EachAnswerOfTheServerMapsToItsSendResult) {
  struct Case {
    int status;
    CrashSendResult result;
  };
  const Case cases[] = {
      {200, CrashSendResult::success},          {204, CrashSendResult::success},
      {299, CrashSendResult::success},          {429, CrashSendResult::rateLimited},
      {400, CrashSendResult::permanentFailure}, {404, CrashSendResult::permanentFailure},
      {499, CrashSendResult::permanentFailure}, {500, CrashSendResult::retryable},
      {503, CrashSendResult::retryable},        {600, CrashSendResult::retryable},
  };
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);
  const CrashQueueItem item{.body = {{"n", 1}}, .queuedAtMicros = clock_.nowMicros()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    server_->script({.status = c.status});
    EXPECT_EQ(brimlode::testing::runUntilComplete(reporter->send(item)), c.result);
  }
  server_->script(ScriptedAnswer::hangUp());
  EXPECT_EQ(brimlode::testing::runUntilComplete(reporter->send(item)), CrashSendResult::retryable);
}

TEST_F(CrashReporterTest, TheOperatingSystemIsNamedFromItsReleaseFilesWithoutEvaluatingThem) {
  const std::filesystem::path os = release_.path() / "os";
  const std::filesystem::path lsb = release_.path() / "lsb";
  struct Case {
    const char* label;
    const char* osRelease;  // nullptr: no file
    const char* lsbRelease;
    std::string version;
  };
  const Case cases[] = {
      {"quoted PRETTY_NAME", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "DISTRIB_DESCRIPTION=\"Anderes\"\n", "Linux Debian GNU/Linux 12 (bookworm)"},
      {"single quotes and escapes, nothing expanded",
       "PRETTY_NAME=\"$(touch boom) \\\"`id`\\\" $HOME\"\n", nullptr,
       "Linux $(touch boom) \"`id`\" $HOME"},
      {"no PRETTY_NAME: the LSB description", "NAME=Arch\n",
       "DISTRIB_ID=Ubuntu\nDISTRIB_DESCRIPTION='Ubuntu 22.04.3 LTS'\n", "Linux Ubuntu 22.04.3 LTS"},
      {"only the LSB file", nullptr, "DISTRIB_DESCRIPTION=Mint\n", "Linux Mint"},
      {"neither file", nullptr, nullptr, "Linux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(os);
    std::filesystem::remove(lsb);
    if (c.osRelease != nullptr) std::ofstream(os) << c.osRelease;
    if (c.lsbRelease != nullptr) std::ofstream(lsb) << c.lsbRelease;
    EXPECT_EQ(operatingSystemVersion({.osRelease = os, .lsbRelease = lsb}), c.version);
  }
  EXPECT_FALSE(std::filesystem::exists("boom"));
  std::filesystem::remove(os);
  std::filesystem::create_directory(os);
  EXPECT_EQ(operatingSystemVersion({.osRelease = os, .lsbRelease = lsb}), "linux")
      << "an os-release file that cannot be read";
}

TEST_F(CrashReporterTest, AReportOfABrokenVaultPayloadHoldsNoVaultContentAndNoHomeFolder) {
  brimlode::testing::TempHome home;
  const std::string marker = "GEHEIM-Kontonummer-4711";
  std::exception_ptr decodeError;
  try {
    core::VaultData::fromJsonText(R"({"entries":[{"id":"1","title":")" + marker + R"(",)");
  } catch (const platform::BrimlodeException& error) {
    EXPECT_EQ(error.toString().find(marker), std::string::npos) << error.toString();
    decodeError = std::current_exception();
  }
  ASSERT_TRUE(decodeError) << "the broken payload was read";
  std::unique_ptr<CrashReporter> reporter = makeReporter();
  start(*reporter);

  const Json report = reporter->buildReport(decodeError, stackTraceOf(decodeError));

  const std::string text = report.dump();
  EXPECT_EQ(text.find(marker), std::string::npos);
  EXPECT_EQ(text.find(home.home().string()), std::string::npos);
  const std::string stack = report["error"]["stack_trace"];
  EXPECT_FALSE(stack.empty());
  EXPECT_EQ(stack.find('/'), std::string::npos) << "a folder in the stack:\n" << stack;
  EXPECT_TRUE(
      std::regex_match(report["fingerprint"].get<std::string>(), std::regex("[0-9a-f]{64}")));
}

TEST(PlatformLocaleTagTest, TheFirstLocaleOfTheEnvironmentWithoutEncodingAndModifier) {
  const char* variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    std::string tag;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE"},
      {"", "fr_FR@euro", "en_US.UTF-8", "fr_FR"},
      {nullptr, nullptr, "pt-BR", "pt_BR"},
      {nullptr, nullptr, "C.UTF-8", "und"},
      {nullptr, nullptr, nullptr, "und"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const char* values[] = {c.all, c.messages, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) {
        setenv(variables[i], values[i], 1);
      } else {
        unsetenv(variables[i]);
      }
    }
    EXPECT_EQ(platformLocaleTag(), c.tag);
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(variables[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(variables[i]);
    }
  }
}

TEST(CrashNavigatorObserverTest, EachEventNamesTheScreenItLeadsTo) {
  brimlode::testing::TempDir store;
  platform::Preferences preferences(store.path() / "preferences.json");
  brimlode::testing::VirtualClock clock;
  CrashReporter reporter({.preferences = preferences,
                          .clock = clock,
                          .timers = clock,
                          .httpClient = std::make_unique<platform::HttpClient>(clock),
                          .webHost = ""});
  Route settings(RouteKind::page, named("/settings"));
  Route home(RouteKind::page, named("/home"));
  Route unnamed(RouteKind::dialog, named(""));
  struct Case {
    NavigationEvent event;
    const Route* route;
    const Route* previous;
    std::string screen;
    std::string breadcrumb;
  };
  const Case cases[] = {
      {NavigationEvent::push, &settings, &home, "/settings", "push /settings"},
      {NavigationEvent::pop, &settings, &home, "/home", "pop -> /home"},
      {NavigationEvent::remove, &settings, &home, "/home", "remove -> /home"},
      {NavigationEvent::replace, &settings, &home, "/settings", "replace -> /settings"},
      {NavigationEvent::push, &unnamed, &home, "(none)", "push (none)"},
      {NavigationEvent::pop, &home, nullptr, "(none)", "pop -> (none)"},
  };
  const CrashNavigatorObserver observer(reporter);
  for (const Case& c : cases) {
    observer(c.event, c.route, c.previous);
    EXPECT_EQ(reporter.currentScreen(), c.screen);
    EXPECT_EQ(reporter.breadcrumbs().entries().back().message, c.breadcrumb);
  }
}

}  // namespace
}  // namespace brimlode::shell
