/*
 * Keeps a password health report in step with the vault service and turns it into rows and
 * sections with German texts. A vault change leads to refresh(), which hashes the input and hands
 * it to compute(); install() then puts report, input and fingerprint in place together. view()
 * builds its result from those stored values plus the current lock state and active vault, and
 * open() acts on a row. inFlight_ names the computation whose result may still be installed, so
 * refresh() sets it before it spawns compute().
 */
#include "data_tools/security_health_screen.h"

#include <map>
#include <set>
#include <utility>

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "platform/clock.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::data_tools {

namespace {

constexpr char kBreachCheckRoute[] = "/breach-check";

// The separator appears only between two non-empty parts: "vor 120 Tagen" and "Privat" give "vor
// 120 Tagen · Privat", one part alone stays as it is, and two empty parts give an empty line.
std::string joinedLine(const std::string& detail, const std::string& vaultName) {
  if (detail.empty()) return vaultName;
  if (vaultName.empty()) return detail;
  return detail + " · " + vaultName;
}

HealthCountStyle countStyleOf(int64_t count) {
  return count == 0 ? HealthCountStyle::checkMark : HealthCountStyle::badge;
}

}  // namespace

// Both limits belong to the upper level: 80 is success and 79 warning, 50 is warning and 49
// danger. lockedLine stays unset when no vault is locked.
HealthSummary healthSummaryOf(int64_t score, int64_t passwordEntries, int64_t lockedVaults) {
  HealthSummary summary;
  summary.score = score;
  if (score >= 80) {
    summary.level = HealthTone::success;
    summary.levelText = "Gut geschützt";
  } else if (score >= 50) {
    summary.level = HealthTone::warning;
    summary.levelText = "Verbesserungswürdig";
  } else {
    summary.level = HealthTone::danger;
    summary.levelText = "Handlungsbedarf";
  }
  summary.entriesLine = std::to_string(passwordEntries) +
                        (passwordEntries == 1 ? " Eintrag" : " Einträge") +
                        " mit Passwort analysiert";
  if (lockedVaults > 0) {
    summary.lockedLine = std::to_string(lockedVaults) +
                         (lockedVaults == 1 ? " Tresor ist" : " Tresore sind") +
                         " gesperrt und nicht in der Analyse enthalten.";
  }
  return summary;
}

SecurityHealthScreen::SecurityHealthScreen(shell::ScreenContext context,
                                           core::VaultService& vaultService,
                                           Computation computation)
    : context_(std::move(context)),
      vaultService_(vaultService),
      computation_(std::move(computation)) {
  vaultWatch_ = vaultService_.addListener([this] { refresh(); });
  // shownFingerprint_ is still unset and so differs from any hash: this first call either starts a
  // computation or, with nothing open, stores the empty report.
  refresh();
}

void SecurityHealthScreen::refresh() {
  HealthInput input = healthInputOf(vaultService_);
  // Both conditions are needed: rows may remain although isUnlocked() is false, and an unlocked
  // vault without entries takes the normal path below.
  if (!vaultService_.isUnlocked() && input.rows.empty()) {
    // Nothing is open: no password of the last report stays in memory.
    state_.update([&] {
      // With nothing in flight, compute() drops a result that arrives after this point, so it
      // cannot bring the old entries back.
      inFlight_.reset();
      shownInput_ = {};
      shownFingerprint_ = hashEntryList(shownInput_);
      // An empty report is stored rather than none, because view() shows an unset report_ as still
      // computing.
      report_ = computeHealthReport({}, std::nullopt, platform::currentTimeMs());
    });
    return;
  }
  const uint64_t fingerprint = hashEntryList(input);
  if (fingerprint == shownFingerprint_) {
    // Back to what is shown (a delete undone before its report came): the result in flight is
    // older than the screen.
    if (inFlight_) state_.update([this] { inFlight_.reset(); });
    return;
  }
  if (fingerprint == inFlight_) return;
  // Overwriting the value makes an older run stale: if A is being computed and B arrives,
  // inFlight_ becomes B, and A's result is dropped when it comes.
  state_.update([&] { inFlight_ = fingerprint; });
  platform::spawn(compute(fingerprint, std::move(input)));
}

