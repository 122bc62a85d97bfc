/*
 * Computes health reports over small made-up vaults and checks the score, the lists of weak,
 * reused, old, breached and TOTP-less entries, and their order. The entries start out without any
 * finding, and small helpers add one flaw at a time, so a changed score points to a single rule.
 * Ages are measured against a fixed instant. The last test compares the report computed in the
 * background with the direct one, also when no worker can be started.
 */
#include "data_tools/security_health_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/recovery/password_strength.h"
#include "platform/async/worker.h"
#include "platform/clock.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::data_tools {
namespace {

using core::TotpConfig;
using core::VaultEntry;

// A fixed instant, passed to the report as its present, so that ages do not depend on the day the
// tests run.
constexpr int64_t kNow = 1'800'000'000'000;
constexpr int64_t kDay = 86'400'000;
constexpr char kStrong[] = "Tk9#mQ2$vL7!xR4&";  // strength 4
constexpr char kOne[] = "Password1!";           // strength 1
constexpr char kZero[] = "abcdefgh";            // strength 0

// An entry made now, with TOTP: no finding but what the test gives it.
VaultEntry entry(const std::string& title, const std::string& password) {
  // The id equals the title, so the breach counts, which are keyed by id, can be written with the
  // titles.
  return VaultEntry{.id = title,
                    .title = title,
                    .password = password,
                    .otp = TotpConfig{.secret = "JBSWY3DP"},
                    .createdAt = kNow,
                    .modifiedAt = kNow};
}

// Works on its own copy, as agedDays does, so the helpers can be nested and leave the entry passed
// in unchanged.
VaultEntry withoutTotp(VaultEntry e) {
  e.otp.reset();
  return e;
}

VaultEntry agedDays(VaultEntry e, int64_t days) {
  // Moves the creation time alone. It decides the age as long as passwordChangedAt is not set.
  e.createdAt = kNow - days * kDay;
  return e;
}

std::vector<std::string> titles(const std::vector<VaultEntry>& entries) {
  std::vector<std::string> out;
  for (const VaultEntry& e : entries) out.push_back(e.title);
  return out;
}

SecurityHealthReport report(const std::vector<VaultEntry>& entries,
                            std::optional<HealthBreachCounts> counts = std::nullopt) {
  return computeHealthReport(entries, counts, kNow);
}

// The other tests rest on these strengths. If the rating changes, this one fails and names the
// cause.
TEST(SecurityHealthReportTest, TheSampleStrengthsAreThoseTheCasesAssume) {
  EXPECT_EQ(core::passwordStrength(kStrong), 4);
  EXPECT_EQ(core::passwordStrength(kOne), 1);
  EXPECT_EQ(core::passwordStrength(kZero), 0);
  EXPECT_EQ(core::passwordStrength("mittel123"), 2);
}

TEST(SecurityHealthReportTest, ScoresFollowTheRisksOfThePasswordEntries) {
  struct Case {
    const char* what;
    std::vector<VaultEntry> entries;
    std::optional<HealthBreachCounts> counts;
    int64_t score;
  };
  VaultEntry everything = agedDays(withoutTotp(entry("A", kZero)), 200);
  VaultEntry everythingToo = everything;
  // Same password as the first entry, so both count as reused, but with an id of its own for its
  // breach count.
  everythingToo.id = everythingToo.title = "B";
  // Two vaults can hold entries of one id: each keeps its own risk.
  VaultEntry sameIdWeak = withoutTotp(entry("X", kZero));
  VaultEntry sameIdStrong = entry("Y", kStrong);
  sameIdStrong.id = "X";
  // The score is 100 minus the mean risk of the entries with a password. Strength 1 costs 30 and
  // missing TOTP 5: (30 + 5) / 2 = 17.5, rounded to 18, gives 82. Sharing a password costs each of
  // the two 25, hence 75. In the last case the risks are 35 and 0, again 82; looked up by id, one
  // entry would take over the risk of the other and the score would be different.
  const std::vector<Case> cases = {
      {"no password entries", {entry("leer", "")}, std::nullopt, 100},
      {"two recent TOTP entries sharing a strong password",
       {entry("A", kStrong), entry("B", kStrong)},
       std::nullopt,
       75},
      {"risks 30 and 5: 17.5 rounds to 18",
       {entry("A", kOne), withoutTotp(entry("B", kStrong))},
       std::nullopt,
       82},
      {"every flag, capped at 100",
       {everything, everythingToo},
       HealthBreachCounts{{"A", 1}, {"B", 2}},
       0},
      {"risk by position", {sameIdWeak, sameIdStrong}, std::nullopt, 82},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report(c.entries, c.counts).score, c.score) << c.what;
  }
}

TEST(SecurityHealthReportTest, NoPasswordEntriesGiveTheEightKeysAndNothingFound) {
  // One password is empty and the other was never set; neither entry counts as a password entry.
  const SecurityHealthReport empty = report({entry("leer", ""), VaultEntry{.title = "ohne"}});
  const nlohmann::json json = nlohmann::json::parse(core::jsonTextOf(empty));
  EXPECT_EQ(json, nlohmann::json::parse(
                      R"({"score":100,"totalPasswordEntries":0,"weakEntries":[],"reusedGroups":[],)"
                      R"("oldEntries":[],"breachedEntries":[],"breachDataAvailable":false,)"
                      R"("missingTwoFactorEntries":[]})"));
  // Counts the keys as well. Their order is not checked, since the parsed object sorts them.
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys.size(), 8u);
}

