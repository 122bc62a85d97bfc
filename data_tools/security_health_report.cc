/*
 * Rates the passwords of a list of entries and sorts the entries into weak, reused, old, breached
 * and missing-second-factor lists. A first pass computes what is needed per entry, a second fills
 * the lists and groups equal passwords, and a last one adds up the risk for the score. The passes
 * share Scored items by pointer, and the weak and reused marks must be set before the risk is
 * taken. The background variant runs the same computation on its own copies.
 */
#include "data_tools/security_health_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/records/unicode_text.h"
#include "core/recovery/password_strength.h"
#include "platform/async/worker.h"
#include "platform/clock.h"

namespace brimlode::data_tools {

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kOldAfterDays = 90;

// One password entry with what the steps of the report need of it, computed once.
struct Scored {
  // Points into the caller's entries, which must stay in place while the report is computed.
  const core::VaultEntry* entry;
  int strength;
  std::string lowerTitle;
  int64_t ageDays;
  int64_t breachCount;
  bool weak = false;
  bool reused = false;
};

// Copies whole entries, so the finished report does not depend on the input or on the Scored
// items.
std::vector<core::VaultEntry> entriesOf(const std::vector<const Scored*>& items) {
  std::vector<core::VaultEntry> entries;
  entries.reserve(items.size());
  for (const Scored* item : items) entries.push_back(*item->entry);
  return entries;
}

// Sorts ascending by the key; callers negate a number to get the largest first. The sort is
// stable, so equal keys keep the order of the input.
template <class Key>
std::vector<core::VaultEntry> sortedBy(std::vector<const Scored*> items, Key key) {
  std::stable_sort(items.begin(), items.end(),
                   [&](const Scored* a, const Scored* b) { return key(*a) < key(*b); });
  return entriesOf(items);
}

int64_t riskOf(const Scored& item, bool breached, bool old) {
  int64_t risk = 0;
  if (breached) risk += 40;
  // Weak means a strength below 3, so 15 is for strength 2 and 30 for anything lower.
  if (item.weak) risk += item.strength <= 1 ? 30 : 15;
  if (item.reused) risk += 25;
  if (old) risk += 10;
  if (!item.entry->otp) risk += 5;
  // With everything against it an entry reaches 40 + 30 + 25 + 10 + 5 = 110, hence the cap.
  return std::min<int64_t>(risk, 100);
}

}  // namespace

void ReusedPasswordGroup::writeJson(core::JsonWriter& out) const {
  out.beginObject();
  out.member("entries", entries);
  out.endObject();
}

void SecurityHealthReport::writeJson(core::JsonWriter& out) const {
  out.beginObject();
  out.member("score", score);
  out.member("totalPasswordEntries", totalPasswordEntries);
  out.member("weakEntries", weakEntries);
  out.member("reusedGroups", reusedGroups);
  out.member("oldEntries", oldEntries);
  out.member("breachedEntries", breachedEntries);
  out.member("breachDataAvailable", breachDataAvailable);
  out.member("missingTwoFactorEntries", missingTwoFactorEntries);
  out.endObject();
}

int64_t passwordAgeDays(const core::VaultEntry& entry, int64_t nowMs) {
  // The creation time stands in when no password change is recorded. The division drops part days:
  // 90 days and 23 hours give 90, which is not yet old, since old needs more than 90.
  return (nowMs - entry.passwordChangedAt.value_or(entry.createdAt)) / kDayMs;
}