platform::Task<void> SecurityHealthScreen::compute(uint64_t fingerprint, HealthInput input) {
  const platform::WeakLivenessToken alive = liveness_.weak();
  platform::Task<SecurityHealthReport> computing =
      computation_(input.entries(), input.breachCounts);
  SecurityHealthReport report = co_await computing;
  // alive is asked first because the other checks read members, which are gone if the screen was
  // destroyed during the wait. An unset inFlight_ also differs from fingerprint, so a run given up
  // by refresh() ends here too.
  if (!alive.alive() || !context_.shown() || inFlight_ != fingerprint) co_return;
  install(fingerprint, std::move(report), std::move(input));
}

// Report and input change in one update, since entryRow() and breachSection() look things up in
// shownInput_ and a mixed pair would give wrong names or counts.
void SecurityHealthScreen::install(uint64_t fingerprint, SecurityHealthReport report,
                                   HealthInput input) {
  state_.update([&] {
    inFlight_.reset();
    shownFingerprint_ = fingerprint;
    report_ = std::move(report);
    shownInput_ = std::move(input);
  });
}

HealthRow SecurityHealthScreen::entryRow(const core::VaultEntry& entry, const std::string& detail,
                                         bool withVaultName) const {
  HealthRow row{.title = entry.title};
  std::string vaultName;
  for (const core::CrossVaultEntryRow& source : shownInput_.rows) {
    if (source.entry.id != entry.id) continue;
    vaultName = source.vaultName;
    // The active vault is asked for at this call, not stored with the report, so the same entry
    // can gain or lose its entryId between two calls of view().
    if (vaultService_.isUnlocked() && source.vaultId == vaultService_.currentVaultId()) {
      row.entryId = entry.id;
    }
    break;
  }
  row.secondLine = joinedLine(detail, withVaultName ? vaultName : "");
  return row;
}

HealthSection SecurityHealthScreen::breachSection(const SecurityHealthReport& report) const {
  HealthSection section{.icon = "dialog-warning-symbolic", .title = "Bekannte Datenlecks"};
  if (!report.breachDataAvailable) {
    section.subtitle = "Prüfung noch nicht ausgeführt — tippe um zu starten";
    section.route = kBreachCheckRoute;
    return section;
  }
  section.count = static_cast<int64_t>(report.breachedEntries.size());
  if (section.count > 0) {
    section.subtitle = "Passwörter in HaveIBeenPwned-Datenbank";
  } else if (shownInput_.everyPasswordChecked()) {
    section.subtitle = "Keine bekannten Datenlecks gefunden";
    section.countStyle = HealthCountStyle::checkMark;
  } else {
    // Counts entries that have a password but no result: of five entries, one without a password
    // and three with a result, one is left, shown as "(1 nicht geprüft)".
    int64_t unchecked = 0;
    for (const core::CrossVaultEntryRow& row : shownInput_.rows) {
      if (row.entry.password && !row.entry.password->empty() &&
          !shownInput_.breachCounts->contains(row.entry.id)) {
        ++unchecked;
      }
    }
    section.subtitle = "Keine Datenlecks unter den geprüften Passwörtern (" +
                       std::to_string(unchecked) + " nicht geprüft)";
    section.countStyle = HealthCountStyle::muted;
    section.accent = HealthTone::muted;
  }
  for (const core::VaultEntry& entry : report.breachedEntries) {
    section.rows.push_back(entryRow(entry, "Gefunden in Datenleck", false));
  }
  section.rows.push_back(HealthRow{.kind = HealthRow::Kind::action,
                                   .title = "Prüfung erneut ausführen",
                                   .route = kBreachCheckRoute});
  return section;
}

