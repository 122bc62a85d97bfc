/*
 * Drives the settings page's controller without drawing it: a test builds the page, activates rows
 * or switches, and reads back titles, subtitles, navigation and stored values. The services come
 * from a shared fixture with a vault service in a temporary home and a virtual clock, so time
 * moves when a test advances it. Pickers are caught in a field of the fixture, and choosing an
 * option there runs the same callback a drawn sheet would. Rows that depend on other parts of the
 * app are passed in as registrations, and their tests build the page themselves with just those.
 */
#include "shell/settings_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/unhandled_exception.h"
#include "shell/bridge_status.h"
#include "shell/settings_emergency_rows.h"
#include "shell/settings_route_rows.h"
#include "shell/settings_update_rows.h"
#include "shell/settings_vault_rows.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/fake_bridge_status.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/unlock_screen_fixture.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"

namespace brimlode::shell {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using Place = SettingsRowPlace;

constexpr char kWebHost[] = "web.example.test";

// A screen that names the sheet it stands for, so that the navigation shows it.
struct SheetScreen final : RouteScreen {
  // The recording context writes this name into its navigation list, as in "push
  // SettingsPickerSheet".
  std::string typeName() const override { return "SettingsPickerSheet"; }
  void dispose() override {}
};

// The settings page's controller over the root's services (a real vault service in a temporary
// home, the virtual clock) and a recording screen context; sheets are recorded, not drawn.
class SettingsScreenTest : public ::testing::Test,
                           protected brimlode::testing::UnlockScreenServices {
 protected:
  // Each test starts with a vault that exists but is locked; those that need its settings or keys
  // call unlock().
  SettingsScreenTest() { createLockedVault(); }

  // Builds the page anew, replacing an earlier one, with hooks that count the dialogs asked for.
  // An empty webHost stands for a build without a website, in which the legal rows are missing.
  SettingsScreen& make(std::string webHost = kWebHost) {
    page_.emplace(screen_.context(),
                  SettingsScreenOptions{.webHost = std::move(webHost),
                                        .packageInfo =
                                            [] {
                                              return platform::PackageInfo{"2.4.1", "77"};
                                            }},
                  SettingsScreen::ViewHooks{
                      .pickerSheet =
                          [this](ScreenContext&, SettingsPicker picker) {
                            // Keeps the picker for the test, which reads its options and chooses
                            // from it. The screen returned is a mere placeholder for the
                            // navigation.
                            sheet_ = std::move(picker);
                            return std::make_unique<SheetScreen>();
                          },
                      .showAbout = [this] { ++aboutShown_; },
                      .showChangeMasterPassword = [this] { ++changeShown_; },
                      .showRecoveryCode = [this] { ++recoveryShown_; },
                  });
    // start() sets off the reads of the version, the security status and the desktop switch.
    // Draining the main loop lets them finish, so a test sees the page as it is after loading.
    page_->start();
    drainMainContext();
    return *page_;
  }
  void unlock() {
    runUntilComplete(vault_.unlockWithPassword(
        platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    // Waits for the work that goes on after the password was accepted, so that it cannot run into
    // the steps of the test.
    runUntilComplete(vault_.waitForBackgroundUnlock());
  }
  // Gives nullopt both for a row that is not there and for one without a subtitle.
  std::optional<std::string> subtitle(Place place) {
    const SettingsRow* row = page_->rows().at(place);
    return row ? row->subtitleText() : std::nullopt;
  }
  // The row must exist: at() gives a null pointer for a place without one.
  void activate(Place place) { page_->rows().at(place)->activate(); }
  // Opens the row's picker and chooses the option with the label.
  void choose(Place place, const std::string& label) {
    activate(place);
    // A failed ASSERT leaves this helper but not the test that called it, so the expectations
    // after the call still run.
    ASSERT_TRUE(sheet_);
    for (size_t i = 0; i < sheet_->options.size(); ++i) {
      if (sheet_->options[i].label == label) {
        // Choosing is a coroutine that closes the sheet and stores the value, so it is run to its
        // end before the test looks at the result.
        runUntilComplete(sheet_->choose(i));
        return;
      }
    }
    FAIL() << "no option " << label;
  }
  // Lists the options of the sheet opened last and marks the current one with " *", so that one
  // comparison covers the labels, their order and the mark. A picker has to be open.
  std::vector<std::string> labels() {
    std::vector<std::string> shown;
    for (const SettingsPickerOption& option : sheet_->options) {
      shown.push_back(option.label + (option.current ? " *" : ""));
    }
    return shown;
  }
  std::string vaultFileText() { return brimlode::testing::readFileText(*vault_.activeVaultPath()); }

  // Declared before the page that uses its context, and so destroyed after it.
  brimlode::testing::RecordingScreenContext screen_{&services_};
  std::optional<SettingsScreen> page_;
  // The picker opened last; each new one replaces it.
  std::optional<SettingsPicker> sheet_;
  int aboutShown_ = 0;
  int changeShown_ = 0;
  int recoveryShown_ = 0;
};

TEST_F(SettingsScreenTest, PickersLabelTheirChoicesAndMarkTheCurrentOne) {
  // The vault is unlocked before the page is built, so the marks show the vault's own settings: 5
  // minutes and 30 seconds.
  unlock();
  make();
  activate(Place::autoLock);
  EXPECT_EQ(sheet_->title, "Automatische Sperre");
  EXPECT_EQ(labels(),
            (std::vector<std::string>{"1 Minute", "2 Minuten", "5 Minuten *", "10 Minuten",
                                      "15 Minuten", "30 Minuten", "60 Minuten"}));
  activate(Place::clipboardClear);
  EXPECT_EQ(sheet_->title, "Zwischenablage leeren nach");
  EXPECT_EQ(labels(), (std::vector<std::string>{"10 Sekunden", "15 Sekunden", "20 Sekunden",
                                                "30 Sekunden *", "45 Sekunden", "60 Sekunden",
                                                "90 Sekunden", "120 Sekunden"}));
  activate(Place::appearance);
  EXPECT_EQ(sheet_->title, "Erscheinungsbild");
  EXPECT_EQ(labels(), (std::vector<std::string>{"System", "Dunkel *", "Hell"}));
  EXPECT_EQ(sheet_->options[0].subtitle, "Folgt den Geräteeinstellungen");
  EXPECT_EQ(sheet_->options[1].subtitle, "Dunkler Hintergrund (Standard)");
  EXPECT_EQ(sheet_->options[2].subtitle, "Heller Hintergrund");
}

TEST_F(SettingsScreenTest, ChoicesAreSavedShownAndApplyToTheTimerAtOnce) {
  unlock();
  make();
  // Drops what building the page recorded, so the list below holds just the opening and closing of
  // the sheet.
  screen_.navigation.clear();
  choose(Place::autoLock, "1 Minute");
  EXPECT_EQ(screen_.navigation,
            (std::vector<std::string>{"push SettingsPickerSheet", "pop SettingsPickerSheet"}));
  EXPECT_EQ(subtitle(Place::autoLock), "Nach 1 Minuten Inaktivität");
  // Opens the picker a second time, because the options caught earlier still carry the mark of the
  // old value.
  activate(Place::autoLock);
  EXPECT_EQ(labels().front(), "1 Minute *");
  choose(Place::clipboardClear, "90 Sekunden");
  EXPECT_EQ(subtitle(Place::clipboardClear), "Nach 90 Sekunden");

  // What the file holds, as a later run reads it.
  const core::VaultData saved = brimlode::testing::openVaultFileWith(
      *vault_.activeVaultPath(), brimlode::testing::kMasterPassword);
  EXPECT_EQ(saved.settings.autoLockMinutes, 1);
  EXPECT_EQ(saved.settings.clipboardClearSeconds, 90);
  // One second past the new limit of 1 minute. Under the old 5 minutes the vault would still be
  // open, so the lock shows that the running timer took over the choice.
  clock_.advanceBy(61s);
  drainMainContext();
  EXPECT_EQ(vault_.state(), core::VaultState::locked);
}

// The vault stays locked, so there are no settings to change. A choice then closes the sheet
// without writing the file, changing the subtitle or showing a message.
TEST_F(SettingsScreenTest, WithoutVaultDataTheDefaultsShowAndAChoiceOnlyClosesTheSheet) {
  make();
  EXPECT_EQ(subtitle(Place::autoLock), "Nach 5 Minuten Inaktivität");
  EXPECT_EQ(subtitle(Place::clipboardClear), "Nach 30 Sekunden");
  const std::string before = vaultFileText();
  screen_.navigation.clear();
  choose(Place::autoLock, "10 Minuten");
  EXPECT_EQ(screen_.navigation,
            (std::vector<std::string>{"push SettingsPickerSheet", "pop SettingsPickerSheet"}));
  EXPECT_EQ(vaultFileText(), before);
  EXPECT_EQ(subtitle(Place::autoLock), "Nach 5 Minuten Inaktivität");
  EXPECT_FALSE(screen_.snacks.current());
}

TEST_F(SettingsScreenTest, AFailedSaveShowsTheErrorAndKeepsTheValueAndTheTimer) {
  unlock();
  make();
  // Puts some time between the unlock and the choice, so that a timer restarted by the failed save
  // could be told from one that kept running.
  clock_.advanceBy(30s);
  const std::string before = vaultFileText();
  {
    // The folder refuses the new file, as a read-only one does.
    brimlode::testing::FailingFileSystem refusing(
        brimlode::testing::FailingFileSystem::Call::rename, 1, EACCES);
    // The surrounding block limits the refusal to this one choice. The rename is what puts the new
    // file in place of the old, so when it fails the old file is still whole.
    choose(Place::autoLock, "1 Minute");
  }
  ASSERT_TRUE(screen_.snacks.current());
  EXPECT_EQ(screen_.snacks.current()->type, core::SnackType::error);
  EXPECT_FALSE(screen_.snacks.current()->message.empty());
  EXPECT_EQ(subtitle(Place::autoLock), "Nach 5 Minuten Inaktivität");
  // The value in memory is checked beside the subtitle, since a failed save must not leave the new
  // limit there to be written by a later one.
  EXPECT_EQ(vault_.vaultData()->settings.autoLockMinutes, 5);
  EXPECT_EQ(vaultFileText(), before);
  // The timer still runs out 5 minutes after the unlock, not 1 minute after the choice.
  clock_.advanceBy(2min);
  drainMainContext();
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  // So far 30 s + 2 min = 2:30 have passed since the unlock: more than 1 minute after the choice,
  // but less than 5 in all. Another 2:31 makes 5:01, and the original limit locks the vault.
  clock_.advanceBy(2min + 31s);
  drainMainContext();
  EXPECT_EQ(vault_.state(), core::VaultState::locked);
}

TEST_F(SettingsScreenTest, LockingLocksEveryOpenVault) {
  unlock();
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  // Adds a second vault so that a session is open beside the active vault; with just one, the test
  // could not show that the row locks them all.
  runUntilComplete(vault_.addVault("Arbeit", false, firmVaults));
  ASSERT_FALSE(vault_.unlockedSessions().empty());
  make();
  const SettingsRow& row = *page_->rows().at(Place::lockVault);
  EXPECT_EQ(row.title, "Tresor sperren");
  EXPECT_EQ(row.titleColour, SettingsTitleColour::warning);
  EXPECT_EQ(row.subtitleText(), "Sofort sperren");
  row.activate();
  // Holds right after activate(), without draining the main loop, so the locking does not wait for
  // a later turn of it.
  EXPECT_EQ(vault_.state(), core::VaultState::locked);
  EXPECT_TRUE(vault_.unlockedSessions().empty());
  EXPECT_FALSE(vault_.autoLockTimerRunning());
}

TEST_F(SettingsScreenTest, ChoosingTheCurrentThemeWritesNothingAndAnotherIsStored) {
  make();
  // Stores the dark mode first, so that there is a file to compare with and "Dunkel" is the
  // current choice.
  runUntilComplete(theme_.saveMode(core::ThemeModeOption::dark));
  const std::filesystem::path file = home_.dataHome() / "preferences.json";
  const std::string before = brimlode::testing::readFileText(file);
  choose(Place::appearance, "Dunkel");
  drainMainContext();
  // The file has the same text as before, so choosing the current theme caused no change to the
  // stored preferences.
  EXPECT_EQ(brimlode::testing::readFileText(file), before);
  EXPECT_EQ(subtitle(Place::appearance), "Dunkel");
  choose(Place::appearance, "Hell");
  drainMainContext();
  EXPECT_EQ(theme_.mode(), core::ThemeModeOption::light);
  EXPECT_EQ(subtitle(Place::appearance), "Hell");
  EXPECT_EQ(preferences_.getString(kThemeModePreference), "light");
}

TEST_F(SettingsScreenTest, TheProbeDecidesTheBiometricRowAndTheWarningCard) {
  // What the device reports and whether the secure storage can be read, followed by the two things
  // the page may show for it.
  struct Case {
    const char* label;
    bool supported;
    bool storageReadable;
    bool row;
    bool card;
  };
  // A device without biometrics hides the row and says nothing more. A storage that cannot be read
  // hides the row too, but brings up the warning card, because the status is then unknown and not
  // simply "no".
  for (const Case& row :
       {Case{"available", true, true, true, false}, Case{"unavailable", false, true, false, false},
        Case{"failing", true, false, false, true}}) {
    SCOPED_TRACE(row.label);
    authentication_.setDeviceSupported(row.supported);
    storage_.setAvailable(row.storageReadable);
    ::testing::internal::CaptureStderr();
    make();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(page_->state().checkingSecurityStatus);
    EXPECT_EQ(page_->rows().at(Place::biometric)->isShown(), row.row);
    EXPECT_EQ(page_->state().statusReadFailed, row.card);
    // Compares two booleans, so the log line must be there when the card is expected and missing
    // when it is not.
    EXPECT_EQ(
        log.find("_checkBiometric: probe failed (SecureStorageException)") != std::string::npos,
        row.card)
        << log;
    // Ends this page before the next row of the table changes the device and the storage under it.
    page_.reset();
  }
  storage_.setAvailable(true);
}

TEST_F(SettingsScreenTest, TheBiometricSwitchEnablesWithTheUnlockedVaultsKeysAndDisables) {
  unlock();
  make();
  const SettingsRow::Switch& biometric = *page_->rows().at(Place::biometric)->switchRow;
  EXPECT_FALSE(biometric.value());
  // The user declines the check first: the switch has to stay off, and turning it on again
  // afterwards has to work.
  authentication_.setAnswer(false);
  biometric.toggle(true);
  drainMainContext();
  EXPECT_FALSE(biometric.value());
  authentication_.setAnswer(true);
  biometric.toggle(true);
  drainMainContext();
  EXPECT_TRUE(biometric.value());
  // Asks the service as well, since a switch that merely remembered its own position would pass
  // the check above.
  EXPECT_TRUE(runUntilComplete(biometric_.isBiometricUnlockEnabled()));
  biometric.toggle(false);
  drainMainContext();
  EXPECT_FALSE(biometric.value());
  EXPECT_FALSE(runUntilComplete(biometric_.isBiometricUnlockEnabled()));
}

TEST_F(SettingsScreenTest, DesktopSwitchIsLoadedAndStoresItsValue) {
  // Set before the page is built. The value is read while the page starts, and true differs from
  // what the switch shows without a stored value.
  preferences_.setBool(kStartMinimizedToTrayKey, true);
  make();
  const SettingsRow& row = *page_->rows().at(Place::startMinimized);
  EXPECT_EQ(row.subtitleText(),
            "Brimlode startet ohne sichtbares Fenster (nur Indikator-Bereich).");
  EXPECT_TRUE(page_->desktop().loaded);
  EXPECT_TRUE(row.switchRow->enabled());
  EXPECT_TRUE(row.switchRow->value());
  row.switchRow->toggle(false);
  drainMainContext();
  EXPECT_FALSE(row.switchRow->value());
  EXPECT_EQ(preferences_.getBool(kStartMinimizedToTrayKey), false);

  // A value of another type reads as absent; the switch can still be used.
  preferences_.setString(kStartMinimizedToTrayKey, "ja");
  // The page loads the value when it starts, so a new page is needed to read the text stored in
  // place of a boolean.
  page_.reset();
  make();
  EXPECT_TRUE(page_->desktop().loaded);
  EXPECT_FALSE(page_->rows().at(Place::startMinimized)->switchRow->value());
}

TEST_F(SettingsScreenTest, ADesktopSwitchThatCannotBeStoredMovesBackAndIsReported) {
  make();
  std::vector<std::string> reported;
  platform::setUnhandledExceptionHandler(
      [&](std::exception_ptr error) { reported.push_back(platform::describeException(error)); });
  // The store cannot be written: a folder stands where its file would be.
  const std::filesystem::path file = home_.dataHome() / "preferences.json";
  // The file makes way for a folder of the same name with something in it, so writing or renaming
  // a file onto that path fails.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "sub");
  page_->rows().at(Place::startMinimized)->switchRow->toggle(true);
  drainMainContext();
  // The handler refers to a local of this test, so it has to be removed before the test returns.
  platform::setUnhandledExceptionHandler(nullptr);
  EXPECT_EQ(reported.size(), 1u);
  // The switch moved to true when it was toggled; with nothing stored it must go back, or the page
  // would show a setting that does not hold.
  EXPECT_FALSE(page_->desktop().startMinimized);
}

TEST_F(SettingsScreenTest, CrashReportSwitchFollowsTheReporterOnlyOnceItHasStored) {
  runUntilComplete(crashReporting_.setEnabled(false));
  // Forgets the change made by the setup line above, so the list holds just what the page asks
  // for.
  crashReporting_.changes.clear();
  make();
  const SettingsRow& row = *page_->rows().at(Place::crashReports);
  EXPECT_FALSE(row.switchRow->value());
  row.switchRow->toggle(true);
  drainMainContext();
  EXPECT_TRUE(row.switchRow->value());
  EXPECT_EQ(crashReporting_.changes, std::vector<bool>{true});

  // The failed store ends up in the handler for unhandled exceptions; an empty one takes it here
  // so that the test can go on.
  platform::setUnhandledExceptionHandler([](std::exception_ptr) {});
  crashReporting_.failNext = true;
  row.switchRow->toggle(false);
  drainMainContext();
  platform::setUnhandledExceptionHandler({});
  // Still on: switching off was not stored, so reports are still being sent and the switch must
  // say so.
  EXPECT_TRUE(row.switchRow->value());
  EXPECT_TRUE(crashReporting_.enabled());
}

TEST_F(SettingsScreenTest, LegalPagesOpenOnTheWebHostAndAreLeftOutWithoutOne) {
  make();
  page_->rows().at(Place::privacyPolicy)->activate();
  page_->rows().at(Place::terms)->activate();
  EXPECT_EQ(screen_.links.opened, (std::vector<std::string>{"https://web.example.test/datenschutz",
                                                            "https://web.example.test/agb"}));
  page_.reset();
  make("");
  // Without a host the rows are not built at all, so at() gives null and not a hidden row.
  EXPECT_EQ(page_->rows().at(Place::privacyPolicy), nullptr);
  EXPECT_EQ(page_->rows().at(Place::terms), nullptr);
}

TEST_F(SettingsScreenTest, SectionsInThePagesOrderAndTheInfoRows) {
  make();
  std::vector<std::string> sections;
  for (const auto& [section, rows] : page_->rows().shownSections()) {
    // Each section becomes one line with its rows after it, such as "Darstellung |
    // Erscheinungsbild". A row in the wrong section, in the wrong order or too many changes the
    // text.
    std::string line = settingsSectionTitle(section);
    for (const SettingsRow* row : rows) line += " | " + row->title;
    sections.push_back(line);
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{
                "Sicherheit | Automatische Sperre | Zwischenablage leeren | Biometrie | "
                "Master-Passwort ändern | Recovery-Code",
                "Darstellung | Erscheinungsbild", "Desktop | Beim Start in Tray minimieren",
                "Datenschutz | Absturzberichte senden | Datenschutzerklaerung | AGB & "
                "Nutzungsbedingungen",
                "Info | Über Brimlode | Tresor sperren"}));
  EXPECT_EQ(page_->state().appVersion, "2.4.1");
  EXPECT_EQ(subtitle(Place::about), "Version 2.4.1");
  activate(Place::about);
  EXPECT_EQ(aboutShown_, 1);
}

TEST_F(SettingsScreenTest, TheSecurityDialogRowsOpenTheirDialogsAndFollowRecovery) {
  // The page is built while the vault is locked and has to follow the unlocking that comes after
  // it.
  make();
  unlock();
  drainMainContext();
  int renders = 0;
  platform::Subscription counting = page_->addListener([&renders] { ++renders; });
  EXPECT_EQ(subtitle(Place::changeMasterPassword), "Neues Master-Passwort festlegen");
  EXPECT_EQ(subtitle(Place::recoveryCode), "Inaktiv — aktivieren um Passwort-Verlust abzusichern");
  // Recovery is enabled through the service and not through the page, so the new subtitle shows
  // that the page listens to the vault.
  const platform::SecretBytes code = runUntilComplete(vault_.enableRecoveryCode(
      platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
  drainMainContext();
  // How often the page renders does not matter here, just that its listeners were told.
  EXPECT_GT(renders, 0);
  EXPECT_EQ(subtitle(Place::recoveryCode),
            "Aktiv — 24-Wörter Code kann Master-Passwort zurücksetzen");
  activate(Place::changeMasterPassword);
  activate(Place::recoveryCode);
  EXPECT_EQ(changeShown_, 1);
  EXPECT_EQ(recoveryShown_, 1);
}

TEST_F(SettingsScreenTest, TheExportSheetClosesBeforeTheChosenExportRuns) {
  make();
  std::vector<std::string> ran;
  // Each callback notes the latest navigation entry at the moment it runs. "csv after pop
  // SettingsPickerSheet" therefore proves that the sheet was closed before the export began.
  page_->openPicker(
      exportFormatPicker([&] { ran.push_back("vault after " + screen_.navigation.back()); },
                         [&] { ran.push_back("csv after " + screen_.navigation.back()); }));
  ASSERT_TRUE(sheet_);
  EXPECT_EQ(sheet_->title, "Tresor exportieren");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Verschlüsselt (.vault)",
                                                "Klartext-CSV (Bitwarden-Format)"}));
  EXPECT_EQ(sheet_->options[1].subtitle, "Für Migration — Passwörter im Klartext!");
  EXPECT_TRUE(sheet_->options[1].dangerIcon);
  runUntilComplete(sheet_->choose(1));
  EXPECT_EQ(ran, (std::vector<std::string>{"csv after pop SettingsPickerSheet"}));
}

TEST_F(SettingsScreenTest, TheAutofillRowFollowsTheBridgeAndOpensItsDialog) {
  brimlode::testing::FakeBridgeStatus bridge;
  int dialogs = 0;
  // Built without start(), with the autofill row as its sole registration, so the renders counted
  // below come from the bridge.
  page_.emplace(
      screen_.context(),
      SettingsScreenOptions{.registrations = {browserAutofillRow(
                                bridge, [&](SettingsScreen&, BridgeStatus&) { ++dialogs; })}},
      SettingsScreen::ViewHooks{});
  int renders = 0;
  platform::Subscription counting = page_->addListener([&renders] { ++renders; });
  struct Case {
    bool running, registered;
    size_t connections;
    const char* row;
    const char* state;
    const char* registration;
  };
  // The first row shows that a stopped bridge hides the registration from the subtitle, though the
  // dialog still names it. The other two cover "1 Verbindung" against "2 Verbindungen".
  const Case cases[] = {
      {false, true, 0, "Nicht gestartet", "Nicht gestartet", "Registriert"},
      {true, true, 1, "Aktiv • Browser registriert • 1 Verbindung", "Aktiv (Port 4711)",
       "Registriert"},
      {true, false, 2, "Aktiv • NMH nicht gefunden • 2 Verbindungen", "Aktiv (Port 4711)",
       "Nicht registriert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    bridge.running = c.running;
    bridge.registered = c.registered;
    bridge.connections = c.connections;
    const int before = renders;
    bridge.change();
    // One change of the bridge renders the page exactly once.
    EXPECT_EQ(renders, before + 1);
    EXPECT_EQ(subtitle(Place::browserAutofill), c.row);
    const BridgeStatusDialogContent dialog = bridgeStatusDialogContent(bridge);
    EXPECT_EQ(dialog.bridgeState, c.state);
    EXPECT_EQ(dialog.registration, c.registration);
    EXPECT_EQ(dialog.connections, std::to_string(c.connections));
    // The help text has two forms: one says that the extension was registered, the other names the
    // folder needed for doing it by hand. Each must appear exactly when its state applies.
    EXPECT_EQ(dialog.help.starts_with("Die Browser-Erweiterung wurde automatisch registriert."),
              c.registered);
    EXPECT_EQ(dialog.help.find("browser_extension/native_host/") != std::string::npos,
              !c.registered);
  }
  activate(Place::browserAutofill);
  EXPECT_EQ(dialogs, 1);
  // A disposed page must have stopped listening to the bridge, which lives on and keeps reporting
  // changes.
  page_->dispose();
  const int before = renders;
  bridge.change();
  EXPECT_EQ(renders, before);
}

TEST_F(SettingsScreenTest, RouteRowsComeWithTheirPagesAndOpenThem) {
  for (const char* route : {"/sharing", "/feedback"}) {
    screen_.routes.registerPage(route, [](ScreenContext&, const std::any&) {
      return std::make_unique<brimlode::testing::RecordingScreenContext::Screen>();
    });
  }
  // Rows appear for the routes in this list that the page knows. "/other" brings none, and the
  // sync row is missing because its route is not listed.
  page_.emplace(screen_.context(),
                SettingsScreenOptions{.registrations =
                                          settingsRouteRows({"/sharing", "/feedback", "/other"})},
                SettingsScreen::ViewHooks{});
  EXPECT_EQ(page_->rows().at(Place::syncSetup), nullptr);
  EXPECT_EQ(subtitle(Place::vaultSharing), "Tresor mit anderen teilen");
  EXPECT_EQ(page_->rows().at(Place::feedback)->title, "Feedback senden");
  EXPECT_EQ(subtitle(Place::feedback), "Bug melden, Feature vorschlagen");
  activate(Place::vaultSharing);
  drainMainContext();
  activate(Place::feedback);
  drainMainContext();
  EXPECT_EQ(screen_.navigation, (std::vector<std::string>{"push /sharing", "push /feedback"}));

  core::VaultMeta shared{.name = "Team", .isShared = true, .role = "owner"};
  EXPECT_EQ(vaultSharingSubtitle(shared), "Geteilter Tresor • Besitzer");
  shared.role = "member";
  EXPECT_EQ(vaultSharingSubtitle(shared), "Geteilter Tresor • Mitglied");
  // A shared vault without a role is shown as "Mitglied", so nobody is called the owner without
  // the data saying so.
  shared.role.reset();
  EXPECT_EQ(vaultSharingSubtitle(shared), "Geteilter Tresor • Mitglied");
  EXPECT_EQ(vaultSharingSubtitle(std::nullopt), "Tresor mit anderen teilen");
}

TEST_F(SettingsScreenTest, EmergencyRowsComeWithTheSharingPagesAndOpenThem) {
  // With no actions given there is nothing the rows could open, so they are left out.
  page_.emplace(screen_.context(),
                SettingsScreenOptions{.registrations = settingsEmergencyRows({})},
                SettingsScreen::ViewHooks{});
  EXPECT_EQ(page_->rows().at(Place::emergencyContacts), nullptr);
  EXPECT_EQ(page_->rows().at(Place::emergencyInvitations), nullptr);

  std::vector<std::string> opened;
  page_.emplace(
      screen_.context(),
      SettingsScreenOptions{
          .registrations = settingsEmergencyRows(
              {.openContacts = [&](ScreenContext&) { opened.push_back("contacts"); },
               .openInvitations = [&](ScreenContext&) { opened.push_back("invitations"); }})},
      SettingsScreen::ViewHooks{});
  EXPECT_EQ(page_->rows().at(Place::emergencyContacts)->titleText(), "Notfall-Kontakte");
  EXPECT_EQ(subtitle(Place::emergencyContacts), "M-von-N Social Recovery über vertraute Kontakte");
  EXPECT_EQ(page_->rows().at(Place::emergencyInvitations)->titleText(), "Notfall-Einladungen");
  EXPECT_EQ(subtitle(Place::emergencyInvitations), "Einladungen anderer User annehmen/ablehnen");
  EXPECT_EQ(sectionOf(Place::emergencyContacts), SettingsSection::security);
  // Activated in the opposite order to the one in which the actions were given, so swapped actions
  // would show up in the recorded list.
  activate(Place::emergencyInvitations);
  activate(Place::emergencyContacts);
  EXPECT_EQ(opened, (std::vector<std::string>{"invitations", "contacts"}));
}

TEST_F(SettingsScreenTest, VaultRowsComeWithTheVaultScreensActionsAndFollowTheVault) {
  page_.emplace(screen_.context(), SettingsScreenOptions{.registrations = settingsVaultRows({})},
                SettingsScreen::ViewHooks{});
  EXPECT_EQ(page_->rows().at(Place::activeVault), nullptr);
  EXPECT_EQ(page_->rows().at(Place::categories), nullptr);

  int sheets = 0;
  // Holds the callback the page hands to the categories dialog, so the test can call it both while
  // the page lives and after it is gone.
  std::function<void()> onSaved;
  page_.emplace(screen_.context(),
                SettingsScreenOptions{.registrations = settingsVaultRows(
                                          {.manageVaults = [&](ScreenContext&) { ++sheets; },
                                           .manageCategories =
                                               [&](ScreenContext&, std::function<void()> saved) {
                                                 onSaved = std::move(saved);
                                               }})},
                SettingsScreen::ViewHooks{});
  EXPECT_EQ(subtitle(Place::categories), "0 Kategorien") << "no vault data while locked";
  unlock();
  const std::string name = vault_.currentVault()->name;
  // Uses titleText(), which works out the title when asked: the name of the vault is known only
  // after the unlock, and the row was built before that.
  EXPECT_EQ(page_->rows().at(Place::activeVault)->titleText(), "Aktiver Tresor: " + name);
  EXPECT_EQ(subtitle(Place::activeVault), "1 Tresor vorhanden");
  EXPECT_EQ(subtitle(Place::categories),
            std::to_string(vault_.vaultData()->categories.size()) + " Kategorien");

  activate(Place::activeVault);
  EXPECT_EQ(sheets, 1);
  activate(Place::categories);
  ASSERT_TRUE(onSaved);
  int renders = 0;
  platform::Subscription counting = page_->addListener([&renders] { ++renders; });
  onSaved();
  // Saving categories in the dialog renders the page once, so that the count in the subtitle is
  // read again.
  EXPECT_EQ(renders, 1);
  page_.reset();
  onSaved();  // the dialog outlived the page: nothing to render

  EXPECT_EQ(activeVaultTitle(std::nullopt), "Aktiver Tresor: Standard");
  // Zero takes the plural like 3 does; the singular was checked above with "1 Tresor vorhanden".
  EXPECT_EQ(vaultCountText(0), "0 Tresore vorhanden");
  EXPECT_EQ(vaultCountText(3), "3 Tresore vorhanden");
}

TEST_F(SettingsScreenTest, TheUpdateRowsRunOneCheckAtATimeAndKeepTheSwitch) {
  preferences_.setBool(kAutoUpdateCheckKey, false);
  int checks = 0;
  // A check that stays open until the clock has moved 5 seconds. That gives the test time to look
  // at the row and tap it again while the check still runs.
  ManualUpdateCheck check = [&](const ScreenContext& page) -> platform::Task<void> {
    EXPECT_TRUE(page.shown());
    ++checks;
    co_await clock_.delay(5s);
  };
  page_.emplace(screen_.context(),
                SettingsScreenOptions{.registrations = {settingsUpdateRows(check)}},
                SettingsScreen::ViewHooks{});
  // The rows are joined with their subtitles, which fixes the place of the two update rows between
  // "Über Brimlode" and "Tresor sperren". The version is a dash because start() was not called and
  // nothing has been loaded.
  std::string info;
  for (const auto& [section, rows] : page_->rows().shownSections()) {
    if (section != SettingsSection::info) continue;
    for (const SettingsRow* row : rows)
      info += row->title + " (" + row->subtitleText().value_or("") + ") ";
  }
  EXPECT_EQ(info,
            "Über Brimlode (Version —) Auf Updates prüfen (Manuell nach neuer Version suchen) "
            "Automatisch nach Updates suchen (Beim App-Start prüfen) Tresor sperren (Sofort "
            "sperren) ");

  activate(Place::checkForUpdates);
  drainMainContext();
  EXPECT_EQ(subtitle(Place::checkForUpdates), "Prüfe…");
  activate(Place::checkForUpdates);
  drainMainContext();
  EXPECT_EQ(checks, 1) << "a second tap while the check runs is ignored";
  clock_.advanceBy(5s);
  drainMainContext();
  EXPECT_EQ(subtitle(Place::checkForUpdates), "Manuell nach neuer Version suchen");
  activate(Place::checkForUpdates);
  drainMainContext();
  // The tap after the first check ended is accepted again, so the block on a second check is
  // lifted when the first one finishes.
  EXPECT_EQ(checks, 2);

  const SettingsRow::Switch& automatic = *page_->rows().at(Place::autoUpdateCheck)->switchRow;
  EXPECT_FALSE(automatic.value());
  automatic.toggle(true);
  drainMainContext();
  EXPECT_TRUE(automatic.value());
  EXPECT_EQ(preferences_.getBool(kAutoUpdateCheckKey), true);
}

TEST_F(SettingsScreenTest, ARegisteredRowTakesItsPlaceAndAGoneRowLeavesItsSection) {
  bool shown = true;
  // Registers a row for a place that no built-in row takes. `shown` is read through a reference,
  // so the test can hide the row later without building the page again.
  page_.emplace(
      screen_.context(),
      SettingsScreenOptions{.registrations = {[&shown](SettingsScreen&, SettingsRows& rows) {
                              rows.add({.place = Place::syncSetup,
                                        .iconName = "emblem-synchronizing-symbolic",
                                        .title = "Sync einrichten",
                                        .shown = [&shown] { return shown; }});
                            }}},
      SettingsScreen::ViewHooks{});
  // Asks the page anew on each call, so a change of `shown` has its effect at the next call.
  auto titles = [this] {
    std::vector<std::string> found;
    for (const auto& [section, rows] : page_->rows().shownSections()) {
      found.push_back(settingsSectionTitle(section));
    }
    return found;
  };
  // The new section stands between "Sicherheit" and "Darstellung": its position follows from the
  // place of the row and not from the order of registration.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Sicherheit", "Synchronisation", "Darstellung",
                                                "Desktop", "Datenschutz", "Info"}));
  shown = false;
  // The hidden row was the one row of its section, and the heading goes with it, so no empty
  // section is left on the page.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Sicherheit", "Darstellung", "Desktop",
                                                "Datenschutz", "Info"}));
}

}  // namespace
}  // namespace brimlode::shell
