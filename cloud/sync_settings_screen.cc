#include "cloud/sync_settings_screen.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "core/records/exceptions.h"
#include "platform/async/spawn.h"
#include "platform/async/time_limit.h"
#include "platform/network_error.h"
#include "shell/shared_ui_helpers.h"
#include "shell/snack_bar_host.h"

namespace brimlode::cloud {

namespace {

constexpr char kRotationOwnerText[] =
    "Änderungen können erst gespeichert werden, wenn der Vault-Schlüssel rotiert wurde. Öffne "
    "Vault-Sharing — die Rotation wird dort automatisch durchgeführt.";
constexpr char kRotationMemberText[] =
    "Änderungen können erst gespeichert werden, wenn der Tresor-Besitzer den Schlüssel rotiert "
    "hat.";

bool isShared(const std::optional<core::VaultMeta>& meta) {
  return meta && meta->isShared && meta->sharedVaultId.has_value();
}

std::chrono::milliseconds retryDelay(int attempts) {
  return std::chrono::seconds(1 << std::clamp(attempts - 1, 0, 4));
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string hostName(const std::string& host) {
  if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
  return host.substr(0, host.find(':'));
}

bool carriesData(const core::SyncResult& result) {
  return (result.action == core::SyncAction::pulledRemote ||
          result.action == core::SyncAction::conflictResolved) &&
         result.data.has_value();
}

}  // namespace

std::optional<DriveCardTexts> driveCardTexts(core::SyncProvider provider) {
  switch (provider) {
    case core::SyncProvider::onedrive:
      return DriveCardTexts{
          "OneDrive", "Dein verschlüsselter Tresor wird im App-Ordner gespeichert.",
          "Mit OneDrive verbinden",
          "Melde dich bei Microsoft an, um deinen verschlüsselten Tresor automatisch zu "
          "synchronisieren.",
          "Bei Microsoft anmelden"};
    case core::SyncProvider::gdrive:
      return DriveCardTexts{
          "Google Drive", "Dein verschlüsselter Tresor wird im versteckten App-Ordner gespeichert.",
          "Mit Google Drive verbinden",
          "Melde dich bei Google an, um deinen verschlüsselten Tresor automatisch zu "
          "synchronisieren.",
          "Bei Google anmelden"};
    case core::SyncProvider::dropbox:
      return DriveCardTexts{
          "Dropbox", "Dein verschlüsselter Tresor wird in /Apps/Brimlode/ gespeichert.",
          "Mit Dropbox verbinden",
          "Melde dich bei Dropbox an, um deinen verschlüsselten Tresor automatisch zu "
          "synchronisieren.",
          "Bei Dropbox anmelden"};
    default:
      return std::nullopt;
  }
}

std::string syncStatusLine(const std::optional<std::string>& lastError,
                           const std::optional<int64_t>& lastSyncMs) {
  if (lastError) return "Fehler: " + *lastError;
  if (!lastSyncMs) return "Noch nicht synchronisiert";
  std::time_t seconds = static_cast<std::time_t>(*lastSyncMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return "Letzte Synchronisation: " + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min);
}

std::vector<SyncProviderTile> syncProviderTiles(const std::string& cloudApiHost,
                                                core::SyncProvider active) {
  std::vector<SyncProviderTile> tiles{
      {core::SyncProvider::local, "Nur lokal",
       "Keine Synchronisation, alle Daten bleiben auf diesem Gerät."},
      {core::SyncProvider::pellix, "Pellix Cloud",
       "Synchronisation über " + hostName(cloudApiHost) + " (Cloud-Sync)."},
      {core::SyncProvider::dropbox, "Dropbox", "Verschlüsselter Tresor in deinem Dropbox-Konto."},
      {core::SyncProvider::gdrive, "Google Drive",
       "Verschlüsselter Tresor in deinem Google Drive."},
      {core::SyncProvider::onedrive, "OneDrive", "Verschlüsselter Tresor in deinem OneDrive."},
  };
  for (SyncProviderTile& tile : tiles) tile.selected = tile.provider == active;
  return tiles;
}

SyncErrorBannerView syncErrorBanner(std::string message, SyncErrorKind kind, int attempts) {
  SyncErrorBannerView view{.message = std::move(message)};
  switch (kind) {
    case SyncErrorKind::network:
      view.title = "Offline";
      view.hint = "Sobald wieder Internet verfügbar ist, kannst du es erneut versuchen.";
      break;
    case SyncErrorKind::timeout:
      view.title = "Zeitüberschreitung";
      view.hint = "Der Server hat länger als 60s nicht geantwortet.";
      break;
    case SyncErrorKind::applyFailed:
      view.title = "Lokal nicht übernommen";
      view.hint =
          "Die Server-Daten konnten lokal nicht entschlüsselt werden — bitte den Tresor erneut "
          "entsperren.";
      view.offersRetryNow = false;
      break;
    case SyncErrorKind::unknown:
      view.title = "Synchronisation fehlgeschlagen";
      view.hint = "Bitte später erneut versuchen.";
      break;
  }
  // Only the kinds that retry by themselves announce it.
  const bool retries = kind == SyncErrorKind::network || kind == SyncErrorKind::timeout;
  if (attempts >= 1 && retries) {
    view.retryLine = "Automatischer Retry in ca. " +
                     std::to_string(retryDelay(attempts).count() / 1000) + " s (Versuch " +
                     std::to_string(attempts + 1) + ").";
  }
  return view;
}

SyncSettingsScreen::SyncSettingsScreen(shell::ScreenContext context, SyncService& sync,
                                       core::VaultService& vault, platform::Timers& timers,
                                       std::chrono::milliseconds syncTimeLimit)
    : context_(std::move(context)),
      sync_(sync),
      vault_(vault),
      timers_(timers),
      syncTimeLimit_(syncTimeLimit) {
  syncWatch_ = sync_.addListener([this] { state_.update([] {}); });
  vaultWatch_ = vault_.addListener([this] { state_.update([] {}); });
}

bool SyncSettingsScreen::runInProgress() const {
  return sync_.isSyncing() || (run_ && !run_->done);
}

std::vector<SyncProviderTile> SyncSettingsScreen::tiles() const {
  return syncProviderTiles(sync_.cloudApiClient().endpoint().host, sync_.activeProvider());
}

std::optional<SyncErrorBannerView> SyncSettingsScreen::banner() const {
  if (!bannerMessage_) return std::nullopt;
  return syncErrorBanner(*bannerMessage_, bannerKind_, attemptCount_);
}

std::string SyncSettingsScreen::statusLine() const {
  return syncStatusLine(sync_.errorMessage(), sync_.lastSync());
}

bool SyncSettingsScreen::offersSyncButton() const {
  return sync_.activeProvider() != core::SyncProvider::local && sync_.isConnected();
}

std::string SyncSettingsScreen::accountLine() const {
  const std::optional<std::string>& email = sync_.cloudApiClient().email();
  return email && !email->empty() ? *email : "Verbunden";
}

SyncProviderSection SyncSettingsScreen::providerSection() const {
  using Kind = SyncProviderSection::Kind;
  const core::SyncProvider provider = sync_.activeProvider();
  if (provider == core::SyncProvider::local) return {};
  const bool connected = sync_.isConnected();
  if (provider == core::SyncProvider::pellix) {
    if (!connected) return {.kind = Kind::cloudLogin};
    return {.kind = Kind::cloudAccount, .accountLine = accountLine()};
  }
  if (connected) return {.kind = Kind::driveConnected, .drive = driveCardTexts(provider)};
  return {.kind = Kind::driveConnect,
          .drive = driveCardTexts(provider),
          .error = sync_.errorMessage(),
          .waitingForSignIn = sync_.hasPendingAuthorization()};
}

SyncStatusView SyncSettingsScreen::status() const {
  SyncStatusView view{
      .line = statusLine(), .offersSync = offersSyncButton(), .syncing = runInProgress()};
  if (sync_.errorMessage()) {
    view.icon = SyncStatusView::Icon::error;
  } else if (sync_.lastSync()) {
    view.icon = SyncStatusView::Icon::synced;
  }
  return view;
}

SyncSettingsSnapshot SyncSettingsScreen::snapshot() const {
  SyncSettingsSnapshot snapshot{
      .tiles = tiles(), .section = providerSection(), .status = status(), .banner = banner()};
  if (showsMigration()) snapshot.migration = migrationProgress();
  return snapshot;
}

platform::Task<void> SyncSettingsScreen::runInto(std::shared_ptr<RunOutcome> outcome,
                                                 platform::Task<core::SyncResult> run) {
  try {
    outcome->result = co_await run;
  } catch (...) {
    outcome->failure = std::current_exception();
  }
  outcome->done = true;
}

platform::Task<core::SyncResult> SyncSettingsScreen::startRun(
    const std::optional<core::VaultMeta>& meta, bool shared, std::string fileText) {
  if (shared) {
    return sync_.syncSharedVault(std::move(fileText), vault_.activeVaultFile()->sync,
                                 *meta->sharedVaultId);
  }
  return vault_.syncNow();
}

platform::Task<void> SyncSettingsScreen::syncNow() {
  // A run still out (also one past its time limit) would refuse this one as "no change".
  if (runInProgress()) co_return;
  // 1. The very first vault has no registry record yet; unlocked, it syncs as "default".
  if (!vault_.isUnlocked()) {
    shell::showInfoSnack(context_, "Tresor ist gesperrt.");
    co_return;
  }
  // 2.
  const std::optional<core::VaultMeta> meta = vault_.currentVault();
  const bool shared = isShared(meta);
  std::string fileText;
  std::string comparedChecksum;
  if (shared) {
    try {
      fileText = vault_.exportVaultFileJson();
      comparedChecksum = vault_.activeVaultFile()->sync.checksum;
    } catch (const core::VaultServiceException&) {
      co_return;
    }
  }
  // 3.
  platform::WeakLivenessToken alive = context_.liveness();
  auto outcome = std::make_shared<RunOutcome>();
  run_ = outcome;
  state_.update([] {});
  co_await platform::withTimeLimit(runInto(outcome, startRun(meta, shared, std::move(fileText))),
                                   timers_, syncTimeLimit_);
  if (!alive.alive()) co_return;
  state_.update([] {});
  if (!outcome->done) {
    showSyncError("Synchronisation hat zu lange gedauert (60s). Bitte erneut versuchen.",
                  SyncErrorKind::timeout);
    co_return;
  }
  if (outcome->failure) {
    reportFailure(outcome->failure, meta);
    co_return;
  }
  core::SyncResult result = std::move(*outcome->result);
  // 4.
  if (result.action == core::SyncAction::accessRevoked && meta) {
    co_await vault_.removeRevokedVault(meta->id);
  }
  // 5.
  if (!alive.alive()) co_return;
  // 6.
  if (shared && carriesData(result)) {
    bool failed = false;
    try {
      co_await vault_.applyPulledVault(meta->id, comparedChecksum, *result.data);
    } catch (...) {
      failed = true;
    }
    if (!alive.alive()) co_return;
    if (failed) {
      showSyncError(kApplyFailedMessage, SyncErrorKind::applyFailed);
      co_return;
    }
  }
  // 7.
  dismissBanner();
  const bool isError =
      result.action == core::SyncAction::error || result.action == core::SyncAction::accessRevoked;
  shell::showSnack(context_, result.message,
                   isError ? core::SnackType::error : core::SnackType::success);
}

void SyncSettingsScreen::reportFailure(std::exception_ptr failure,
                                       const std::optional<core::VaultMeta>& meta) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::NetworkError&) {
    showSyncError("Keine Internetverbindung. Bitte Netzwerk prüfen.", SyncErrorKind::network);
  } catch (const core::PellixCloudKeyRotationOverdueException&) {
    const bool owner = meta && meta->role == "owner";
    showSyncError(owner ? kRotationOwnerText : kRotationMemberText, SyncErrorKind::unknown);
  } catch (...) {
    showSyncError("Synchronisation fehlgeschlagen. Bitte später erneut versuchen.",
                  SyncErrorKind::unknown);
  }
}

