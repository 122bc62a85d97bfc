#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/service/vault_service.h"
#include "data_tools/health_input.h"
#include "data_tools/security_health_report.h"
#include "platform/async/liveness_token.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::data_tools {

// The colours that carry meaning on the screen; the view takes them from the theme.
enum class HealthTone { success, warning, danger, muted };

// One line of a section: an entry, a group's header line, or an action that opens a route.
struct HealthRow {
  enum class Kind { entry, groupHeader, action };
  Kind kind = Kind::entry;
  std::string title{};
  // The detail text and the vault name, joined by " · " (empty when neither is shown).
  std::string secondLine{};
  // The entry opened on a tap: set only for entries of the active vault.
  std::optional<std::string> entryId{};
  // The route an action opens.
  std::optional<std::string> route{};
};

// How a section shows its count.
enum class HealthCountStyle { checkMark, badge, muted };

struct HealthSection {
  std::string icon{};  // a symbolic icon name
  std::string title{};
  std::string subtitle{};
  int64_t count = 0;
  HealthCountStyle countStyle = HealthCountStyle::badge;
  HealthTone accent = HealthTone::danger;
  std::vector<HealthRow> rows{};
  // A card without count or rows that opens a route when tapped.
  std::optional<std::string> route{};
};

struct HealthSummary {
  int64_t score = 0;
  HealthTone level = HealthTone::success;
  std::string levelText{};
  std::string entriesLine{};
  std::optional<std::string> lockedLine{};
};

// The summary card: the level by the score (80 and up, 50 and up, below), the number of password
// entries and the vaults left out because they are locked.
HealthSummary healthSummaryOf(int64_t score, int64_t passwordEntries, int64_t lockedVaults);

// What the screen shows: a progress indicator until the first report, the empty state, or the
// summary and the sections in their order (weak, reused, old, breaches, missing two-factor).
struct HealthScreenView {
  enum class Kind { computing, empty, report };
  Kind kind = Kind::computing;
  HealthSummary summary{};
  std::vector<HealthSection> sections{};
};

inline constexpr char kHealthEmptyText[] =
    "Keine Einträge mit Passwörtern vorhanden.\nLege Einträge an, um deinen Sicherheitsstatus zu "
    "sehen.";

// The controller of "/security-health": the report over every unlocked vault, computed again off
// the main loop whenever its input changes. The older report stays shown meanwhile; a result whose
// input is no longer the newest is dropped. With no vault unlocked the report is dropped at once.
class SecurityHealthScreen {
 public:
  // How a report is computed off the main loop.
  using Computation = std::function<platform::Task<SecurityHealthReport>(
      std::vector<core::VaultEntry>, std::optional<HealthBreachCounts>)>;

  SecurityHealthScreen(shell::ScreenContext context, core::VaultService& vaultService,
                       Computation computation = &computeHealthReportInBackground);
  SecurityHealthScreen(const SecurityHealthScreen&) = delete;
  SecurityHealthScreen& operator=(const SecurityHealthScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  // The screen at `nowMs` (the ages of the old entries are counted then).
  HealthScreenView view(int64_t nowMs) const;
  const std::optional<SecurityHealthReport>& report() const { return report_; }
  bool computing() const { return inFlight_.has_value(); }

  // A row or card was tapped: its entry's detail, or its route.
  void open(const HealthRow& row);
  void openBreachCheck();

 private:
  // Reads the input and starts a computation when it differs from what is shown or in flight.
  void refresh();
  platform::Task<void> compute(uint64_t fingerprint, HealthInput input);
  void install(uint64_t fingerprint, SecurityHealthReport report, HealthInput input);
  HealthSection breachSection(const SecurityHealthReport& report) const;
  HealthRow entryRow(const core::VaultEntry& entry, const std::string& detail,
                     bool withVaultName) const;

  shell::ScreenContext context_;
  core::VaultService& vaultService_;
  Computation computation_;
  shell::ScreenState state_;
  std::optional<uint64_t> shownFingerprint_;
  std::optional<uint64_t> inFlight_;
  std::optional<SecurityHealthReport> report_;
  // The input of the report shown: vault names, the active vault, which passwords were checked.
  HealthInput shownInput_;
  platform::Subscription vaultWatch_;
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::data_tools
