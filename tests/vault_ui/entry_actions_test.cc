/*
 * Runs the entry actions (copy, open link, delete with undo, favourite, record a generated
 * password) against a real vault service that writes vault files. A recording screen context
 * captures snack bars, navigation and opened links, and a scripted dialog answers the delete
 * question. Results are checked on both sides: what the user sees and what is in memory or on
 * disk. Two clocks are involved: screen_.clock drives the highlight, and the fixture's clock_
 * drives the clearing of the clipboard.
 */
#include "vault_ui/entry_actions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <stdexcept>

#include "core/records/exceptions.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using core::FieldType;
using core::SnackType;
using core::VaultEntry;
using testing::runUntilComplete;

// Answers from a script: true, false or none.
class ScriptedDeleteConfirmation final : public DeleteConfirmation {
 public:
  // Records the title before answering, so refused questions are counted too. An exhausted script
  // answers none.
  platform::Task<std::optional<bool>> confirmDeleteByTitle(std::string title) override {
    asked.push_back(title);
    std::optional<bool> answer = answers.empty() ? std::nullopt : answers.front();
    if (!answers.empty()) answers.pop_front();
    co_return answer;
  }
  std::vector<std::string> asked;
  std::deque<std::optional<bool>> answers;
};

// The visible parts of a snack bar, without its id, so that one comparison covers them all.
struct Bar {
  std::string message;
  SnackType type;
  std::chrono::milliseconds duration;
  std::string action;
  bool operator==(const Bar&) const = default;
};

class EntryActionsTest : public testing::VaultManagementTest {
 protected:
  // Tests start with one unlocked vault that holds only bank_.
  void SetUp() override {
    createFirstVault();
    runUntilComplete(service().addEntry(vaultId(), bank_));
  }

  // Asked anew on each call, because switching vaults changes it.
  std::string vaultId() { return service().currentVaultId(); }
  shell::ScreenContext& context() { return screen_.context(); }
  std::optional<Bar> bar() { return bar(screen_); }
  static std::optional<Bar> bar(testing::RecordingScreenContext& screen) {
    const std::optional<shell::SnackBar>& current = screen.snacks.current();
    if (!current) return std::nullopt;
    return Bar{current->message, current->type, current->duration,
               current->action ? current->action->label : ""};
  }
  std::string fileText(const std::string& vault = "default") {
    return testing::readFileText(core::vaultFilePath(vault));
  }
  // Opens the vault file again with the password instead of asking the service, so it shows what
  // was saved, in stored order.
  std::vector<std::string> idsOnDisk() {
    std::vector<std::string> ids;
    for (const VaultEntry& entry :
         testing::openVaultFileWith(*service().activeVaultPath(), testing::kFirstPassword)
             .entries) {
      ids.push_back(entry.id);
    }
    return ids;
  }
  void copy(const std::string& value, const std::string& label) {
    runUntilComplete(copyFieldToClipboard(context(), service(), clipboard_, highlight_,
                                          platform::SecretBytes::fromText(value), label,
                                          [this] { ++completedActions_; }));
  }
  // The clipboard keeps the text until the clearing time is up, then no longer.
  void expectClearedAfter(std::chrono::seconds clearing, const std::string& text) {
    // Stops one second short of the limit first, so clearing too early fails as well as clearing
    // too late.
    clock_.advanceBy(clearing - 1s);
    EXPECT_EQ(system_.text, text);
    clock_.advanceBy(1s);
    // The clearing is completed through the main context, so it has to be drained before the text
    // is read.
    testing::drainMainContext();
    EXPECT_NE(system_.text, text);
  }
  void deleteBank() { deleteBank(screen_); }
  void deleteBank(testing::RecordingScreenContext& screen) {
    // Replaces whatever is left of the script, so this deletion is always confirmed.
    confirmation_.answers = {true};
    runUntilComplete(
        deleteEntryWithUndo(screen.context(), service(), confirmation_, bank_, vaultId()));
  }
  void pressUndo() {
    // Pressing the action gives nothing to wait for. The first drain lets the undo start, the loop
    // waits for its save, and the last drain lets the follow-up work, such as the snack bar,
    // finish.
    screen_.snacks.pressAction(screen_.snacks.current()->id);
    testing::drainMainContext();
    testing::iterateMainContextWhile([this] { return service().pendingMutation(); });
    testing::drainMainContext();
  }

