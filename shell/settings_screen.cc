/*
 * Holds the settings page's logic: its rows, the state they show and the choices they open. The
 * constructor registers the page's own rows, then those of other subsystems, and subscribes to the
 * vault and the theme; start() then loads what has to be read. Rows read the state through their
 * functions, so a changed value needs a notify() to reach the page. Choices go through
 * openPicker(), which wraps the picker so that its sheet closes. dispose() revokes the liveness
 * that late notifications are checked against.
 */
#include "shell/settings_screen.h"

#include <exception>

#include "core/records/vault_data.h"
#include "platform/async/spawn.h"
#include "platform/brimlode_exception.h"
#include "shell/link_opener.h"
#include "shell/navigator.h"
#include "shell/snack_bar_host.h"

namespace brimlode::shell {

using core::ThemeModeOption;
using platform::Task;

namespace {

// The message an exception carries for the user: our own exceptions' message, what() of others.
std::string exceptionMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::BrimlodeException& error) {
    return error.message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

struct ThemeChoice {
  ThemeModeOption mode;
  const char* label;
  const char* subtitle;
};
// appearancePicker() uses an option's index as the index into this table, so both keep the same
// order.
constexpr ThemeChoice kThemeChoices[] = {
    {ThemeModeOption::system, "System", "Folgt den Geräteeinstellungen"},
    {ThemeModeOption::dark, "Dunkel", "Dunkler Hintergrund (Standard)"},
    {ThemeModeOption::light, "Hell", "Heller Hintergrund"},
};

const char* themeLabel(ThemeModeOption mode) {
  for (const ThemeChoice& choice : kThemeChoices) {
    if (choice.mode == mode) return choice.label;
  }
  return "";
}

// Runs the choice, then closes the sheet unless it has gone meanwhile.
Task<void> chooseThenClose(std::function<Task<void>(size_t)> choose, size_t index,
                           ScreenContext sheet) {
  // If the choice throws, the sheet stays open. chooseSettings() reports a failed update itself
  // and ends normally, so its sheets close even then.
  co_await choose(index);
  if (Navigator* navigator = sheet.navigator()) navigator->pop();
}

// For a choice that has done its work by the time it must return a task.
Task<void> finished() { co_return; }

// Closes the sheet unless it has gone meanwhile, then runs the choice.
Task<void> closeThenChoose(std::function<Task<void>(size_t)> choose, size_t index,
                           ScreenContext sheet) {
  // Closing may take the sheet's own copy of the choice with it; the parameters are copies in this
  // coroutine's frame and last until the end.
  if (Navigator* navigator = sheet.navigator()) navigator->pop();
  co_await choose(index);
}

}  // namespace

SettingsPicker exportFormatPicker(std::function<void()> encrypted, std::function<void()> csv) {
  SettingsPicker picker{.title = "Tresor exportieren", .closeBeforeChoice = true};
  picker.options = {
      {.label = "Verschlüsselt (.vault)",
       .subtitle = "Empfohlen — nur mit Master-Passwort lesbar",
       .iconName = "security-high-symbolic"},
      {.label = "Klartext-CSV (Bitwarden-Format)",
       .subtitle = "Für Migration — Passwörter im Klartext!",
       .iconName = "dialog-warning-symbolic",
       .dangerIcon = true},
  };
  picker.choose = [encrypted = std::move(encrypted), csv = std::move(csv)](size_t index) {
    // Index 0 is the encrypted format, as in `options` above; another index means CSV. An empty
    // function makes the choice do nothing.
    const std::function<void()>& run = index == 0 ? encrypted : csv;
    if (run) run();
    return finished();
  };
  return picker;
}

// `context` must have app services, as they are dereferenced at once. The screen's own context
// hangs on alive_, so it ends with dispose(), even if the surrounding screen stays.
SettingsScreen::SettingsScreen(const ScreenContext& context, SettingsScreenOptions options,
                               ViewHooks hooks)
    : context_(context.forPart(alive_.weak())),
      services_(*context.appServices()),
      options_(std::move(options)),
      hooks_(std::move(hooks)) {
  // Own rows go in first, so a registration for the same place replaces the page's row.
  registerOwnRows();
  for (const SettingsRowRegistration& registration : options_.registrations) {
    registration(*this, rows_);
  }
  const platform::WeakLivenessToken shown = context_.liveness();
  // Only a change in vaultValues() renders the page again; other notifications of the vault
  // service are swallowed.
  vaultWatch_.emplace([this](auto listener) { return services_.vault.addListener(listener); },
                      [this] { return vaultValues(); },
                      [this, shown](const SettingsVaultValues&, const SettingsVaultValues&) {
                        if (shown.alive()) notify();
                      });
  themeSubscription_ = services_.theme.addListener([this, shown] {
    if (shown.alive()) notify();
  });
}

// The liveness goes first, so that a notification arriving while the subscriptions are taken down
// is already ignored.
void SettingsScreen::dispose() {
  alive_.revoke();
  vaultWatch_.reset();
  themeSubscription_ = {};
  followed_.clear();
}

void SettingsScreen::follow(
    const std::function<platform::Subscription(std::function<void()>)>& addListener) {
  const platform::WeakLivenessToken shown = context_.liveness();
  followed_.push_back(addListener([this, shown] {
    if (shown.alive()) notify();
  }));
}

// The snapshot the vault watch compares. A row that shows another vault value needs that value in
// here, or the page keeps the old text until something else renders it; recoveryEnabled is here
// for the recovery row's subtitle.
SettingsVaultValues SettingsScreen::vaultValues() const {
  const core::VaultService& vault = services_.vault;
  SettingsVaultValues values;
  values.current = vault.currentVault();
  values.name = values.current ? values.current->name : "Standard";
  if (const std::optional<core::VaultData>& data = vault.vaultData()) {
    values.categoryCount = data->categories.size();
    values.entryCount = data->entries.size();
    values.settings.emplace(data->settings.autoLockMinutes, data->settings.clipboardClearSeconds);
  }
  values.vaults = vault.vaults();
  values.recoveryEnabled = vault.isRecoveryEnabled();
  return values;
}

void SettingsScreen::start() {
  state_.crashReportsEnabled = services_.crashReporting.enabled();
  loadAppVersion();
  // The probe is spawned and may end later than this call, so it gets the liveness along with the
  // screen; the other values are read at once.
  platform::spawn(probeBiometricAvailability(services_.biometric, *this, context_.liveness()));
  loadStartMinimized();
  notify();
}

void SettingsScreen::loadAppVersion() {
  try {
    std::string version = options_.packageInfo().version;
    if (shown()) state_.appVersion = std::move(version);
  } catch (...) {
    // "—" stays.
  }
  notify();
}

// Falls back to 5 minutes without vault data, so the row and the picker have a value to show.
int64_t SettingsScreen::autoLockMinutes() const {
  const std::optional<core::VaultData>& data = services_.vault.vaultData();
  return data ? data->settings.autoLockMinutes : 5;
}

int64_t SettingsScreen::clipboardClearSeconds() const {
  const std::optional<core::VaultData>& data = services_.vault.vaultData();
  return data ? data->settings.clipboardClearSeconds : 30;
}

// Applies `change` to a copy and hands the whole set to the vault service, so the settings that
// `change` leaves alone keep their values. A failed update ends as a message in the bar and does
// not reach the caller.
Task<void> SettingsScreen::chooseSettings(std::function<void(core::VaultSettings&)> change) {
  const std::optional<core::VaultData>& data = services_.vault.vaultData();
  if (!data) co_return;
  core::VaultSettings settings = data->settings;
  change(settings);
  std::exception_ptr failure;
  try {
    co_await services_.vault.updateSettings(std::move(settings));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (SnackBarHost* snacks = context_.snackHost()) {
    snacks->showSnack(exceptionMessage(failure), core::SnackType::error, kDefaultSnackDuration);
  }
}

SettingsPicker SettingsScreen::autoLockPicker() {
  SettingsPicker picker{.title = "Automatische Sperre"};
  const int64_t current = autoLockMinutes();
  for (int64_t minutes : kAutoLockChoices) {
    // 1 gives "1 Minute", a larger value such as 10 gives "10 Minuten". A stored value that is not
    // among the choices marks none as current.
    picker.options.push_back(
        {.label = std::to_string(minutes) + (minutes == 1 ? " Minute" : " Minuten"),
         .current = minutes == current});
  }
  // `index` counts in the order of the options above, which is that of kAutoLockChoices, and is
  // not checked against its length.
  picker.choose = [this](size_t index) {
    const int64_t minutes = kAutoLockChoices[index];
    return chooseSettings(
        [minutes](core::VaultSettings& settings) { settings.autoLockMinutes = minutes; });
  };
  return picker;
}

SettingsPicker SettingsScreen::clipboardPicker() {
  SettingsPicker picker{.title = "Zwischenablage leeren nach"};
  const int64_t current = clipboardClearSeconds();
  for (int64_t seconds : kClipboardClearChoices) {
    picker.options.push_back(
        {.label = std::to_string(seconds) + " Sekunden", .current = seconds == current});
  }
  picker.choose = [this](size_t index) {
    const int64_t seconds = kClipboardClearChoices[index];
    return chooseSettings(
        [seconds](core::VaultSettings& settings) { settings.clipboardClearSeconds = seconds; });
  };
  return picker;
}

SettingsPicker SettingsScreen::appearancePicker() {
  SettingsPicker picker{.title = "Erscheinungsbild"};
  const ThemeModeOption current = services_.theme.mode();
  for (const ThemeChoice& choice : kThemeChoices) {
    picker.options.push_back(
        {.label = choice.label, .subtitle = choice.subtitle, .current = choice.mode == current});
  }
  // This lambda is a coroutine and reads `this` from the closure, not from its frame, so the
  // closure must live until the task ends; chooseThenClose() keeps it in a parameter over the
  // wait.
  picker.choose = [this](size_t index) -> Task<void> {
    services_.theme.setMode(kThemeChoices[index].mode);
    co_return;
  };
  return picker;
}

void SettingsScreen::openPicker(SettingsPicker picker) {
  Navigator* navigator = context_.navigator();
  if (navigator == nullptr || !hooks_.pickerSheet) return;
  Task<Navigator::Result> closed = navigator->push(
      RouteKind::bottomSheet, {},
      [pickerSheet = hooks_.pickerSheet, picker = std::move(picker)](ScreenContext& sheet) {
        // The builder's picker stays as it is; its copy gets the wrapped choice. The wrapper holds
        // the sheet's context by value, so that it can ask after the wait whether the sheet is
        // still there.
        SettingsPicker closing = picker;
        closing.choose = [choose = picker.choose, first = picker.closeBeforeChoice,
                          sheet](size_t index) {
          return first ? closeThenChoose(choose, index, sheet)
                       : chooseThenClose(choose, index, sheet);
        };
        return pickerSheet(sheet, std::move(closing));
      });
  (void)closed;
}

// Marks the setting as loaded even after a failed read, since the row's switch is enabled only
// once `loaded` is set.
void SettingsScreen::loadStartMinimized() {
  if (!shown()) return;
  try {
    desktop_.startMinimized =
        services_.preferences.getBool(kStartMinimizedToTrayKey).value_or(false);
  } catch (...) {
    // An unreadable value leaves the default.
  }
  desktop_.loaded = true;
  notify();
}

// Shows the new value before storing it. When storing fails, the old value is put back and the
// exception goes on out of the task.
Task<void> SettingsScreen::setStartMinimizedToTray(bool on) {
  const bool before = desktop_.startMinimized;
  desktop_.startMinimized = on;
  notify();
  try {
    services_.preferences.setBool(kStartMinimizedToTrayKey, on);
  } catch (...) {
    // Not stored: the switch must not claim otherwise.
    desktop_.startMinimized = before;
    notify();
    throw;
  }
  co_return;
}

// Unlike the tray switch, the state changes only after the service has taken the value, so a
// failure leaves the old one.
Task<void> SettingsScreen::setCrashReportsEnabled(bool on) {
  const platform::WeakLivenessToken shown = context_.liveness();
  co_await services_.crashReporting.setEnabled(on);
  // The token lies in the coroutine's frame, so it can be asked even when the screen is gone;
  // members may be touched only after it.
  if (!shown.alive()) co_return;
  state_.crashReportsEnabled = on;
  notify();
}

Task<void> SettingsScreen::toggleBiometric(bool on) {
  const platform::WeakLivenessToken shown = context_.liveness();
  co_await toggleBiometricUnlock(on, services_.biometric, services_.unlockSession.vaultAccess(),
                                 *this, shown);
  // A refused confirmation or a failure leaves the state; the switch goes back to it.
  if (shown.alive()) notify();
}

// `path` has to begin with a slash, as it is put straight after the host. An empty host opens
// nothing.
void SettingsScreen::openWebPage(const std::string& path) {
  if (options_.webHost.empty()) return;
  if (LinkOpener* links = context_.linkOpener()) links->open("https://" + options_.webHost + path);
}

void SettingsScreen::showDialog(const std::function<void()>& show) const {
  if (shown() && show) show();
}

// For code that may call back after the screen is gone. The captured token is asked first, because
// shown() already reads the screen itself.
std::function<void()> SettingsScreen::rerender() {
  return [this, alive = alive_.weak()] {
    if (alive.alive() && shown()) notify();
  };
}

void SettingsScreen::lockVaults() { services_.vault.lockAll(); }

void SettingsScreen::setBiometricEnabled(bool enabled) {
  state_.biometricEnabled = enabled;
  notify();
}

void SettingsScreen::setBiometricLoading(bool loading) {
  state_.checkingSecurityStatus = loading;
  notify();
}

void SettingsScreen::setBiometricProbeResult(bool available, bool enabled, bool probeFailed) {
  state_.biometricAvailable = available;
  state_.biometricEnabled = enabled;
  if (probeFailed) state_.statusReadFailed = true;
  notify();
}

// Fills the page's own places; the order of the calls does not matter, since SettingsRows sorts by
// place. The functions capture `this` and are asked on each render, so they must read current
// state, not values copied now.
void SettingsScreen::registerOwnRows() {
  using Place = SettingsRowPlace;
  rows_.add(
      {.place = Place::autoLock,
       .iconName = "system-lock-screen-symbolic",
       .title = "Automatische Sperre",
       .subtitle =
           [this] { return "Nach " + std::to_string(autoLockMinutes()) + " Minuten Inaktivität"; },
       .activate = [this] { openPicker(autoLockPicker()); }});
  rows_.add({.place = Place::clipboardClear,
             .iconName = "edit-paste-symbolic",
             .title = "Zwischenablage leeren",
             .subtitle =
                 [this] { return "Nach " + std::to_string(clipboardClearSeconds()) + " Sekunden"; },
             .activate = [this] { openPicker(clipboardPicker()); }});
  // Left out of the page while biometricAvailable is false; setBiometricProbeResult() changes that
  // and renders again.
  rows_.add({.place = Place::biometric,
             .iconName = "auth-fingerprint-symbolic",
             .title = "Biometrie",
             .subtitle = [] { return "Fingerabdruck / Gesicht"; },
             .shown = [this] { return state_.biometricAvailable; },
             .switchRow =
                 SettingsRow::Switch{
                     .value = [this] { return state_.biometricEnabled; },
                     .toggle = [this](bool on) { platform::spawn(toggleBiometric(on)); }}});
  rows_.add({.place = Place::changeMasterPassword,
             .iconName = "dialog-password-symbolic",
             .title = "Master-Passwort ändern",
             .subtitle = [] { return "Neues Master-Passwort festlegen"; },
             .activate = [this] { showDialog(hooks_.showChangeMasterPassword); }});
  rows_.add({.place = Place::recoveryCode,
             .iconName = "view-refresh-symbolic",
             .title = "Recovery-Code",
             .subtitle =
                 [this] {
                   return services_.vault.isRecoveryEnabled()
                              ? "Aktiv — 24-Wörter Code kann Master-Passwort zurücksetzen"
                              : "Inaktiv — aktivieren um Passwort-Verlust abzusichern";
                 },
             .activate = [this] { showDialog(hooks_.showRecoveryCode); }});
  rows_.add({.place = Place::appearance,
             .iconName = "applications-graphics-symbolic",
             .title = "Erscheinungsbild",
             .subtitle = [this] { return themeLabel(services_.theme.mode()); },
             .activate = [this] { openPicker(appearancePicker()); }});
  // The switch cannot be used until loadStartMinimized() has run, so a click cannot be overwritten
  // by the value read later.
  rows_.add({.place = Place::startMinimized,
             .iconName = "computer-symbolic",
             .title = "Beim Start in Tray minimieren",
             .subtitle =
                 [] { return "Brimlode startet ohne sichtbares Fenster (nur Indikator-Bereich)."; },
             .switchRow = SettingsRow::Switch{
                 .value = [this] { return desktop_.startMinimized; },
                 .enabled = [this] { return desktop_.loaded; },
                 .toggle = [this](bool on) { platform::spawn(setStartMinimizedToTray(on)); }}});
  rows_.add({.place = Place::crashReports,
             .iconName = "dialog-warning-symbolic",
             .title = "Absturzberichte senden",
             .subtitle =
                 [] {
                   return "Anonyme Fehlerberichte helfen, Bugs schneller zu finden. Keine "
                          "Vault-Daten werden übermittelt.";
                 },
             .switchRow = SettingsRow::Switch{
                 .value = [this] { return state_.crashReportsEnabled; },
                 .toggle = [this](bool on) { platform::spawn(setCrashReportsEnabled(on)); }}});
  // Both rows need a host to link to, so without one they are not registered here.
  if (!options_.webHost.empty()) {
    rows_.add({.place = Place::privacyPolicy,
               .iconName = "security-high-symbolic",
               .title = "Datenschutzerklaerung",
               .activate = [this] { openWebPage("/datenschutz"); }});
    rows_.add({.place = Place::terms,
               .iconName = "text-x-generic-symbolic",
               .title = "AGB & Nutzungsbedingungen",
               .activate = [this] { openWebPage("/agb"); }});
  }
  rows_.add({.place = Place::about,
             .iconName = "help-about-symbolic",
             .title = "Über Brimlode",
             .subtitle = [this] { return "Version " + state_.appVersion; },
             .activate = [this] { showDialog(hooks_.showAbout); }});
  rows_.add({.place = Place::lockVault,
             .iconName = "changes-prevent-symbolic",
             .title = "Tresor sperren",
             .subtitle = [] { return "Sofort sperren"; },
             .titleColour = SettingsTitleColour::warning,
             .activate = [this] { lockVaults(); }});
}

}  // namespace brimlode::shell
