/*
 * The tests drive a breach check run against a fake HTTPS range service on a hand-moved clock, so
 * pauses and timeouts pass without real waiting. A test adds entries to a fresh vault, opens a
 * screen pointed at the fake and calls the fixture's start(). It then alternates between running
 * the main loop until a result is in and advancing the clock. Checks read three places: the
 * server's request log, the screen's view and the breach counts stored in the vault service. The
 * certificates are shared by the whole suite, while server, clock and vault belong to one test.
 */
#include "data_tools/breach_check_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_exceptions.h"
#include "platform/network_error.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/fake_range_service.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/platform/http/https_test.h"

namespace brimlode::data_tools {
namespace {

using namespace std::chrono_literals;
using core::VaultEntry;
using testing::runUntilComplete;
using testing::ScriptedAnswer;

// The prefixes and suffixes of the passwords the tests use.
constexpr char kPasswordPrefix[] = "5BAA6";  // "password"
// The remaining 35 of the 40 hex digits of the SHA-1 hash. A range answer lists these suffixes,
// and the client finds its own among them, so this part must not show up in a request.
constexpr char kPasswordSuffix[] = "1EC41E8670B0E3FBB137F773CF1EC821A1D";

std::string prefixOf(const std::string& password) {
  return std::string(
      sha1HexUpper(std::span(reinterpret_cast<const uint8_t*>(password.data()), password.size()))
          .textView()
          .substr(0, 5));
}

class BreachCheckScreenTest : public testing::VaultManagementTest {
 protected:
  // Runs before the first fixture is constructed, which matters because the range_ member
  // dereferences certificates_ in its initializer. Making the certificates once spares each test
  // the work.
  static void SetUpTestSuite() {
    certificates_ = new testing::TestCertificates(testing::TestCertificates::make());
  }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }

  void SetUp() override { createFirstVault(); }

  // Needs an open vault, which SetUp() provides. The returned entry carries the id that tests
  // later look up in the breach counts.
  VaultEntry add(const std::string& title, const std::string& password) {
    return runUntilComplete(
        service_->addEntry(service_->currentVaultId(), {.title = title, .password = password}));
  }

  // An empty host selects this test's range_ server. The screen trusts the test root alone, so a
  // server whose certificate comes from another root fails the TLS handshake.
  std::unique_ptr<BreachCheckScreen> openScreen(std::string host = "") {
    return std::make_unique<BreachCheckScreen>(
        screen_.context(), *service_, clock_,
        BreachCheckSettings{
            .host = host.empty() ? range_.host() : host,
            .trust = {.rootCertificatesPem = certificates_->root},
        });
  }

  // Missing results, as after a lock, count as zero, so the waiting helpers need no special case.
  size_t resultCount(const BreachCheckScreen& screen) const {
    return screen.results() ? screen.results()->size() : 0;
  }
  // Go through this helper rather than screen.start(): with a stale seen_ of 1 from an earlier
  // run, awaitResult() would see 0 != 1 and return before anything had arrived.
  void start(BreachCheckScreen& screen) {
    seen_ = 0;
    screen.start();
  }
  // Runs the main loop until a result after those seen is in (or the run ended).
  void awaitResult(const BreachCheckScreen& screen) {
    // Checking running() as well keeps the loop from hanging when the run ends without a further
    // result.
    testing::iterateMainContextWhile(
        [&] { return screen.running() && resultCount(screen) == seen_; });
    seen_ = resultCount(screen);
  }
  // Answers every request and lets every pause pass, until the run ends.
  void finish(BreachCheckScreen& screen) {
    // One round takes one result and then moves the clock over the pause, which lets the next
    // request go out. The round after the last result ends the run.
    while (screen.running()) {
      awaitResult(screen);
      clock_.advanceBy(BreachCheckScreen::kPause);
      testing::drainMainContext();
    }
  }
  std::vector<std::string> statuses(const BreachCheckScreen& screen) {
    std::vector<std::string> out;
    for (const BreachResultTile& tile : screen.view().tiles)
      out.push_back(tile.title + ": " + tile.status);
    return out;
  }