  // The fixed times let a test see whether a restored entry keeps its own times or gets new ones.
  VaultEntry bank_{
      .id = "bank", .title = "Bank", .password = "geheim", .createdAt = 1000, .modifiedAt = 2000};
  testing::RecordingScreenContext screen_;
  int redraws_ = 0;
  // Declared after screen_ and redraws_, because it uses the screen's clock and its callback
  // counts into redraws_.
  CopyHighlight highlight_{screen_.clock, [this] { ++redraws_; }};
  int completedActions_ = 0;
  ScriptedDeleteConfirmation confirmation_;
};

TEST_F(EntryActionsTest, ACopyIsConfirmedAndHighlightedUntil1200MsAfterTheLastOne) {
  runUntilComplete(service().updateSettings([this] {
    core::VaultSettings settings = service().vaultData()->settings;
    settings.clipboardClearSeconds = 12;
    return settings;
  }()));
  copy("geheim", "Passwort");
  EXPECT_EQ(system_.text, "geheim");
  EXPECT_EQ(bar(), (Bar{"Passwort kopiert", SnackType::info, 2s, ""}));
  EXPECT_EQ(highlight_.label(), "Passwort");
  // The second copy comes at 500 ms and restarts the 1200 ms, so the highlight ends at 1700 ms. At
  // 1600 ms it is still there; a leftover timer of the first copy would have removed it at 1200
  // ms.
  screen_.clock.advanceBy(500ms);
  copy("octo", "Benutzername");
  EXPECT_EQ(highlight_.label(), "Benutzername");
  screen_.clock.advanceBy(1100ms);
  EXPECT_EQ(highlight_.label(), "Benutzername");
  screen_.clock.advanceBy(100ms);
  EXPECT_EQ(highlight_.label(), std::nullopt);
  EXPECT_EQ(completedActions_, 2);

  // 12 s comes from the settings saved above; the test without vault data gets 30 s.
  expectClearedAfter(12s, "octo");
}

TEST_F(EntryActionsTest, OnlyASuccessfulCopyOfAValueIsConfirmed) {
  system_.writeFails = true;
  copy("geheim", "Passwort");
  EXPECT_EQ(bar(), (Bar{"Kopieren fehlgeschlagen — Zwischenablage nicht verfügbar.",
                        SnackType::error, 4s, ""}));
  system_.writeFails = false;
  // The error bar is hidden so that a bar seen below could only come from the second copy.
  screen_.snacks.hide(screen_.snacks.current()->id);
  copy("", "Notiz");
  EXPECT_EQ(bar(), std::nullopt);
  EXPECT_TRUE(system_.writes.empty());
  EXPECT_EQ(highlight_.label(), std::nullopt);
  // Covers both attempts: neither the failed write nor the second copy may call the completion
  // callback.
  EXPECT_EQ(completedActions_, 0);
  EXPECT_EQ(redraws_, 0);

  // Without vault data the clipboard is cleared after 30 s.
  service().lockAll();
  testing::drainMainContext();
  copy("geheim", "Passwort");
  expectClearedAfter(30s, "geheim");
}

TEST_F(EntryActionsTest, LinksOpenInTheirOwnSchemeWithTheValueEncoded) {
  struct Case {
    FieldType type;
    std::string value;
    std::optional<std::string> address;
  };
  // A web address without a scheme gets https, and "httpbin.org" shows that starting with "http"
  // is not enough to count as one. Reserved characters in a mail address are encoded, so
  // "?attach=" stays part of the address and does not become a mailto field. Text and date fields
  // open nothing, even if the value looks like a link.
  const std::vector<Case> cases = {
      {FieldType::url, "example.com", "https://example.com"},
      {FieldType::url, "https://x.de", "https://x.de"},
      {FieldType::url, "HTTP://x.de", "HTTP://x.de"},
      {FieldType::url, "httpbin.org", "https://httpbin.org"},
      {FieldType::email, "a@b.de", "mailto:a@b.de"},
      {FieldType::email, "a@b.de?attach=/etc/passwd", "mailto:a@b.de%3Fattach%3D%2Fetc%2Fpasswd"},
      {FieldType::phone, "+49 30 1234", "tel:+49%2030%201234"},
      {FieldType::text, "https://x.de", std::nullopt},
      {FieldType::date, "01.01.2000", std::nullopt},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value);
    // Cleared for each row, so that a row which opens nothing is not compared with the link of the
    // row before.
    screen_.links.opened.clear();
    openEntryLink(context(), {.label = "L", .value = row.value, .type = row.type});
    EXPECT_EQ(screen_.links.opened,
              row.address ? std::vector<std::string>{*row.address} : std::vector<std::string>{});
  }
  screen_.links.throws = true;
  openEntryLink(context(), {.label = "L", .value = "x.de", .type = FieldType::url});
  EXPECT_EQ(bar(), (Bar{"Konnte nicht geöffnet werden", SnackType::info, 4s, ""}));
}