HealthScreenView SecurityHealthScreen::view(int64_t nowMs) const {
  HealthScreenView view;
  if (!report_) return view;
  const SecurityHealthReport& report = *report_;
  if (report.totalPasswordEntries == 0) {
    view.kind = HealthScreenView::Kind::empty;
    return view;
  }
  view.kind = HealthScreenView::Kind::report;
  view.summary =
      healthSummaryOf(report.score, report.totalPasswordEntries, vaultService_.countLockedVaults());
  std::set<std::string> vaultIds;
  for (const core::CrossVaultEntryRow& row : shownInput_.rows) vaultIds.insert(row.vaultId);
  // With rows from a single vault the name would be the same everywhere, so it is left out.
  const bool names = vaultIds.size() > 1;

  HealthSection weak{.icon = "security-low-symbolic",
                     .title = "Schwache Passwörter",
                     .subtitle = "Leicht zu erraten oder zu kurz"};
  for (const core::VaultEntry& entry : report.weakEntries) {
    const std::string label =
        core::strengthLabel(entry.password ? core::passwordStrength(*entry.password) : 0);
    weak.rows.push_back(entryRow(entry, label, names));
  }
  weak.count = static_cast<int64_t>(report.weakEntries.size());

  HealthSection reused{.icon = "edit-copy-symbolic",
                       .title = "Wiederverwendete Passwörter",
                       .subtitle = "Gleiches Passwort bei mehreren Einträgen"};
  for (size_t k = 0; k < report.reusedGroups.size(); ++k) {
    const std::vector<core::VaultEntry>& members = report.reusedGroups[k].entries;
    reused.rows.push_back(HealthRow{.kind = HealthRow::Kind::groupHeader,
                                    .title = "Gruppe " + std::to_string(k + 1) + ": " +
                                             std::to_string(members.size()) +
                                             " Einträge teilen ein Passwort"});
    for (const core::VaultEntry& entry : members) reused.rows.push_back(entryRow(entry, "", names));
    // Counts entries, not groups: groups of two and three give 5, and their header lines do not
    // count.
    reused.count += static_cast<int64_t>(members.size());
  }

  HealthSection old{.icon = "document-open-recent-symbolic",
                    .title = "Veraltete Passwörter",
                    .subtitle = "Länger als 90 Tage nicht geändert"};
  for (const core::VaultEntry& entry : report.oldEntries) {
    old.rows.push_back(
        entryRow(entry, "vor " + std::to_string(passwordAgeDays(entry, nowMs)) + " Tagen", names));
  }
  old.count = static_cast<int64_t>(report.oldEntries.size());

  HealthSection twoFactor{.icon = "dialog-password-symbolic",
                          .title = "Ohne Zwei-Faktor",
                          .subtitle = "Einträge ohne hinterlegten OTP-Code",
                          .accent = HealthTone::muted};
  for (const core::VaultEntry& entry : report.missingTwoFactorEntries) {
    twoFactor.rows.push_back(entryRow(entry, "", names));
  }
  twoFactor.count = static_cast<int64_t>(report.missingTwoFactorEntries.size());

  // Has to run before the sections are moved from below. The breach section is absent because
  // breachSection() chooses its own style.
  for (HealthSection* section : {&weak, &reused, &old, &twoFactor}) {
    section->countStyle = countStyleOf(section->count);
  }
  view.sections = {std::move(weak), std::move(reused), std::move(old), breachSection(report),
                   std::move(twoFactor)};
  return view;
}

void SecurityHealthScreen::open(const HealthRow& row) {
  // A route takes precedence over an entry. The entry is looked up again because it may have been
  // deleted since the row was built; then, as with a group header, nothing opens.
  if (row.route) {
    platform::spawn(shell::pushNamedRoute(context_, *row.route));
  } else if (row.entryId && vaultService_.findEntryById(*row.entryId)) {
    platform::spawn(shell::pushNamedRoute(context_, "/entry/detail", *row.entryId));
  }
}

void SecurityHealthScreen::openBreachCheck() {
  platform::spawn(shell::pushNamedRoute(context_, kBreachCheckRoute));
}

}  // namespace brimlode::data_tools