  inline static testing::TestCertificates* certificates_ = nullptr;
  testing::RecordingScreenContext screen_;
  testing::FakeRangeService range_{*certificates_, clock_, clock_};
  size_t seen_ = 0;
};

// The 799 filler lines carry zero-padded suffixes and the match comes last, in lower case, while
// kPasswordSuffix is upper case. The client therefore has to read the whole body and compare
// without regard to case.
TEST_F(BreachCheckScreenTest, OnePasswordOneRequestWithItsPrefixOnly) {
  std::string body;
  for (int i = 0; i < 799; ++i) {
    // 35 hex digits plus the terminating null.
    char hash[36];
    std::snprintf(hash, sizeof(hash), "%035X", i);
    body += std::string(hash) + ":" + std::to_string(i) + "\r\n";
  }
  body += "1e4c9b93f3f0682250b6cf8331b7ee68fd8:10434004\r\n";
  range_.answer(kPasswordPrefix, {.body = body});
  const VaultEntry entry = add("Forum", "password");

  auto screen = openScreen();
  start(*screen);
  finish(*screen);

  ASSERT_EQ(range_.requests().size(), 1u);
  const testing::LoggedRequest& request = range_.requests()[0];
  EXPECT_EQ(request.method + " " + request.path, "GET /range/5BAA6");
  auto agent = std::find_if(request.headers.begin(), request.headers.end(),
                            [](const auto& h) { return h.first == "User-Agent"; });
  ASSERT_NE(agent, request.headers.end());
  EXPECT_EQ(agent->second, "Brimlode-PasswordManager");
  std::string logged = request.path + request.body;
  // The fixed User-Agent is the one header value that holds the word.
  for (const auto& [name, value] : request.headers) {
    if (name != "User-Agent") logged += name + ":" + value;
  }
  // Upper-casing the log lets one search per secret also catch a password or hash sent in lower
  // case.
  std::transform(logged.begin(), logged.end(), logged.begin(), ::toupper);
  for (const char* secret :
       {"PASSWORD", "5B471832015FA1C0345C6DCA049587F81D97175B", kPasswordSuffix}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  }

  EXPECT_EQ(statuses(*screen),
            (std::vector<std::string>{"Forum: 10.4 Mio. Mal in Datenlecks gefunden"}));
  const BreachCheckView view = screen->view();
  EXPECT_TRUE(view.headerAlarm);
  EXPECT_EQ(view.compromisedLine, "1 Passwort kompromittiert");
  EXPECT_TRUE(view.tiles[0].offersPasswordChange);
  // The tile rounds 10434004 to 10.4 million, but the exact count is stored, together with a stamp
  // of the password it was found for.
  EXPECT_EQ(service_->breachCounts()->at(entry.id),
            (core::BreachCount{.count = 10434004, .passwordStamp = core::passwordStamp(entry)}));
}

// Stopping 1 ms short of kPause shows that the next request waits for the full pause, and the last
// millisecond releases it. The run also stays active through the pause after the fourth answer.
// Prefixes without a scripted answer count as not found.
TEST_F(BreachCheckScreenTest, RequestsFollowEachOtherWithThePauseBetween) {
  for (const char* password : {"eins-1", "zwei-2", "drei-3", "vier-4"}) add(password, password);
  auto screen = openScreen();
  start(*screen);
  std::vector<int64_t> answeredAt;
  for (int i = 0; i < 4; ++i) {
    awaitResult(*screen);
    answeredAt.push_back(clock_.nowMicros());
    EXPECT_EQ(range_.requests().size(), static_cast<size_t>(i + 1));
    clock_.advanceBy(BreachCheckScreen::kPause - 1ms);
    testing::drainMainContext();
    EXPECT_EQ(range_.requests().size(), static_cast<size_t>(i + 1));  // still in the pause
    EXPECT_TRUE(screen->running());
    clock_.advanceBy(1ms);
    testing::drainMainContext();
  }
  EXPECT_FALSE(screen->running());  // 1.6 s after the last answer
  // Compares request i with answer i-1, so the 1.6 s count from the previous answer and not from
  // the previous request.
  for (size_t i = 1; i < range_.requests().size(); ++i) {
    EXPECT_GE(range_.requests()[i].timeMicros - answeredAt[i - 1], 1'600'000);
  }
  // The expected order is that of adding. Sorting by title would put "drei-3" first.
  std::vector<std::string> paths;
  for (const auto& request : range_.requests()) paths.push_back(request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "/range/" + prefixOf("eins-1"), "/range/" + prefixOf("zwei-2"),
                       "/range/" + prefixOf("drei-3"), "/range/" + prefixOf("vier-4")}));
  EXPECT_EQ(screen->view().safeLine, "4 Passwörter sind sicher.");
}