TEST_F(EntryActionsTest, UndoBringsTheDeletedEntryBackAtTheEnd) {
  // A second entry makes the order visible: "bank, mail" becomes "mail" after deletion and "mail,
  // bank" after the undo.
  runUntilComplete(service().addEntry(vaultId(), VaultEntry{.id = "mail", .title = "Mail"}));
  // A refused deletion comes first; it leaves the file alone and does not close the screen, so a
  // single pop is recorded in the end.
  confirmation_.answers = {false};
  runUntilComplete(deleteEntryWithUndo(context(), service(), confirmation_, bank_, vaultId()));
  EXPECT_EQ(idsOnDisk(), (std::vector<std::string>{"bank", "mail"}));

  deleteBank();
  EXPECT_EQ(confirmation_.asked, (std::vector<std::string>{"Bank", "Bank"}));
  EXPECT_EQ(screen_.navigation, (std::vector<std::string>{"pop RecordedScreen"}));
  EXPECT_EQ(bar(), (Bar{"\"Bank\" gelöscht", SnackType::info, 5s, "Rückgängig"}));
  EXPECT_EQ(idsOnDisk(), (std::vector<std::string>{"mail"}));

  pressUndo();
  EXPECT_EQ(idsOnDisk(), (std::vector<std::string>{"mail", "bank"}));
  const VaultEntry restored = *service().findEntryById("bank");
  // The undo puts the old entry back with its own times, instead of creating a new one.
  EXPECT_EQ(restored.createdAt, 1000);
  EXPECT_EQ(restored.modifiedAt, 2000);
  EXPECT_EQ(restored.password, "geheim");
  EXPECT_EQ(bar(), std::nullopt);
}

