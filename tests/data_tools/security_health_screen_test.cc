/*
 * Drives the health screen over the fixture's vault service and checks the rows, cards and summary
 * that its view gives. The usual path is to change the vault through the service, run the main
 * context until the screen stops computing, and then read a fresh view, because reports arrive
 * asynchronously and a view taken too early can still say it is computing. One test holds reports
 * back on the virtual clock, so that a change can overtake a report on its way. The level
 * thresholds are checked without a screen, directly on the summary function.
 */
#include "data_tools/security_health_screen.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/records/entry_copy_with.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "vault_ui/entry_editor_screen.h"

namespace brimlode::data_tools {
namespace {

using namespace std::chrono_literals;
using core::VaultEntry;
using testing::runUntilComplete;

// Rated strong enough to stay out of the weak password section, while kWeak is listed there as
// "Schwach". Using the same two values in several tests also lets one of them produce a reuse
// group.
constexpr char kStrong[] = "Tk9#mQ2$vL7!xR4&";
constexpr char kWeak[] = "Password1!";

// Stands in for the icon dialog that the entry editor requires; it answers at once with no choice,
// so saving never waits for a user.
class NoIcons final : public vault_ui::IconChooser {
 public:
  platform::Task<std::optional<vault_ui::IconChoice>> chooseIcon(
      std::optional<std::string>) override {
    co_return std::nullopt;
  }
};

class SecurityHealthScreenTest : public testing::VaultManagementTest {
 protected:
  // The first vault, unlocked as after a start of the program (with its registry record).
  void SetUp() override {
    createFirstVault();
    // The restart drops the open state that creating the vault leaves behind, so initialize and
    // the unlock have to follow, in this order, before a test can add entries.
    restartService();
    runUntilComplete(service_->initialize());
    runUntilComplete(
        service_->unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
  }

  // Reports computed on the real workers, or held back until the virtual clock moves 1 s on.
  std::unique_ptr<SecurityHealthScreen> openScreen(bool heldBack = false) {
    SecurityHealthScreen::Computation computation = &computeHealthReportInBackground;
    if (heldBack) {
      computation =
          [this](std::vector<VaultEntry> entries,
                 std::optional<HealthBreachCounts> counts) -> platform::Task<SecurityHealthReport> {
        // Counts computations started, not finished: the increment comes before the wait, so a
        // report that is dropped later is counted too.
        ++computations_;
        platform::Task<void> wait = clock_.delay(1s);
        co_await wait;
        // Works on the entries handed over when the computation began. A vault changed during the
        // wait therefore does not alter this report, which is what makes it outdated on arrival.
        co_return computeHealthReport(entries, counts, platform::currentTimeMs());
      };
    }
    return std::make_unique<SecurityHealthScreen>(screen_.context(), *service_, computation);
  }

  // Returns at once if nothing is being computed. With a held-back screen, move clock_ on by 1 s
  // first, since running the main context alone does not end the delay.
  void settle(SecurityHealthScreen& screen) {
    testing::iterateMainContextWhile([&] { return screen.computing(); });
  }

  // Gives back the entry as the service returns it. Tests keep it for its id, which later
  // replacements and breach counts refer to.
  VaultEntry add(VaultEntry entry) {
    return runUntilComplete(service_->addEntry(service_->currentVaultId(), std::move(entry)));
  }
  void replace(const VaultEntry& entry) {
    runUntilComplete(service_->replaceEntry(service_->currentVaultId(), entry));
  }

  // The result points into the given view, so that view must outlive its use. A title that is
  // missing throws and fails the test with the title in the message, so an absent section is not
  // mistaken for one without rows.
  static const HealthSection& section(const HealthScreenView& view, const std::string& title) {
    for (const HealthSection& s : view.sections) {
      if (s.title == title) return s;
    }
    throw std::runtime_error("no section " + title);
  }
  // The rows of a section as "title | second line".
  std::vector<std::string> rows(SecurityHealthScreen& screen, const std::string& title) {
    std::vector<std::string> out;
    // Held in a named variable because section() returns a reference into it; a temporary view in
    // the loop header could be gone before the first row is read.
    const HealthScreenView view = screen.view(platform::currentTimeMs());
    for (const HealthRow& row : section(view, title).rows) {
      out.push_back(row.title + (row.secondLine.empty() ? "" : " | " + row.secondLine));
    }
    return out;
  }

  // Returns a copy, made while the temporary view still exists, so callers may keep the card after
  // the screen has changed.
  static HealthSection breachCard(SecurityHealthScreen& screen) {
    return section(screen.view(0), "Bekannte Datenlecks");
  }

  testing::RecordingScreenContext screen_;
  int computations_ = 0;
};

TEST_F(SecurityHealthScreenTest, EveryChangeOfWhatItShowsRecomputesTheReport) {
  VaultEntry a = add({.title = "Alpha", .password = kWeak});
  VaultEntry b = add({.title = "Beta", .password = kStrong});
  auto screen = openScreen();
  // Read before the main context has run, so the first computation cannot have delivered yet.
  EXPECT_EQ(screen->view(0).kind, HealthScreenView::Kind::computing);
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Ohne Zwei-Faktor"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Alpha | Schwach"}));