TEST_F(BreachCheckScreenTest, FailedRequestsGiveMinusOneAndTheRunGoesOn) {
  const VaultEntry kept = add("A", "a-404");
  add("B", "b-429");
  add("C", "c-500");
  add("D", "d-stall");
  add("E", "e-gross");
  range_.answer(prefixOf("a-404"), {.status = 404});
  // One byte over the limit: cut off while it is read.
  range_.answer(prefixOf("e-gross"), {.body = std::string(1'048'577, '\n')});
  range_.answer(prefixOf("b-429"), {.status = 429});
  range_.answer(prefixOf("c-500"), {.status = 500});
  range_.answer(prefixOf("d-stall"), ScriptedAnswer::none());
  // An earlier count of 9 for the first entry, so that a failed check that overwrote or dropped it
  // would show at the end.
  const core::BreachCounts before = {
      {kept.id, {.count = 9, .passwordStamp = core::passwordStamp(kept)}}};
  service_->setBreachCounts(before);

  auto screen = openScreen();
  start(*screen);
  for (int i = 0; i < 3; ++i) {
    awaitResult(*screen);
    clock_.advanceBy(BreachCheckScreen::kPause);
    testing::drainMainContext();
  }
  // The three quick failures are over, so the fourth request is the one without an answer. Waiting
  // until the server has logged it makes sure the clock moves over a request that is under way. It
  // fails after exactly 15 s.
  testing::iterateMainContextWhile([&] { return range_.requests().size() < 4; });
  clock_.advanceBy(15s - 1ms);
  testing::drainMainContext();
  EXPECT_EQ(resultCount(*screen), 3u);  // the stalled request still waits
  clock_.advanceBy(1ms);
  finish(*screen);

  EXPECT_EQ(resultCount(*screen), 5u);
  EXPECT_EQ(screen->view().failedLine, "5 Passwörter konnten nicht geprüft werden (API-Fehler).");
  EXPECT_EQ(screen->view().tiles[0].status, "Prüfung nicht möglich (API-Fehler)");
  EXPECT_EQ(service_->breachCounts(), before);  // no answer: nothing stored
}

// The two hosts fail at different stages: nothing listens on the first, while the second answers
// with a certificate from an untrusted root. That handshake fails before a request is sent, hence
// the empty log of unknownRoot.
TEST_F(BreachCheckScreenTest, WithoutTheServiceEveryResultFailsAndNoProxyIsUsed) {
  for (const char* password : {"eins-1", "zwei-2", "drei-3", "vier-4"}) add(password, password);
  testing::pointProxiesAtAClosedPort();
  testing::FakeRangeService unknownRoot(*certificates_, clock_, clock_,
                                        certificates_->unknownRootLeaf.certificateAndKeyPem);
  for (const std::string& host :
       {"localhost:" + std::to_string(testing::closedLoopbackPort()), unknownRoot.host()}) {
    SCOPED_TRACE(host);
    auto screen = openScreen(host);
    start(*screen);
    finish(*screen);
    EXPECT_EQ(screen->view().failedLine, "4 Passwörter konnten nicht geprüft werden (API-Fehler).");
    EXPECT_FALSE(service_->breachCounts());
  }
  EXPECT_EQ(unknownRoot.requests().size(), 0u);

  // Through the proxy the request would fail: it reaches the server directly.
  auto screen = openScreen();
  start(*screen);
  finish(*screen);
  EXPECT_EQ(range_.requests().size(), 4u);
  EXPECT_EQ(screen->view().safeLine, "4 Passwörter sind sicher.");
  // Environment variables belong to the process, so leaving them set would carry over into tests
  // that run later.
  for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    unsetenv(variable);
  }
}