SecurityHealthReport computeHealthReport(const std::vector<core::VaultEntry>& entries,
                                         const std::optional<HealthBreachCounts>& breachCounts,
                                         int64_t nowMs) {
  std::vector<Scored> scored;
  for (const core::VaultEntry& entry : entries) {
    // Entries without a password appear nowhere in the report and do not weigh on the score.
    if (!entry.password || entry.password->empty()) continue;
    int64_t count = 0;
    if (breachCounts) {
      if (auto found = breachCounts->find(entry.id); found != breachCounts->end()) {
        count = found->second;
      }
    }
    scored.push_back(Scored{
        .entry = &entry,
        .strength = core::passwordStrength(*entry.password),
        .lowerTitle = core::lowerCase(entry.title),
        .ageDays = passwordAgeDays(entry, nowMs),
        .breachCount = count,
    });
  }

  SecurityHealthReport report;
  report.totalPasswordEntries = static_cast<int64_t>(scored.size());
  report.breachDataAvailable = breachCounts.has_value();
  // Leaves the default score of 100 and keeps the mean below from dividing by zero.
  if (scored.empty()) return report;

  std::vector<const Scored*> weak, old, breached, missingTwoFactor;
  // Groups by password in the order each password first occurs.
  std::map<std::string_view, size_t> groupOfPassword;
  std::vector<std::vector<Scored*>> groups;
  // Pointers to the items are taken from here on, so scored must not grow any more: a reallocation
  // would leave them dangling.
  for (Scored& item : scored) {
    item.weak = item.strength < 3;
    if (item.weak) weak.push_back(&item);
    if (item.ageDays > kOldAfterDays) old.push_back(&item);
    // A failed check's count of -1 is not above 0, so it does not count as a breach.
    if (breachCounts && item.breachCount > 0) breached.push_back(&item);
    if (!item.entry->otp) missingTwoFactor.push_back(&item);
    // A new password gets the index of the group appended right after, and a known one returns its
    // existing index. Passwords a, b, a give the groups {first, third} and {second}.
    auto [at, added] = groupOfPassword.try_emplace(*item.entry->password, groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(&item);
  }

  report.weakEntries =
      sortedBy(weak, [](const Scored& s) { return std::tie(s.strength, s.lowerTitle); });
  std::vector<const std::vector<Scored*>*> reused;
  for (const std::vector<Scored*>& group : groups) {
    if (group.size() < 2) continue;
    // The mark is set through the pointer on the item in scored, where riskOf reads it later.
    for (Scored* member : group) member->reused = true;
    reused.push_back(&group);
  }
  // Largest groups come first; equal sizes go by the title of the member that came first in the
  // input.
  std::stable_sort(reused.begin(), reused.end(), [](const auto* a, const auto* b) {
    if (a->size() != b->size()) return a->size() > b->size();
    return a->front()->lowerTitle < b->front()->lowerTitle;
  });
  for (const std::vector<Scored*>* group : reused) {
    report.reusedGroups.push_back(
        ReusedPasswordGroup{entriesOf(std::vector<const Scored*>(group->begin(), group->end()))});
  }
  report.oldEntries = sortedBy(old, [](const Scored& s) { return -s.ageDays; });
  report.breachedEntries = sortedBy(breached, [](const Scored& s) { return -s.breachCount; });
  report.missingTwoFactorEntries =
      sortedBy(missingTwoFactor, [](const Scored& s) { return s.lowerTitle; });

  // Risk per position in the password entries: entries of two vaults may share an id.
  int64_t riskSum = 0;
  for (const Scored& item : scored) {
    riskSum += riskOf(item, breachCounts && item.breachCount > 0, item.ageDays > kOldAfterDays);
  }
  const double mean = static_cast<double>(riskSum) / static_cast<double>(scored.size());
  // Entries with risks of 20 (strength 2, no second factor) and 5 (only no second factor) have a
  // mean of 12.5; llround takes halves away from zero, giving 13 and a score of 87.
  report.score = std::clamp<int64_t>(100 - std::llround(mean), 0, 100);
  return report;
}

platform::Task<SecurityHealthReport> computeHealthReportInBackground(
    std::vector<core::VaultEntry> entries, std::optional<HealthBreachCounts> breachCounts) {
  const int64_t now = platform::currentTimeMs();
  // The closure owns the entries and counts, so the pointers and string views made during the
  // computation stay valid wherever it runs.
  auto compute = [entries = std::move(entries), breachCounts = std::move(breachCounts), now] {
    return computeHealthReport(entries, breachCounts, now);
  };
  platform::Task<SecurityHealthReport> run = platform::runOffMainLoop(std::move(compute));
  co_return co_await run;
}

}  // namespace brimlode::data_tools