  // A second factor alone, with the password untouched, must take Alpha out of the list of entries
  // without one.
  a = core::entryCopyWith(a, {.otp = core::TotpConfig{.secret = "JBSWY3DP"}});
  replace(a);
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Ohne Zwei-Faktor"), (std::vector<std::string>{"Beta"}));

  // Swapped passwords: the same two values, on the other entries.
  replace(core::entryCopyWith(a, {.password = std::optional<std::string>(kStrong)}));
  // After both replacements the vault holds the same set of passwords as before. A screen that
  // compared only the set of values would miss the change and go on listing Alpha as weak.
  replace(core::entryCopyWith(b, {.password = std::optional<std::string>(kWeak)}));
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Beta | Schwach"}));

  // The local copy still carries the strong password from before the swap. The stamp has to match
  // the stored password, or the count below would not apply to Beta.
  b = *service_->findEntryById(b.id);
  service_->setBreachCounts({{b.id, {.count = 3, .passwordStamp = core::passwordStamp(b)}}});
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Bekannte Datenlecks"),
            (std::vector<std::string>{"Beta | Gefunden in Datenleck", "Prüfung erneut ausführen"}));
  // A count of 0 with a matching stamp removes Beta's row, while the row that offers another run
  // stays in both cases.
  service_->setBreachCounts({{b.id, {.count = 0, .passwordStamp = core::passwordStamp(b)}}});
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Bekannte Datenlecks"),
            (std::vector<std::string>{"Prüfung erneut ausführen"}));

  // Only the title differs here; the password and so its rating are the same, yet the rows must
  // show the new name.
  replace(core::entryCopyWith(b, {.title = "Gamma"}));
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Gamma | Schwach"}));
}

TEST_F(SecurityHealthScreenTest, ADeleteUndoneBeforeItsReportEndsOnTheRestoredState) {
  add({.title = "Alpha", .password = kWeak});
  auto screen = openScreen(true);
  // Releases the first report; it is computation number one of the two expected at the end.
  clock_.advanceBy(1s);
  settle(*screen);
  ASSERT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Alpha | Schwach"}));

  const std::vector<VaultEntry> before = internals().vaultData()->entries;
  // Edits the data in memory, past the service's own methods, so the screen hears of it only
  // through the explicit notification on the next line.
  internals().vaultData()->entries.clear();
  internals().notifyDataChanged();
  EXPECT_TRUE(screen->computing());
  internals().vaultData()->entries = before;  // undone
  internals().notifyDataChanged();
  // No main context iteration lies between the undo and this check: the screen must recognise,
  // within the notification, that the report it already has fits the restored entries.
  EXPECT_FALSE(screen->computing());
  clock_.advanceBy(1s);  // the report of the empty vault arrives and is dropped
  testing::drainMainContext();
  // One computation for the first state and one for the emptied vault. Restoring the entries
  // starts no third one.
  EXPECT_EQ(computations_, 2);
  EXPECT_EQ(screen->view(0).kind, HealthScreenView::Kind::report);
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Alpha | Schwach"}));
}