// Three cancels-and-restarts share one server log, so the request counts add up: one from the run
// cancelled in its pause, one from the run cancelled while waiting, three from the complete run.
TEST_F(BreachCheckScreenTest, ACancelEndsTheRunAtOnceAndStoresNothing) {
  for (const char* password : {"eins-1", "zwei-2", "drei-3"}) add(password, password);
  auto screen = openScreen();

  // In the pause.
  start(*screen);
  awaitResult(*screen);
  screen->cancel();
  testing::drainMainContext();
  EXPECT_FALSE(screen->running());
  EXPECT_EQ(resultCount(*screen), 1u);
  // Well past the 1.6 s pause, so a timer that survived the cancel would have sent a second
  // request by now.
  clock_.advanceBy(10s);
  testing::drainMainContext();
  EXPECT_EQ(range_.requests().size(), 1u);
  EXPECT_FALSE(service_->breachCounts());

  // Before the first result: the idle text, not "Alles sicher!".
  range_.answer(prefixOf("eins-1"), {.delay = 5s});
  start(*screen);
  testing::iterateMainContextWhile([&] { return range_.requests().size() < 2; });
  screen->cancel();
  EXPECT_EQ(screen->view().main, BreachCheckView::Main::idle);

  // Cancelled during a delayed request and started again at once: one stream of requests.
  range_.answer(prefixOf("eins-1"), {});
  start(*screen);
  finish(*screen);
  // Also outlasts the 5 s delay of the cancelled request, whose late answer must not add a fourth
  // result.
  clock_.advanceBy(10s);
  testing::drainMainContext();
  EXPECT_EQ(resultCount(*screen), 3u);
  EXPECT_EQ(range_.requests().size(), 2u + 3u);
  EXPECT_EQ(service_->breachCounts()->size(), 3u);
}

// An entry with an empty password is left out of the check, so the vault first has nothing to ask
// about. Later, the lock takes effect within the call, without a turn of the main loop, and drops
// the results, whereas a cancel keeps them.
TEST_F(BreachCheckScreenTest, NoPasswordsNoRequestAndALockEndsTheRun) {
  auto screen = openScreen();
  add("Notiz", "");
  start(*screen);
  EXPECT_EQ(screen_.snackSurface.shown,
            (std::vector<std::string>{"Keine Einträge mit Passwörtern gefunden"}));
  EXPECT_FALSE(screen->running());

  for (const char* password : {"eins-1", "zwei-2"}) add(password, password);
  start(*screen);
  awaitResult(*screen);
  service_->lockAll();
  EXPECT_FALSE(screen->running());
  EXPECT_FALSE(screen->results());
  clock_.advanceBy(10s);
  testing::drainMainContext();
  EXPECT_EQ(range_.requests().size(), 1u);
  EXPECT_FALSE(service_->breachCounts());
}

TEST_F(BreachCheckScreenTest, AFoundPasswordOpensItsEditor) {
  range_.answer(kPasswordPrefix, {.body = std::string(kPasswordSuffix) + ":3\n"});
  const VaultEntry entry = add("Forum", "password");
  auto screen = openScreen();
  start(*screen);
  finish(*screen);
  std::string opened;
  // The page receives the entry id as a std::string inside std::any. Any other type would make
  // any_cast throw.
  screen_.routes.registerPage("/entry/edit", [&](shell::ScreenContext&, const std::any& id) {
    opened = std::any_cast<std::string>(id);
    return std::make_unique<testing::RecordingScreenContext::Screen>();
  });
  screen->changePassword(screen->view().tiles.at(0));
  testing::drainMainContext();
  EXPECT_EQ(opened, entry.id);
}

TEST(BreachRunErrorTextTest, FailuresOutsideTheRequestsGetTheirTexts) {
  // Taking the error by value with its concrete type matters, since make_exception_ptr copies the
  // static type. std::runtime_error stands for errors without a text of their own.
  auto text = [](auto error) { return breachRunErrorText(std::make_exception_ptr(error)); };
  EXPECT_EQ(
      text(platform::NetworkTimeoutError("t")),
      "Zeitüberschreitung beim Erreichen von HaveIBeenPwned. Bitte Internetverbindung prüfen.");
  EXPECT_EQ(text(platform::ClientException("c")),
            "Verbindung zu HaveIBeenPwned fehlgeschlagen. Bitte später erneut versuchen.");
  EXPECT_EQ(text(platform::FormatError("f")), "Ungültige Antwort vom Breach-Dienst.");
  EXPECT_EQ(text(platform::SocketException("s")),
            "Keine Internetverbindung oder TLS-Fehler. Bitte später erneut versuchen.");
  EXPECT_EQ(text(platform::HandshakeException("h")),
            "Keine Internetverbindung oder TLS-Fehler. Bitte später erneut versuchen.");
  EXPECT_EQ(text(std::runtime_error("x")),
            "Prüfung fehlgeschlagen. Bitte später erneut versuchen.");
}

}  // namespace
}  // namespace brimlode::data_tools
