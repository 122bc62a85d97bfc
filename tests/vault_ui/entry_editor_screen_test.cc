/*
 * Tests the form that creates and edits vault entries, without widgets: a test sets inputs, calls
 * onSavePressed() and reads the result from the service or from the vault file itself. An editor
 * is built with the id of an entry, or without one for a new entry, and loadEntry() has to run
 * before the form is used. The recording context keeps navigation, dialogs and snack bars, so a
 * closed editor shows up as a single pop. Tests that open several editors mostly give each its own
 * context, so that their records don't mix.
 */
#include "vault_ui/entry_editor_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>

#include "core/storage/vault_file_write_queue.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using core::SnackType;
using core::TotpConfig;
using core::VaultEntry;
using testing::runUntilComplete;

// Gives `answer` at once, whatever icon is set now; empty, as it starts, it means that nothing was
// chosen.
class FakeIconChooser final : public IconChooser {
 public:
  platform::Task<std::optional<IconChoice>> chooseIcon(std::optional<std::string>) override {
    co_return answer;
  }
  std::optional<IconChoice> answer;
};

class EntryEditorScreenTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    createFirstVault();
    runUntilComplete(service().addEntry(service().currentVaultId(), stored_));
    clock_.advanceBy(1min);  // below the auto-lock time
    // Taken once from the first vault, so entriesOnDisk() goes on reading that file after a switch
    // to another vault or a lock.
    path_ = *service().activeVaultPath();
  }

  std::unique_ptr<EntryEditorScreen> openEditor(std::optional<std::string> entryId) {
    return openEditor(screen_, std::move(entryId));
  }
  // Takes the context as a parameter, so a test can open several editors with separate records.
  // Editors opened here share one completion counter.
  std::unique_ptr<EntryEditorScreen> openEditor(testing::RecordingScreenContext& screen,
                                                std::optional<std::string> entryId) {
    auto editor = std::make_unique<EntryEditorScreen>(
        screen.context(), service(), icons_, [this] { ++completed_; }, std::move(entryId));
    editor->loadEntry();
    return editor;
  }
  void save(EntryEditorScreen& editor) { runUntilComplete(editor.onSavePressed()); }
  std::vector<VaultEntry> entriesOnDisk() {
    // Opens the file anew with the password, so it sees what was really written and not what the
    // service holds in memory.
    return testing::openVaultFileWith(path_, testing::kFirstPassword).entries;
  }
  std::optional<std::string> bar() {
    const std::optional<shell::SnackBar>& current = screen_.snacks.current();
    return current ? std::optional(current->message) : std::nullopt;
  }
  bool closed() { return closed(screen_); }
  static bool closed(const testing::RecordingScreenContext& screen) {
    // Holds for one pop and nothing else; a second pop or any push makes it false.
    return screen.navigation == std::vector<std::string>{"pop RecordedScreen"};
  }

  // The four times all differ, so a test can tell which of them a save kept, renewed or mixed up.
  VaultEntry stored_{.id = "bank",
                     .title = "Bank",
                     .password = "alt",
                     .notes = "Notiz",
                     .iconBase64 = "aWNvbg==",
                     .createdAt = 1000,
                     .modifiedAt = 2000,
                     .passwordChangedAt = 1500,
                     .importedOriginalModifiedAt = 900};
  std::string path_;
  testing::RecordingScreenContext screen_;
  FakeIconChooser icons_;
  int completed_ = 0;
};