TEST_F(SecurityHealthScreenTest, TheSummaryNamesTheLevelAndTheLockedVaults) {
  add({.title = "Alpha", .password = kStrong});
  auto screen = openScreen();
  settle(*screen);
  HealthSummary summary = screen->view(0).summary;
  // 95 lies above the limit of 80 from which the best level applies.
  EXPECT_EQ(summary.score, 95);
  EXPECT_EQ(summary.levelText, "Gut geschützt");
  EXPECT_EQ(summary.entriesLine, "1 Eintrag mit Passwort analysiert");
  EXPECT_EQ(summary.lockedLine, std::nullopt);

  core::VaultMeta first, second;
  addVaultWithOwnPassword("Privat", "anderes", first);
  runUntilComplete(service_->renameVault(service_->currentVaultId(), "Standard"));  // reloads
  // Vaults with a password of their own stay locked beside the open one. One of them gives the
  // singular sentence, two give the plural with a different verb, so both forms are checked.
  EXPECT_EQ(screen->view(0).summary.lockedLine,
            "1 Tresor ist gesperrt und nicht in der Analyse enthalten.");
  addVaultWithOwnPassword("Arbeit", "anderes", second);
  runUntilComplete(service_->renameVault(service_->currentVaultId(), "Standard"));
  EXPECT_EQ(screen->view(0).summary.lockedLine,
            "2 Tresore sind gesperrt und nicht in der Analyse enthalten.");
}

TEST(HealthSummaryLevelTest, ScoresGiveTheirLevels) {
  struct Case {
    int64_t score;
    const char* text;
    HealthTone tone;
  };
  // The cases sit on both sides of the limits: 80 is still success and 79 already warning, 50 is
  // still warning and 49 already danger.
  for (const Case& c : {Case{80, "Gut geschützt", HealthTone::success},
                        Case{79, "Verbesserungswürdig", HealthTone::warning},
                        Case{50, "Verbesserungswürdig", HealthTone::warning},
                        Case{49, "Handlungsbedarf", HealthTone::danger}}) {
    // The 2 is the number of analysed entries and selects the plural "Einträge"; the test above
    // covers the singular with one entry.
    const HealthSummary summary = healthSummaryOf(c.score, 2, 0);
    EXPECT_EQ(summary.levelText, c.text) << c.score;
    EXPECT_EQ(summary.level, c.tone) << c.score;
    EXPECT_EQ(summary.entriesLine, "2 Einträge mit Passwort analysiert");
  }
}

TEST_F(SecurityHealthScreenTest, ACountHoldsUntilThePasswordIsChanged) {
  VaultEntry a = add({.title = "Alpha", .password = kStrong});
  VaultEntry b = add({.title = "Beta", .password = "Anders-Stark-9#"});
  auto screen = openScreen();
  settle(*screen);
  EXPECT_EQ(breachCard(*screen).route, "/breach-check");

  // Both counts carry the stamp of the password they were found for. Alpha's 4 hits make the card
  // report a leak, and Beta's 0 adds none.
  service_->setBreachCounts({{a.id, {.count = 4, .passwordStamp = core::passwordStamp(a)}},
                             {b.id, {.count = 0, .passwordStamp = core::passwordStamp(b)}}});
  settle(*screen);
  EXPECT_EQ(breachCard(*screen).subtitle, "Passwörter in HaveIBeenPwned-Datenbank");

  // The editor's path: a new password typed into the entry's form and saved.
  clock_.advanceBy(1s);
  {
    // The editor gets a screen context of its own, so its navigation is not recorded in screen_.
    testing::RecordingScreenContext editorScreen;
    NoIcons icons;
    vault_ui::EntryEditorScreen editor(
        editorScreen.context(), *service_, icons, [] {}, a.id);
    editor.loadEntry();
    editor.setText(vault_ui::EntryInput::password, "Neu-Stark-9#x");
    runUntilComplete(editor.onSavePressed());
  }
  settle(*screen);
  const HealthSection breaches = breachCard(*screen);
  // The save changed Alpha's password, so its count of 4 no longer matches by stamp and Alpha
  // counts as unchecked: the 1 in the text. Beta's 0 still holds, and the card stays muted because
  // the result is incomplete.
  EXPECT_EQ(breaches.subtitle,
            "Keine Datenlecks unter den geprüften Passwörtern (1 nicht geprüft)");
  EXPECT_EQ(breaches.countStyle, HealthCountStyle::muted);

  // Alpha's stamp must come from the stored entry, since the local copy has the old password. Beta
  // was not edited, so its local copy will do.
  service_->setBreachCounts(
      {{a.id, {.count = 0, .passwordStamp = core::passwordStamp(*service_->findEntryById(a.id))}},
       {b.id, {.count = 0, .passwordStamp = core::passwordStamp(b)}}});
  settle(*screen);
  EXPECT_EQ(breachCard(*screen).subtitle, "Keine bekannten Datenlecks gefunden");
  EXPECT_EQ(breachCard(*screen).countStyle, HealthCountStyle::checkMark);
}