TEST(SecurityHealthReportTest, EachListTakesItsEntriesInItsOrder) {
  // The input is in none of the expected orders, and the aged entries have different passwords so
  // that they do not form a reuse group. 90 days is not yet old, 91 is.
  const std::vector<VaultEntry> entries = {
      withoutTotp(entry("zebra", kStrong)),
      entry("Mittel", "mittel123"),
      withoutTotp(entry("Birne", "geteilt-Stark-9#")),
      entry("abc-klein", "abc"),
      entry("ABC-gross", "ABC"),
      withoutTotp(entry("apfel", "geteilt-Stark-9#")),
      agedDays(entry("90 Tage", "Alt-Stark-9#x1"), 90),
      agedDays(entry("91 Tage", "Alt-Stark-9#x2"), 91),
      agedDays(entry("200 Tage", "Alt-Stark-9#x3"), 200),
  };
  VaultEntry changedLately = agedDays(entry("neu geändert", "Alt-Stark-9#x4"), 400);
  // The age counts from the last change of the password: 5 days, although the entry is 400 days
  // old. It must therefore be absent from oldEntries.
  changedLately.passwordChangedAt = kNow - 5 * kDay;
  std::vector<VaultEntry> all = entries;
  all.push_back(changedLately);

  const SecurityHealthReport r = report(all);
  EXPECT_EQ(r.totalPasswordEntries, 10);
  // Strength ascending ("abc" and "ABC" 0, then 2), then the lower-cased title.
  EXPECT_EQ(titles(r.weakEntries), (std::vector<std::string>{"ABC-gross", "abc-klein", "Mittel"}));
  ASSERT_EQ(r.reusedGroups.size(), 1u);  // "abc" and "ABC" differ
  // Within a group the entries keep the order of the input; by title "apfel" would come first, as
  // it does in the list of entries without TOTP below.
  EXPECT_EQ(titles(r.reusedGroups[0].entries), (std::vector<std::string>{"Birne", "apfel"}));
  // The oldest comes first.
  EXPECT_EQ(titles(r.oldEntries), (std::vector<std::string>{"200 Tage", "91 Tage"}));
  EXPECT_EQ(titles(r.missingTwoFactorEntries),
            (std::vector<std::string>{"apfel", "Birne", "zebra"}));
  EXPECT_EQ(passwordAgeDays(changedLately, kNow), 5);
}

TEST(SecurityHealthReportTest, BreachCountsAbsentEmptyOrGiven) {
  const std::vector<VaultEntry> entries = {entry("A", kStrong), entry("B", "Anders-Stark-9#"),
                                           entry("C", "Drittes-Stark-9#")};
  struct Case {
    std::optional<HealthBreachCounts> counts;
    bool available;
    std::vector<std::string> breached;
  };
  // No counts means that nothing was looked up; an empty map means that a lookup took place and
  // found nothing. A count of 0 does not list the entry, and the higher count comes first: C with
  // 12 before A with 5.
  const std::vector<Case> cases = {
      {std::nullopt, false, {}},
      {HealthBreachCounts{}, true, {}},
      {HealthBreachCounts{{"A", 5}, {"B", 0}, {"C", 12}}, true, {"C", "A"}},
  };
  for (const Case& c : cases) {
    const SecurityHealthReport r = report(entries, c.counts);
    EXPECT_EQ(r.breachDataAvailable, c.available);
    EXPECT_EQ(titles(r.breachedEntries), c.breached);
  }
}

TEST(SecurityHealthReportTest, TheBackgroundReportEqualsTheDirectOneAlsoWithoutWorkers) {
  testing::VirtualClock clock;
  // The background report takes no time as an argument, so both reports must read the same clock,
  // and one that stands still between them.
  platform::setCurrentClock(&clock);
  const std::vector<VaultEntry> entries = {agedDays(withoutTotp(entry("A", kZero)), 120),
                                           entry("B", kZero), entry("C", kStrong)};
  const HealthBreachCounts counts{{"A", 3}};
  const std::string direct =
      core::jsonTextOf(computeHealthReport(entries, counts, platform::currentTimeMs()));
  // The second round lets both ways of starting a worker fail; the report must still arrive, with
  // the same text.
  for (bool workersFail : {false, true}) {
    platform::setWorkerStartFailsForTesting(platform::WorkerMechanism::dedicatedThread,
                                            workersFail);
    platform::setWorkerStartFailsForTesting(platform::WorkerMechanism::threadPool, workersFail);
    EXPECT_EQ(core::jsonTextOf(
                  testing::runUntilComplete(computeHealthReportInBackground(entries, counts))),
              direct)
        << workersFail;
  }
  // The switches and the clock are global and would affect later tests. The clock is a local of
  // this test, so its pointer must be withdrawn before the end. The checks above do not stop the
  // test on failure, so these lines are still reached.
  platform::setWorkerStartFailsForTesting(platform::WorkerMechanism::dedicatedThread, false);
  platform::setWorkerStartFailsForTesting(platform::WorkerMechanism::threadPool, false);
  platform::setCurrentClock(nullptr);
}

}  // namespace
}  // namespace brimlode::data_tools