TEST_F(EntryActionsTest, UndoAfterALockOrASwitchRestoresNothingAnywhere) {
  const core::VaultMeta arbeit = addPersonalVault("Arbeit");
  const core::VaultMeta privat = *service().currentVault();
  // The lock round comes first and leaves the vault locked and the entry deleted. The next round
  // therefore unlocks and adds bank_ again before it tests the switch.
  for (bool lock : {true, false}) {
    SCOPED_TRACE(lock ? "lock" : "switch");
    if (!service().isUnlocked()) {
      runUntilComplete(
          service().unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
    }
    ASSERT_EQ(service().currentVaultId(), privat.id);
    if (!service().findEntryById(bank_.id)) runUntilComplete(service().addEntry(vaultId(), bank_));
    // A screen of its own for each round, so no snack bar carries over.
    testing::RecordingScreenContext screen;
    deleteBank(screen);
    ASSERT_TRUE(bar(screen));
    // The action is copied because locking removes the snack bar; calling the copy later acts like
    // a press that arrives too late.
    std::function<void()> undo = screen.snacks.current()->action->onPressed;
    if (lock) {
      service().lockAll();
      EXPECT_EQ(bar(screen), std::nullopt);
    } else {
      runUntilComplete(service().switchVault(arbeit));
      EXPECT_TRUE(bar(screen));
    }
    // Read after the lock or switch, so that anything those steps save is not mistaken for the
    // undo's work.
    const std::string privatBefore = fileText(privat.id);
    const std::string arbeitBefore = fileText(arbeit.id);
    undo();
    testing::iterateMainContextWhile([this] { return service().pendingMutation(); });
    testing::drainMainContext();
    EXPECT_EQ(bar(screen), (Bar{"Wiederherstellung fehlgeschlagen – Tresor ggf. gesperrt.",
                                SnackType::error, 4s, ""}));
    // Both files are compared: the entry must return neither to the vault it came from nor to the
    // one now open.
    EXPECT_EQ(fileText(privat.id), privatBefore);
    EXPECT_EQ(fileText(arbeit.id), arbeitBefore);
  }
}

TEST_F(EntryActionsTest, AFailedFavouriteOrDeleteIsShown) {
  struct Case {
    bool locked;
    std::string message;
  };
  // The order matters, because nothing unlocks the service again after the second row.
  for (const Case& row : {Case{false, "Speichern fehlgeschlagen: Bitte erneut versuchen."},
                          Case{true, "Speichern fehlgeschlagen: Tresor ist gesperrt."}}) {
    SCOPED_TRACE(row.message);
    if (row.locked) service().lockAll();
    for (bool favourite : {true, false}) {
      // Removes the bar of the previous action, which has the same text and would otherwise hide a
      // missing one.
      screen_.snacks.hide(screen_.snacks.current() ? screen_.snacks.current()->id : 0);
      const std::string before = fileText();
      {
        // Renaming fails only inside this block, so the file can be read normally afterwards.
        testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
        if (favourite) {
          runUntilComplete(toggleEntryFavorite(context(), service(), bank_, "default"));
        } else {
          deleteBank();
        }
      }
      EXPECT_EQ(bar(), (Bar{row.message, SnackType::error, 4s, ""}));
      EXPECT_EQ(fileText(), before);
      // A failed deletion must leave the entry's screen open.
      EXPECT_TRUE(screen_.navigation.empty());
    }
  }
}

TEST_F(EntryActionsTest, AFavouriteToggleStoresTheFlippedFlag) {
  runUntilComplete(toggleEntryFavorite(context(), service(), bank_, vaultId()));
  // Looked up in the service, because bank_ is the test's own object and not the stored entry.
  EXPECT_TRUE(service().findEntryById("bank")->favorite);
  EXPECT_EQ(bar(), std::nullopt);
}

TEST_F(EntryActionsTest, AGeneratedPasswordIsRecordedUnlessItIsTheNewest) {
  const core::GeneratorOptions options{.symbols = false};
  auto record = [&](const std::string& password) {
    runUntilComplete(recordGeneratedPassword(context(), service(), password, options));
  };
  // Only a repeat of the newest password is skipped. The second "erstes" is dropped, but after
  // "zweites" it is recorded again, so four calls leave three items, oldest first.
  record("erstes");
  record("erstes");
  record("zweites");
  record("erstes");
  std::vector<std::string> history;
  for (const core::GeneratorHistoryItem& item : service().vaultData()->settings.generatorHistory) {
    history.push_back(item.password + " " + std::to_string(item.length) + " " + item.charset);
  }
  EXPECT_EQ(history,
            (std::vector<std::string>{"erstes 6 Aa9-", "zweites 7 Aa9-", "erstes 6 Aa9-"}));

  {
    // With an open vault a failed save is reported.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    record("drittes");
  }
  EXPECT_EQ(bar(), (Bar{"Speichern fehlgeschlagen.", SnackType::error, 4s, ""}));
  screen_.snacks.hide(screen_.snacks.current()->id);
  // With a locked vault there is no history to write to, and nothing is shown; the earlier bar was
  // hidden so that this can be seen.
  service().lockAll();
  record("viertes");
  EXPECT_EQ(bar(), std::nullopt);
}

TEST(MapSaveErrorTest, TheVaultServiceSpeaksForItselfAndEverythingElseAsksForAnotherTry) {
  struct Case {
    std::exception_ptr failure;
    std::string message;
  };
  // The type of the exception decides, not its text. A VaultServiceException is shown word for
  // word, while a storage error gets the general message, which keeps its file path off the
  // screen.
  const std::vector<Case> cases = {
      {std::make_exception_ptr(core::VaultServiceException("Tresor ist gesperrt.")),
       "Tresor ist gesperrt."},
      {std::make_exception_ptr(core::VaultServiceException("Eintrag nicht gefunden: 413")),
       "Eintrag nicht gefunden: 413"},
      {std::make_exception_ptr(core::LocalStorageException(
           "Fehler beim Speichern der Tresor-Datei: /home/413/Brimlode: network timeout")),
       "Bitte erneut versuchen."},
      {std::make_exception_ptr(std::runtime_error("mutex")), "Bitte erneut versuchen."},
  };
  for (const Case& row : cases) EXPECT_EQ(mapSaveError(row.failure), row.message);
}

}  // namespace
}  // namespace brimlode::vault_ui