TEST_F(SecurityHealthScreenTest, RowsNameTheirVaultOnlyWithTwoVaultsAndOpenTheActiveVaultsEntries) {
  VaultEntry a = add({.title = "Alpha", .password = kWeak});
  auto screen = openScreen();
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"), (std::vector<std::string>{"Alpha | Schwach"}));

  core::VaultMeta other = addPersonalVault("Privat");
  // Bravo goes into the second vault with Alpha's password. That gives one weak row per vault and
  // a reuse group across both vaults, while Alpha's vault moves to the background.
  runUntilComplete(service_->switchVault(other));
  runUntilComplete(
      service_->addEntry(service_->currentVaultId(), {.title = "Bravo", .password = kWeak}));
  settle(*screen);
  EXPECT_EQ(rows(*screen, "Schwache Passwörter"),
            (std::vector<std::string>{"Alpha | Schwach · Standard", "Bravo | Schwach · Privat"}));
  EXPECT_EQ(rows(*screen, "Wiederverwendete Passwörter"),
            (std::vector<std::string>{"Gruppe 1: 2 Einträge teilen ein Passwort", "Bravo | Privat",
                                      "Alpha | Standard"}));

  // Kept alive to the end of the test, because weak and the row passed to open() refer into it.
  const HealthScreenView view = screen->view(0);
  const HealthSection& weak = section(view, "Schwache Passwörter");
  EXPECT_EQ(weak.rows[0].entryId, std::nullopt);  // of a vault in the background
  // Stops the test here if the id is missing, since it is dereferenced further down.
  ASSERT_TRUE(weak.rows[1].entryId);
  std::string opened;
  // The page factory captures the route argument. any_cast throws if the argument is not a
  // std::string, so the type handed to the route is checked as well.
  screen_.routes.registerPage("/entry/detail", [&](shell::ScreenContext&, const std::any& id) {
    opened = std::any_cast<std::string>(id);
    return std::make_unique<testing::RecordingScreenContext::Screen>();
  });
  screen->open(weak.rows[1]);
  testing::drainMainContext();
  EXPECT_EQ(screen_.navigation, (std::vector<std::string>{"push /entry/detail"}));
  EXPECT_EQ(opened, *weak.rows[1].entryId);
}

TEST_F(SecurityHealthScreenTest, WithoutPasswordsOrAfterALockTheEmptyStateShows) {
  // An entry without a password gives nothing to analyse, so the vault is not empty but the screen
  // shows its empty state.
  add({.title = "Notiz"});
  auto screen = openScreen();
  settle(*screen);
  EXPECT_EQ(screen->view(0).kind, HealthScreenView::Kind::empty);

  add({.title = "Alpha", .password = kWeak});
  settle(*screen);
  ASSERT_EQ(screen->view(0).kind, HealthScreenView::Kind::report);
  service_->lockAll();
  // At once, without waiting for a computation: nothing of the vault stays.
  EXPECT_EQ(screen->view(0).kind, HealthScreenView::Kind::empty);
  // The stored report must be cleared too, not only hidden behind the empty view.
  EXPECT_EQ(screen->report()->weakEntries.size(), 0u);
}

}  // namespace
}  // namespace brimlode::data_tools
