#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/sync_service.h"
#include "core/records/enumerations.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::cloud {

enum class SyncErrorKind { network, timeout, applyFailed, unknown };

// One provider tile of "SYNC-ANBIETER".
struct SyncProviderTile {
  core::SyncProvider provider = core::SyncProvider::local;
  std::string title{};
  std::string subtitle{};
  bool selected = false;

  bool operator==(const SyncProviderTile&) const = default;
};

// The error banner as the page shows it.
struct SyncErrorBannerView {
  std::string title{};
  std::string message{};
  std::string hint{};
  std::optional<std::string> retryLine{};
  bool offersRetryNow = true;

  bool operator==(const SyncErrorBannerView&) const = default;
};

// The texts of a drive's cards.
struct DriveCardTexts {
  std::string name;
  std::string storageText;
  std::string connectTitle;
  std::string connectText;
  std::string buttonLabel;

  bool operator==(const DriveCardTexts&) const = default;
};
std::optional<DriveCardTexts> driveCardTexts(core::SyncProvider provider);

// The section of the active provider: nothing for local, the account card or the login card of
// the own cloud, a drive's connected or connect card.
struct SyncProviderSection {
  enum class Kind { none, cloudAccount, cloudLogin, driveConnected, driveConnect };
  Kind kind = Kind::none;
  // The account card's line under "Verbunden".
  std::string accountLine{};
  // The drive cards' texts.
  std::optional<DriveCardTexts> drive{};
  // The connect card's error box (the service's lastError).
  std::optional<std::string> error{};
  // A sign-in is pending: the button waits, disabled, with the browser hint below it.
  bool waitingForSignIn = false;

  bool operator==(const SyncProviderSection&) const = default;
};

// The status card.
struct SyncStatusView {
  enum class Icon { error, synced, neverSynced };
  Icon icon = Icon::neverSynced;
  std::string line{};
  bool offersSync = false;
  bool syncing = false;

  bool operator==(const SyncStatusView&) const = default;
};

// Everything the page shows, top to bottom.
struct SyncSettingsSnapshot {
  std::vector<SyncProviderTile> tiles{};
  SyncProviderSection section{};
  SyncStatusView status{};
  // While a migration to the per-entry format runs: its fraction, 0 while none is known.
  std::optional<double> migration{};
  std::optional<SyncErrorBannerView> banner{};
};

inline constexpr char kAuthorizationHint[] =
    "Melde dich im Browser an und erlaube den Zugriff. Du wirst automatisch zurückgeleitet.";
inline constexpr char kApplyFailedMessage[] =
    "Synchronisation abgeschlossen, aber lokale Aktualisierung fehlgeschlagen.";

// The five tiles of "SYNC-ANBIETER", the active provider's selected; `cloudApiHost` may carry a
// port, which the subtitle leaves out.
std::vector<SyncProviderTile> syncProviderTiles(const std::string& cloudApiHost,
                                                core::SyncProvider active);
// The banner of a failure of `kind` after `attempts` failures in a row.
SyncErrorBannerView syncErrorBanner(std::string message, SyncErrorKind kind, int attempts);

// "Letzte Synchronisation: 09:05" (local time), "Fehler: ..." or "Noch nicht synchronisiert".
std::string syncStatusLine(const std::optional<std::string>& lastError,
                           const std::optional<int64_t>& lastSyncMs);

// The controller of "/sync": the provider tiles, the provider's section, the status with the
// manual sync, the migration notice and the error banner with its automatic retry. The banner
// state and the one retry timer are the page's own; everything else is read from the services.
class SyncSettingsScreen {
 public:
  static constexpr std::chrono::milliseconds kSyncTimeLimit{60000};
  static constexpr int kMaxAttempts = 5;

  SyncSettingsScreen(shell::ScreenContext context, SyncService& sync, core::VaultService& vault,
                     platform::Timers& timers,
                     std::chrono::milliseconds syncTimeLimit = kSyncTimeLimit);
  SyncSettingsScreen(const SyncSettingsScreen&) = delete;
  SyncSettingsScreen& operator=(const SyncSettingsScreen&) = delete;

  shell::ScreenState& state() { return state_; }
  SyncService& sync() const { return sync_; }
  core::VaultService& vault() const { return vault_; }

  const std::optional<std::string>& bannerMessage() const { return bannerMessage_; }
  SyncErrorKind bannerKind() const { return bannerKind_; }
  int attemptCount() const { return attemptCount_; }
  bool retryPending() const { return retryTimer_.isSet(); }
  // A manual run of this page is still under way (also after its time limit passed), or the
  // service runs one.
  bool runInProgress() const;

  std::vector<SyncProviderTile> tiles() const;
  std::optional<SyncErrorBannerView> banner() const;
  std::string statusLine() const;
  bool offersSyncButton() const;
  bool showsMigration() const { return vault_.v2MigrationRunning(); }
  // Between 0 and 1; 0 runs the bar indeterminate.
  double migrationProgress() const { return vault_.v2MigrationProgress(); }
  // The e-mail of the own-cloud account, "Verbunden" when none is known.
  std::string accountLine() const;
  SyncProviderSection providerSection() const;
  SyncStatusView status() const;
  SyncSettingsSnapshot snapshot() const;

  // The page closes: the retry timer goes with it.
  void dispose() { retryTimer_.cancel(); }

  // "Jetzt synchronisieren": nothing while a run is in progress.
  platform::Task<void> syncNow();
  void showSyncError(std::string message, SyncErrorKind kind);
  void dismissBanner();
  // "Jetzt erneut" and the bar's "Erneut".
  void retryNow();
  void afterCloudLogin();
  // "Abmelden" and a drive's "Trennen".
  platform::Task<void> signOutFromCloud();
  platform::Task<void> disconnectDrive();
  // A tile.
  platform::Task<void> chooseProvider(core::SyncProvider provider);
  // A drive's sign-in button.
  platform::Task<void> connectDrive();

 private:
  struct RunOutcome {
    bool done = false;
    std::optional<core::SyncResult> result;
    std::exception_ptr failure;
  };
  static platform::Task<void> runInto(std::shared_ptr<RunOutcome> outcome,
                                      platform::Task<core::SyncResult> run);
  platform::Task<core::SyncResult> startRun(const std::optional<core::VaultMeta>& meta, bool shared,
                                            std::string fileText);
  void reportFailure(std::exception_ptr failure, const std::optional<core::VaultMeta>& meta);
  void startRetryTimer(std::chrono::milliseconds delay);
  void onRetryTimer(std::chrono::milliseconds delay);

  shell::ScreenContext context_;
  SyncService& sync_;
  core::VaultService& vault_;
  platform::Timers& timers_;
  std::chrono::milliseconds syncTimeLimit_;
  shell::ScreenState state_;
  platform::Subscription syncWatch_;
  platform::Subscription vaultWatch_;

  std::optional<std::string> bannerMessage_;
  SyncErrorKind bannerKind_ = SyncErrorKind::unknown;
  int attemptCount_ = 0;
  std::shared_ptr<RunOutcome> run_;
  // Declared last: cancelled first when the page goes.
  platform::TimerHandle retryTimer_;
};

}  // namespace brimlode::cloud