TEST_F(EntryEditorScreenTest, ANewEntryIsStoredTrimmedWithBlankTextsAbsent) {
  auto editor = openEditor(std::nullopt);
  EXPECT_EQ(editor->screenTitle(), "Neuer Eintrag");
  editor->setText(EntryInput::title, "  Bank  ");
  // A text of spaces only is stored as absent and not as an empty text.
  editor->setText(EntryInput::username, "   ");
  // The password is the exception to the trimming: its outer spaces may belong to it, so " a b "
  // is stored unchanged.
  editor->setText(EntryInput::password, " a b ");
  editor->setText(EntryInput::email, " a@b.de ");
  save(*editor);

  ASSERT_EQ(entriesOnDisk().size(), 2u);
  // The fixture's entry has index 0; the new one is added behind it.
  const VaultEntry added = entriesOnDisk().at(1);
  EXPECT_EQ(added.title, "Bank");
  EXPECT_EQ(added.username, std::nullopt);
  EXPECT_EQ(added.password, " a b ");
  EXPECT_EQ(added.email, "a@b.de");
  EXPECT_EQ(added.website, std::nullopt);
  EXPECT_EQ(added.notes, std::nullopt);
  EXPECT_EQ(added.otp, std::nullopt);
  // The clock stands still during the save, so the time can be compared exactly.
  EXPECT_EQ(added.passwordChangedAt, platform::currentTimeMs());
  // The form of a random UUID: the third group starts with the version 4, the fourth with 8, 9, a
  // or b.
  EXPECT_TRUE(std::regex_match(
      added.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_TRUE(closed());
  EXPECT_EQ(completed_, 1);
}

TEST_F(EntryEditorScreenTest, TheEditPathKeepsOrRenewsThePasswordTime) {
  // At most one of the two flags is set. With neither, the password time of the stored entry,
  // 1500, has to remain.
  struct Case {
    const char* name;
    std::function<void(EntryEditorScreen&)> edit;
    std::optional<std::string> password;
    bool passwordTimeNow;
    bool passwordTimeGone;
  };
  const std::vector<Case> cases = {
      {"notes", [](auto& e) { e.setText(EntryInput::notes, "neu"); }, "alt", false, false},
      {"new password", [](auto& e) { e.setText(EntryInput::password, "neu"); }, "neu", true, false},
      {"emptied", [](auto& e) { e.setText(EntryInput::password, ""); }, std::nullopt, false, true},
      {"retyped",
       [](auto& e) {
         // The password is emptied and then typed again as it was. What counts is the text at the
         // save compared with the stored one, not the typing between, so the time stays at 1500.
         e.setText(EntryInput::password, "");
         e.setText(EntryInput::password, "alt");
       },
       "alt", false, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Puts the entry back as it was, since the row before has saved over it.
    runUntilComplete(service().replaceEntry(service().currentVaultId(), stored_));
    testing::RecordingScreenContext screen;
    auto editor = openEditor(screen, "bank");
    EXPECT_EQ(editor->screenTitle(), "Eintrag bearbeiten");
    EXPECT_EQ(editor->text(EntryInput::password), "alt");
    row.edit(*editor);
    save(*editor);
    EXPECT_TRUE(closed(screen));
    const VaultEntry saved = *service().findEntryById("bank");
    EXPECT_EQ(saved.password, row.password);
    EXPECT_EQ(saved.passwordChangedAt, row.passwordTimeGone ? std::nullopt
                                       : row.passwordTimeNow
                                           ? std::optional(platform::currentTimeMs())
                                           : std::optional<int64_t>(1500));
    // Whatever happens to the password, the creation time, the icon and the import time are
    // carried over, while modifiedAt moves to the time of the save.
    EXPECT_EQ(saved.createdAt, 1000);
    EXPECT_EQ(saved.modifiedAt, platform::currentTimeMs());
    EXPECT_EQ(saved.iconBase64, "aWNvbg==");
    EXPECT_EQ(saved.importedOriginalModifiedAt, 900);
  }
}

TEST_F(EntryEditorScreenTest, OneNormalFormOfTheTotpSecretIsCheckedAndStored) {
  // Algorithm, digits and period differ from the defaults SHA1, 6 and 30, so a save that fell back
  // to those would be noticed.
  const TotpConfig old{.secret = "GEZDGNBV", .algorithm = "SHA256", .digits = 8, .period = 60};
  struct Case {
    const char* typed;
    bool hadTotp;
    std::optional<TotpConfig> stored;  // none with `error`: nothing stored
    bool error;
  };
  // Spaces go and letters become capitals, so "jbsw y3dp ehpk 3pxp" is stored as JBSWY3DPEHPK3PXP,
  // with the old parameters if there were some and the defaults if not. A blank input, even a lone
  // tab, keeps the old configuration. Refused are a tab inside the secret, the digit 1, which
  // Base32 does not have, and a single "A", whose 5 bits do not fill a byte.
  const std::vector<Case> cases = {
      {"jbsw y3dp ehpk 3pxp", true, TotpConfig{"JBSWY3DPEHPK3PXP", "SHA256", 8, 60}, false},
      {"jbsw y3dp ehpk 3pxp", false, TotpConfig{"JBSWY3DPEHPK3PXP", "SHA1", 6, 30}, false},
      {"", true, old, false},
      {"\t", true, old, false},
      {"JBSW\tY3DP", true, std::nullopt, true},
      {"JBSWY3DP1", true, std::nullopt, true},
      {"A", true, std::nullopt, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.typed);
    VaultEntry entry = stored_;
    if (row.hadTotp) entry.otp = old;
    runUntilComplete(service().replaceEntry(service().currentVaultId(), entry));
    const std::string modifiedBefore = std::to_string(service().findEntryById("bank")->modifiedAt);
    // Moves the time on, so a save that went through in spite of an error would show in
    // modifiedAt.
    clock_.advanceBy(1s);
    testing::RecordingScreenContext screen;
    auto editor = openEditor(screen, "bank");
    EXPECT_EQ(editor->showTotp(), row.hadTotp);
    // An entry without TOTP starts with that part of the form hidden; addTotp() brings it in
    // before the secret is typed.
    if (!row.hadTotp) editor->addTotp();
    editor->setText(EntryInput::totpSecret, row.typed);
    save(*editor);
    if (row.error) {
      EXPECT_EQ(editor->errors().totpSecret, "Ungültiger TOTP-Schlüssel (nur A-Z, 2-7 erlaubt)");
      EXPECT_FALSE(closed(screen));
      EXPECT_EQ(std::to_string(service().findEntryById("bank")->modifiedAt), modifiedBefore);
    } else {
      EXPECT_EQ(service().findEntryById("bank")->otp, row.stored);
    }
  }

  // The last row was refused, so the entry still has `old`. Emptying the input would keep it, as
  // the blank rows show; removeTotp() clears the input and makes the save drop the configuration.
  auto editor = openEditor("bank");
  editor->removeTotp();
  EXPECT_EQ(editor->text(EntryInput::totpSecret), "");
  save(*editor);
  EXPECT_EQ(service().findEntryById("bank")->otp, std::nullopt);
}

TEST_F(EntryEditorScreenTest, ValidationRefusesTheFormWithTextsUnderTheInputs) {
  auto editor = openEditor(std::nullopt);
  editor->setText(EntryInput::title, "   ");
  // Together with the blank title the form now has three faults. The check does not stop at the
  // first, so one save gives each input its own text.
  editor->setText(EntryInput::email, "a@b");
  editor->setText(EntryInput::website, "example.com");
  save(*editor);
  EXPECT_EQ(editor->errors().title, "Bezeichnung ist erforderlich");
  EXPECT_EQ(editor->errors().email, "Ungültige E-Mail-Adresse");
  EXPECT_EQ(editor->errors().website, "URL muss mit http:// oder https:// beginnen");
  EXPECT_EQ(entriesOnDisk().size(), 1u);
  EXPECT_FALSE(closed());
  // Faults in the form are told at the inputs and not in a snack bar.
  EXPECT_EQ(bar(), std::nullopt);
}

TEST_F(EntryEditorScreenTest, EveryKindOfChangeCountsAndLoadingNone) {
  icons_.answer = IconChoice{"https://x.de/icon.png"};
  const std::vector<std::pair<const char*, std::function<void(EntryEditorScreen&)>>> changes = {
      {"typing", [](auto& e) { e.setText(EntryInput::notes, "x"); }},
      {"favourite", [](auto& e) { e.toggleFavorite(); }},
      {"category", [](auto& e) { e.tapCategory("Banking"); }},
      {"tags",
       [](auto& e) {
         // Typing into the tag input is not yet a tag; addInput() turns the text into one, given
         // the tags there are.
         e.tagsEditor().setInput("neu");
         e.tagsEditor().addInput(e.tags());
       }},
      {"icon", [](auto& e) { runUntilComplete(e.openIconChooser()); }},
      {"totp", [](auto& e) { e.addTotp(); }},
      {"custom field", [](auto& e) { e.customFieldsEditor().add(core::FieldType::text); }},
      {"generator", [](auto& e) { e.regenerateEntryPassword(); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // A fresh editor for each change, so the flag is known to come from that change alone.
    auto editor = openEditor("bank");
    EXPECT_FALSE(editor->isLoading());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    change(*editor);
    EXPECT_TRUE(editor->hasUnsavedChanges());
  }
  auto editor = openEditor("bank");
  runUntilComplete(editor->openIconChooser());
  EXPECT_EQ(editor->iconUrl(), "https://x.de/icon.png");
  editor->tapCategory("Banking");
  // The second tap on the chosen category takes it away again.
  editor->tapCategory("Banking");
  EXPECT_EQ(editor->category(), std::nullopt);
  // Changes after the first still redraw the form.
  int redraws = 0;
  platform::Subscription watching = editor->state().addListener([&redraws] { ++redraws; });
  editor->customFieldsEditor().add(core::FieldType::pin);
  editor->customFieldsEditor().remove(0);
  // One notification from add() and one from remove(). The icon and the category were changed
  // before the listener was there.
  EXPECT_EQ(redraws, 2);
  EXPECT_TRUE(editor->customFields().empty());
}

TEST_F(EntryEditorScreenTest, TheDiscardQuestionComesOnlyWithChangesAndNotWhileSaving) {
  auto editor = openEditor("bank");
  // With nothing changed it answers true without asking, and it closes the editor itself.
  EXPECT_TRUE(runUntilComplete(editor->confirmDiscardChanges()));
  EXPECT_TRUE(screen_.dialogs.asked.empty());
  EXPECT_TRUE(closed());

  screen_.navigation.clear();
  testing::RecordingScreenContext second;
  editor = std::make_unique<EntryEditorScreen>(second.context(), service(), icons_, nullptr,
                                               std::string("bank"));
  editor->loadEntry();
  editor->setText(EntryInput::notes, "x");
  // One answer for each of the three calls below. Both false and no answer keep the editor open,
  // so the only pop comes from the third.
  second.dialogs.answers = {false, std::nullopt, true};
  EXPECT_FALSE(runUntilComplete(editor->confirmDiscardChanges()));
  EXPECT_FALSE(runUntilComplete(editor->confirmDiscardChanges()));
  EXPECT_TRUE(second.navigation.empty());
  EXPECT_TRUE(runUntilComplete(editor->confirmDiscardChanges()));
  EXPECT_EQ(second.dialogs.asked, std::vector<std::string>(3, "Änderungen verwerfen?"));
  EXPECT_EQ(second.navigation, std::vector<std::string>{"pop RecordedScreen"});
  EXPECT_EQ(service().findEntryById("bank")->notes, "Notiz");

  // While the save waits for the file, leaving asks nothing.
  testing::RecordingScreenContext third;
  editor = std::make_unique<EntryEditorScreen>(third.context(), service(), icons_, nullptr,
                                               std::string("bank"));
  editor->loadEntry();
  editor->setText(EntryInput::notes, "y");
  // The held task occupies the write queue of the vault's file until this clock moves. The save
  // started after it has to wait behind it, which keeps isSaving() true long enough to be looked
  // at.
  testing::VirtualClock gate;
  auto held =
      testing::startTask(core::vaultFileWriteQueue(*service().activeVaultPath()).run([&gate] {
        return gate.delay(1s);
      }));
  auto saving = testing::startTask(editor->onSavePressed());
  EXPECT_TRUE(editor->isSaving());
  EXPECT_TRUE(runUntilComplete(editor->confirmDiscardChanges()));
  EXPECT_TRUE(third.dialogs.asked.empty());
  // Ends the held task and so lets the save go on. Both tasks are finished here, before the clock
  // and the context they use go out of scope.
  gate.advanceBy(1s);
  EXPECT_EQ(testing::finishTask(*held), "no error");
  EXPECT_EQ(testing::finishTask(*saving), "no error");
}

TEST_F(EntryEditorScreenTest, AFailedSaveKeepsTheFormAndARetryStoresOneEntry) {
  auto editor = openEditor(std::nullopt);
  editor->setText(EntryInput::title, "Neu");
  {
    // In force until the end of this block, so the first save fails at the rename and the retry
    // below meets a working file system.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    save(*editor);
  }
  EXPECT_EQ(bar(), "Speichern fehlgeschlagen: Bitte erneut versuchen.");
  EXPECT_EQ(screen_.snacks.current()->type, SnackType::error);
  EXPECT_FALSE(editor->isSaving());
  EXPECT_EQ(editor->text(EntryInput::title), "Neu");
  EXPECT_FALSE(closed());
  save(*editor);
  EXPECT_TRUE(closed());
  // The fixture's entry and one new one, on disk as in memory: the failed save must not leave its
  // entry behind in the service, or the retry would store it twice.
  EXPECT_EQ(entriesOnDisk().size(), 2u);
  EXPECT_EQ(service().vaultData()->entries.size(), 2u);
}

TEST_F(EntryEditorScreenTest, AMissingEntryClosesTheEditorWithItsText) {
  // loadEntry() runs inside openEditor() and finds no such id, so the bar is up and the editor
  // closed before anything is typed.
  auto editor = openEditor("fehlt");
  EXPECT_EQ(bar(), "Eintrag nicht gefunden – möglicherweise auf einem anderen Gerät gelöscht.");
  EXPECT_TRUE(closed());

  testing::RecordingScreenContext second;
  editor = std::make_unique<EntryEditorScreen>(second.context(), service(), icons_, nullptr,
                                               std::string("bank"));
  editor->loadEntry();
  editor->setText(EntryInput::notes, "x");
  // This time the entry was there at loading and goes while the form is open, so it is the save
  // that notices. It closes the editor with a text of its own and does not store the entry anew.
  runUntilComplete(service().softDeleteEntry(service().currentVaultId(), "bank"));
  runUntilComplete(editor->onSavePressed());
  EXPECT_EQ(second.snacks.current()->message,
            "Eintrag nicht mehr vorhanden – Änderungen konnten nicht gespeichert werden.");
  EXPECT_EQ(second.navigation, std::vector<std::string>{"pop RecordedScreen"});
  EXPECT_TRUE(entriesOnDisk().empty());
}

TEST_F(EntryEditorScreenTest, AnotherVaultOrALockClosesTheEditorEmptiedAndStoresNothing) {
  const core::VaultMeta arbeit = addPersonalVault("Arbeit");
  // Adding a vault does not switch to it: the current one is still the first, kept here for the
  // way back.
  const core::VaultMeta privat = *service().currentVault();
  // The lock comes last because nothing in the loop unlocks the vault again, while the switch is
  // undone at the end of its round.
  for (bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "lock" : "switch");
    testing::RecordingScreenContext screen;
    auto editor = std::make_unique<EntryEditorScreen>(screen.context(), service(), icons_, nullptr,
                                                      std::string("bank"));
    editor->loadEntry();
    editor->setText(EntryInput::password, "neu-und-geheim");
    const std::vector<VaultEntry> before = entriesOnDisk();
    if (lock) {
      service().lockAll();
    } else {
      runUntilComplete(service().switchVault(arbeit));
    }
    // The switch or the lock alone wipes the typed password and closes the editor, before any
    // save.
    EXPECT_EQ(editor->text(EntryInput::password), "");
    EXPECT_EQ(screen.navigation, std::vector<std::string>{"pop RecordedScreen"});
    // A save that still arrives must do nothing, or it would act on a vault the form was not
    // loaded from.
    runUntilComplete(editor->onSavePressed());
    EXPECT_EQ(entriesOnDisk().size(), before.size());
    EXPECT_EQ(entriesOnDisk().at(0).password, "alt");
    if (!lock) runUntilComplete(service().switchVault(privat));
  }
}

TEST_F(EntryEditorScreenTest, ANewPasswordFollowsTheVaultsGeneratorAndIsShown) {
  core::VaultSettings settings = service().vaultData()->settings;
  // A length of 32 and no symbols can both be seen in the result, which shows that the editor asks
  // the vault's settings.
  settings.defaultGenerator.length = 32;
  settings.defaultGenerator.symbols = false;
  runUntilComplete(service().updateSettings(settings));
  auto editor = openEditor(std::nullopt);
  EXPECT_TRUE(editor->obscurePassword());
  editor->regenerateEntryPassword();
  EXPECT_EQ(editor->text(EntryInput::password).size(), 32u);
  // The password is random, so its characters can only be checked as a set: npos means that none
  // lies outside letters and digits.
  EXPECT_EQ(
      editor->text(EntryInput::password)
          .find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
      std::string::npos);
  EXPECT_FALSE(editor->obscurePassword());
  EXPECT_EQ(bar(), "Neues Passwort generiert");
  EXPECT_EQ(screen_.snacks.current()->duration, 2s);
  // Generating in the form alone adds nothing to the generator history kept in the vault's
  // settings.
  EXPECT_TRUE(service().vaultData()->settings.generatorHistory.empty());
}

}  // namespace
}  // namespace brimlode::vault_ui
