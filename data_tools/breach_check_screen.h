#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service/vault_service.h"
#include "data_tools/pwned_range.h"
#include "data_tools/security_health_report.h"
#include "data_tools/wakeable_pause.h"
#include "platform/async/liveness_token.h"
#include "platform/async/timers.h"
#include "platform/http/http_client.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::data_tools {

// Where the breach check asks: the range service's host and whom its client trusts (the system's
// roots unless given).
struct BreachCheckSettings {
  std::string host = kDefaultPwnedRangeHost;
  platform::HttpClientTrust trust{};
};

// The colours of the results: found, not found, not checked.
enum class BreachTone { found, safe, failed };

struct BreachResultTile {
  std::string entryId{};
  std::string title{};
  std::optional<std::string> username{};
  std::string status{};
  BreachTone tone = BreachTone::safe;
  int strength = 0;
  // "Passwort ändern", which opens the entry's editor.
  bool offersPasswordChange = false;
};

// What the screen shows, derived from the controller's state.
struct BreachCheckView {
  enum class Main { idle, allSafe, results };
  bool running = false;
  // Red while any result was found, else green.
  bool headerAlarm = false;
  std::string progressText{};  // "Prüfe 2 / 4..." while running
  double progress = 0;
  std::optional<std::string> error{};
  Main main = Main::idle;
  std::optional<std::string> compromisedLine{};
  std::vector<BreachResultTile> tiles{};
  std::optional<std::string> safeLine{};
  std::optional<std::string> failedLine{};
};

inline constexpr char kBreachIdleText[] =
    "Starte die Prüfung, um zu sehen, ob deine Passwörter in bekannten Datenlecks auftauchen.";

// The error text of a failure that ends a run outside its requests.
std::string breachRunErrorText(std::exception_ptr error);

// The result order of a finished run: found (most often first), then not found, then failed.
void sortBreachResults(std::vector<BreachCheckResult>& results);

// The controller of "/breach-check": checks the passwords of the active vault one after another
// against the range service, with a pause after each request, and stores the counts on the vault
// service when a run has finished. Each run has its own client, pause and cancel flag; a cancel,
// the screen's end and a lock of the active vault end the running one at once.
class BreachCheckScreen {
 public:
  // The pause after each request.
  static constexpr std::chrono::milliseconds kPause{1600};

  BreachCheckScreen(shell::ScreenContext context, core::VaultService& vaultService,
                    platform::Timers& timers, BreachCheckSettings settings = {});
  // The screen's disposal: a running check is cancelled.
  ~BreachCheckScreen();
  BreachCheckScreen(const BreachCheckScreen&) = delete;
  BreachCheckScreen& operator=(const BreachCheckScreen&) = delete;

  shell::ScreenState& state() { return state_; }
  bool running() const { return running_; }
  const std::optional<std::vector<BreachCheckResult>>& results() const { return results_; }
  BreachCheckView view() const;

  // "Prüfung starten" and "Erneut": a new full run; nothing while one runs.
  void start();
  platform::Task<void> runBreachCheck();
  // "Abbrechen": the results so far stay, nothing is stored.
  void cancel();
  // "Passwort ändern" on a found result.
  void changePassword(const BreachResultTile& tile);

 private:
  struct Run;

  void stopRun(bool dropResults);
  void storeCounts(const std::vector<BreachCheckResult>& results);

  shell::ScreenContext context_;
  core::VaultService& vaultService_;
  platform::Timers& timers_;
  BreachCheckSettings settings_;
  shell::ScreenState state_;
  bool running_ = false;
  std::optional<std::vector<BreachCheckResult>> results_;
  int64_t done_ = 0;
  int64_t total_ = 0;
  std::optional<std::string> error_;
  std::shared_ptr<Run> run_;
  platform::Subscription vaultWatch_;
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::data_tools
