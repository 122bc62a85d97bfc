#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/vault_meta.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/package_info.h"
#include "platform/subscription.h"
#include "shell/app_services.h"
#include "shell/biometric_settings_actions.h"
#include "shell/route.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "shell/selective_watch.h"
#include "shell/settings_rows.h"

namespace brimlode::shell {

inline constexpr char kStartMinimizedToTrayKey[] = "desktop_start_minimized_to_tray";
inline constexpr char kSecurityStatusChecking[] = "Sicherheits-Status wird geprüft...";
inline constexpr char kSecurityStatusUnreadable[] =
    "Status einiger Sicherheitsfunktionen konnte nicht gelesen werden. Die unten angezeigten "
    "Werte sind möglicherweise nicht aktuell.";
inline constexpr char kAboutText[] =
    "Ein sicherer Passwort-Manager von Pellix.\nVerschlüsselung: AES-256-GCM + Argon2id\nAlle "
    "Daten verbleiben auf deinem Gerät.";

inline constexpr int64_t kAutoLockChoices[] = {1, 2, 5, 10, 15, 30, 60};
inline constexpr int64_t kClipboardClearChoices[] = {10, 15, 20, 30, 45, 60, 90, 120};

// The page's own state.
struct SettingsScreenState {
  std::string appVersion = "—";
  bool biometricEnabled = false;
  bool biometricAvailable = false;
  bool crashReportsEnabled = true;
  bool statusReadFailed = false;
  bool checkingSecurityStatus = true;
};

struct DesktopSectionState {
  bool startMinimized = false;
  bool loaded = false;
};

// What the page follows of the vault service; a change of any of it renders the page again.
struct SettingsVaultValues {
  std::optional<core::VaultMeta> current;
  std::string name;
  size_t categoryCount = 0;
  size_t entryCount = 0;
  // Of the current settings record, what the page shows (the record also holds the generator's
  // history, whose passwords the page keeps no copy of).
  std::optional<std::pair<int64_t, int64_t>> settings;
  std::vector<core::VaultMeta> vaults;
  bool recoveryEnabled = false;

  bool operator==(const SettingsVaultValues&) const = default;
};

struct SettingsPickerOption {
  std::string label{};
  std::string subtitle{};  // empty: none
  bool current = false;
  const char* iconName = nullptr;  // none: no leading icon
  bool dangerIcon = false;         // the icon in the error colour
};

// The choices of one picker sheet. `choose` runs the choice of an option; the sheet closes once
// it has ended.
struct SettingsPicker {
  std::string title{};
  std::vector<SettingsPickerOption> options{};
  std::function<platform::Task<void>(size_t index)> choose{};
  // The sheet closes before the choice runs (a choice that opens dialogs of its own).
  bool closeBeforeChoice = false;
};

// "Tresor exportieren": the encrypted backup (recommended) or the plain-text CSV, each run once
// the sheet has closed.
SettingsPicker exportFormatPicker(std::function<void()> encrypted, std::function<void()> csv);

class SettingsScreen;
// Adds a subsystem's rows to a page that is being made.
using SettingsRowRegistration = std::function<void(SettingsScreen& page, SettingsRows& rows)>;

struct SettingsScreenOptions {
  // The maker's web host of the legal pages; while it is empty their rows are left out.
  std::string webHost{};
  std::function<platform::PackageInfo()> packageInfo = platform::packageInfo;
  std::vector<SettingsRowRegistration> registrations{};
};

// The settings page's controller: its state, the rows of the shell's own settings (security,
// appearance, desktop, privacy, info) with those the subsystems register, the pickers and the
// switches.
class SettingsScreen final : public BiometricSettingsHost {
 public:
  struct ViewHooks {
    // The sheet of a picker, on the sheet's own context.
    std::function<std::unique_ptr<RouteScreen>(ScreenContext& sheet, SettingsPicker picker)>
        pickerSheet;
    std::function<void()> showAbout;
    // The dialogs "Master-Passwort ändern" and "Recovery-Code" for the vault service.
    std::function<void()> showChangeMasterPassword;
    std::function<void()> showRecoveryCode;
  };

  // `context` is the page's; the services come from it. Shown from its creation until dispose();
  // start() follows once the view is built.
  SettingsScreen(const ScreenContext& context, SettingsScreenOptions options, ViewHooks hooks);
  SettingsScreen(const SettingsScreen&) = delete;
  SettingsScreen& operator=(const SettingsScreen&) = delete;
  ~SettingsScreen() override { dispose(); }

  const SettingsScreenState& state() const { return state_; }
  const DesktopSectionState& desktop() const { return desktop_; }
  const SettingsRows& rows() const { return rows_; }
  const std::string& webHost() const { return options_.webHost; }
  platform::Subscription addListener(std::function<void()> listener) {
    return changes_.addListener(std::move(listener));
  }

  // Page start, nothing awaited: the crash-report flag, the version, the security-status probe
  // and the desktop switch's preference.
  void start();
  void dispose();
  bool shown() const { return context_.shown(); }
  const ScreenContext& context() const { return context_; }
  const AppServices& services() const { return services_; }

  // The current vault's values, 5 minutes and 30 seconds without vault data.
  int64_t autoLockMinutes() const;
  int64_t clipboardClearSeconds() const;

  SettingsPicker autoLockPicker();
  SettingsPicker clipboardPicker();
  SettingsPicker appearancePicker();
  // Shows the picker as a bottom sheet.
  void openPicker(SettingsPicker picker);

  void loadAppVersion();
  void loadStartMinimized();
  platform::Task<void> setStartMinimizedToTray(bool on);
  platform::Task<void> setCrashReportsEnabled(bool on);
  platform::Task<void> toggleBiometric(bool on);
  // Renders the page again on each change that `addListener` reports, while the page is shown.
  void follow(const std::function<platform::Subscription(std::function<void()>)>& addListener);
  // Opens "https://" + the web host + path in the external browser.
  void openWebPage(const std::string& path);
  // "Tresor sperren": every open vault.
  void lockVaults();
  // Renders the page again, for a dialog that changed what it shows; does nothing once the page
  // is gone.
  std::function<void()> rerender();

  // BiometricSettingsHost
  void setBiometricEnabled(bool enabled) override;
  void setBiometricLoading(bool loading) override;
  void setBiometricProbeResult(bool available, bool enabled, bool probeFailed) override;

 private:
  SettingsVaultValues vaultValues() const;
  void showDialog(const std::function<void()>& show) const;
  void registerOwnRows();
  platform::Task<void> chooseSettings(std::function<void(core::VaultSettings&)> change);
  void notify() {
    changes_.update([] {});
  }

  platform::LivenessToken alive_;
  ScreenContext context_;
  const AppServices& services_;
  SettingsScreenOptions options_;
  ViewHooks hooks_;
  SettingsScreenState state_;
  DesktopSectionState desktop_;
  SettingsRows rows_;
  ScreenState changes_;
  std::optional<SelectiveWatch<SettingsVaultValues>> vaultWatch_;
  platform::Subscription themeSubscription_;
  std::vector<platform::Subscription> followed_;
};

}  // namespace brimlode::shell