void SyncSettingsScreen::showSyncError(std::string message, SyncErrorKind kind) {
  // 1.
  state_.update([&] {
    bannerMessage_ = message;
    bannerKind_ = kind;
    if (kind != SyncErrorKind::applyFailed) {
      attemptCount_ = std::min(attemptCount_ + 1, kMaxAttempts);
    }
  });
  // 2.
  retryTimer_.cancel();
  // 3.
  if (kind == SyncErrorKind::timeout || kind == SyncErrorKind::network) {
    startRetryTimer(retryDelay(attemptCount_));
  }
  // 4.
  std::optional<shell::SnackAction> action;
  if (kind != SyncErrorKind::applyFailed) {
    platform::WeakLivenessToken alive = context_.liveness();
    action = shell::SnackAction{"Erneut", [this, alive] {
                                  if (alive.alive()) retryNow();
                                }};
  }
  shell::showErrorSnack(context_, std::move(message), std::move(action));
}

void SyncSettingsScreen::startRetryTimer(std::chrono::milliseconds delay) {
  // The handle is the page's: the callback never runs once the page is gone.
  retryTimer_ = timers_.startOneShot(delay, [this, delay] { onRetryTimer(delay); });
}

void SyncSettingsScreen::onRetryTimer(std::chrono::milliseconds delay) {
  if (!context_.shown()) return;
  // A run still out would refuse the retry: the timer waits its delay again.
  if (runInProgress()) {
    startRetryTimer(delay);
    return;
  }
  retryTimer_ = {};
  platform::spawn(syncNow());
}

void SyncSettingsScreen::retryNow() {
  if (runInProgress()) return;
  retryTimer_.cancel();
  platform::spawn(syncNow());
}

void SyncSettingsScreen::dismissBanner() {
  retryTimer_.cancel();
  if (bannerMessage_ || attemptCount_ != 0) {
    state_.update([&] {
      bannerMessage_.reset();
      bannerKind_ = SyncErrorKind::unknown;
      attemptCount_ = 0;
    });
  }
}

void SyncSettingsScreen::afterCloudLogin() {
  if (!context_.shown()) return;
  // As in syncNow: the very first vault has no registry record yet and syncs as "default".
  if (vault_.isUnlocked()) platform::spawn(sync_.onVaultUnlocked(vault_));
}

platform::Task<void> SyncSettingsScreen::signOutFromCloud() {
  shell::ScreenContext context = context_;
  co_await sync_.disconnect();
  shell::showSnack(context, "Abgemeldet.", core::SnackType::success);
}

platform::Task<void> SyncSettingsScreen::disconnectDrive() {
  shell::ScreenContext context = context_;
  std::optional<DriveCardTexts> texts = driveCardTexts(sync_.activeProvider());
  co_await sync_.disconnect();
  if (texts) shell::showSnack(context, texts->name + " getrennt.", core::SnackType::success);
}

platform::Task<void> SyncSettingsScreen::chooseProvider(core::SyncProvider provider) {
  if (provider == sync_.activeProvider()) co_return;
  co_await sync_.switchProvider(provider);
}

platform::Task<void> SyncSettingsScreen::connectDrive() {
  switch (sync_.activeProvider()) {
    case core::SyncProvider::dropbox:
      co_await sync_.startDropboxAuthorization();
      break;
    case core::SyncProvider::gdrive:
      co_await sync_.startGoogleDriveAuthorization();
      break;
    case core::SyncProvider::onedrive:
      co_await sync_.startOneDriveAuthorization();
      break;
    default:
      break;
  }
}

}  // namespace brimlode::cloud
