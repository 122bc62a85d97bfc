/*
 * Runs the logic behind the manage-vaults sheet against a real vault service, while fakes of the
 * sheet and of the page under it record what is done to them in one shared event list. The fixture
 * sets up three vaults; a test that looks at rows must call controller() first, because row()
 * reads from the controller built there. Actions run to completion before the checks, which look
 * at rows, events, the service and the files on disk. The last tests cover the create form alone
 * and the categories editor, which keeps its own list until save() writes it to the vault.
 */
#include "vault_ui/manage_vaults_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/failing_file_system.h"
#include "tests/vault_ui/home_list_fixture.h"
#include "tests/vault_ui/management_fakes.h"
#include "vault_ui/categories_editor.h"
#include "vault_ui/vault_name_forms.h"

namespace brimlode::vault_ui {
namespace {

using namespace brimlode::core;
namespace fs = std::filesystem;
using testing::readFileText;
using testing::runUntilComplete;

// Reports biometric unlock as off and drops the keys it is handed, so no test depends on a key
// store of the machine.
class NoBiometrics final : public BiometricKeyStore {
 public:
  platform::Task<bool> isBiometricUnlockEnabled() override { co_return false; }
  platform::Task<void> storeBiometricKeys(
      const std::map<std::string, platform::SecretBytes>&) override {
    co_return;
  }
  platform::Task<bool> storeBiometricKeyWithFreshProof(const platform::SecretBytes&) override {
    co_return false;
  }
};

// A "Privat" active, B "Arbeit" open beside it, C "Familie" locked after a failed background
// unlock; the sheet over a page, both recording what the flows do to them.
class ManageVaultsControllerTest : public testing::HomeListTest {
 protected:
  void SetUp() override {
    HomeListTest::SetUp();
    addOtherVaults();
    // addOtherVaults() fills familie_, whose id is the key here, so it has to run first. The error
    // is put straight into the service's map, which spares a real background unlock with a wrong
    // password.
    internals().backgroundUnlockErrors()[familie_.id] = "Falsches Master-Passwort.";
    internals().notifyDataChanged();
  }

  // Builds the test's controller anew. A second call destroys the first controller, so nothing
  // taken from its rows may be used afterwards. Without sharing the callback stays an empty
  // std::function.
  ManageVaultsController& controller(bool withSharing = false) {
    std::function<void()> openSharing;
    if (withSharing) openSharing = [this] { events_.push_back("push /sharing"); };
    controller_.emplace(ManageVaultsServices{service(), biometric_, nullptr, openSharing}, sheet_,
                        screen_);
    return *controller_;
  }
  // Looks the row up by name at each call, as the tests change the vaults in between. controller_
  // must be set already; an unknown name throws, which gtest reports as a failure.
  const ManagedVaultRow& row(const std::string& name) {
    for (const ManagedVaultRow& row : controller_->rows()) {
      if (row.meta.name == name) return row;
    }
    throw std::out_of_range(name);
  }

  // Both fakes keep a reference to this list, so it is declared before them. Sharing it makes the
  // order of calls across sheet and page visible.
  Events events_;
  FakeScreen screen_{events_};
  FakeSheet sheet_{events_};
  NoBiometrics biometric_;
  // Declared last and so destroyed first, while the sheet, the page and the key store it was given
  // still exist.
  std::optional<ManageVaultsController> controller_;
};

TEST_F(ManageVaultsControllerTest, RowsShowStatusErrorAndMenu) {
  controller(/*withSharing=*/true);
  struct Expected {
    std::string name;
    std::string status;
    std::optional<std::string> error;
    bool unlocked;
    std::vector<VaultMenuItem> menu;
  };
  const Expected expected[] = {
      {"Privat", "Aktiv", std::nullopt, true, {VaultMenuItem::rename, VaultMenuItem::share}},
      {"Arbeit", "Entsperrt", std::nullopt, true, {VaultMenuItem::rename, VaultMenuItem::remove}},
      {"Familie",
       "Gesperrt",
       "Falsches Master-Passwort.",
       false,
       {VaultMenuItem::rename, VaultMenuItem::remove}},
  };
  // Stops the test here if a row is missing, because the loop below indexes three rows unchecked.
  ASSERT_EQ(controller_->rows().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const ManagedVaultRow& row = controller_->rows()[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(row.meta.name, expected[i].name);
    EXPECT_EQ(vaultStatusText(row), expected[i].status);
    EXPECT_EQ(shownBackgroundError(row), expected[i].error);
    EXPECT_EQ(row.isUnlocked, expected[i].unlocked);
    EXPECT_EQ(controller_->menuItems(row), expected[i].menu);
  }
  // Without a sharing page there is nothing to share.
  controller(/*withSharing=*/false);
  EXPECT_EQ(controller_->menuItems(row("Privat")), std::vector{VaultMenuItem::rename});
}

// Passes hand-built rows to the free functions, which covers combinations the fixture's vaults do
// not offer, such as a shared firm vault.
TEST_F(ManageVaultsControllerTest, StatusAndMenuByKind) {
  struct Case {
    bool active, unlocked, shared, firm;
    size_t count;
    std::string status;
    std::vector<VaultMenuItem> menu;
  };
  using enum VaultMenuItem;
  // Being active outranks the lock state: the second case is not unlocked and still reads "Aktiv".
  // Sharing is offered on the active vault alone, removal on a vault that is neither active nor a
  // firm vault, so the last case keeps just the renaming.
  const Case cases[] = {
      {true, true, false, false, 1, "Aktiv", {rename, share}},
      {true, false, true, false, 2, "Aktiv • Geteilt", {rename, share}},
      {false, true, true, false, 2, "Entsperrt • Geteilt", {rename, remove}},
      {false, false, true, false, 2, "Gesperrt • Geteilt", {rename, remove}},
      {false, true, true, true, 2, "Entsperrt • Geteilt", {rename}},
  };
  for (const Case& c : cases) {
    ManagedVaultRow row{
        .meta = {.id = "b", .name = "B", .isShared = c.shared, .isFirmVault = c.firm},
        .isActive = c.active,
        .isUnlocked = c.unlocked,
        .backgroundError = "Fehler",
        .vaultCount = c.count};
    SCOPED_TRACE(c.status);
    EXPECT_EQ(vaultStatusText(row), c.status);
    EXPECT_EQ(vaultMenuItems(row, true), c.menu);
    // Each row carries an error, but it is shown only for a vault that is neither active nor open,
    // here the fourth case.
    EXPECT_EQ(shownBackgroundError(row).has_value(), !c.active && !c.unlocked);
  }
}

TEST_F(ManageVaultsControllerTest, TickingAnOpenVaultShowsItOnTheHome) {
  controller();
  int changes = 0;
  controller_->setOnChanged([&] { ++changes; });
  // "Familie" is locked, so ticking it changes nothing and the current vault remains the one
  // shown.
  controller_->setShown(row("Familie"), true);
  EXPECT_EQ(service().shownVaultIds(), std::vector<std::string>{"default"});
  controller_->setShown(row("Arbeit"), true);
  EXPECT_EQ(service().shownVaultIds(), (std::vector<std::string>{"default", arbeit_.id}));
  EXPECT_TRUE(row("Arbeit").isShown);
  // The number of notifications for one tick is left open; at least one has to arrive.
  EXPECT_GE(changes, 1);
  bool listsMail = false;
  for (const CrossVaultEntryRow& entry : service().entriesOfShownVaults()) {
    // "b1" lives in "Arbeit" alone, so finding it proves that the home lists the entries of the
    // ticked vault.
    listsMail = listsMail || entry.entry.id == "b1";
  }
  EXPECT_TRUE(listsMail);
}

TEST_F(ManageVaultsControllerTest, RowsFollowTheService) {
  controller();
  // Entered by sync and tried in the background while the sheet is open.
  internals().backgroundUnlockErrors().erase(familie_.id);
  VaultMeta reisen;
  (void)addVaultWithOwnPassword("Reisen", testing::kFamilyPassword, reisen);
  // The new vault is entered beside the service, so the registry must be read again before the
  // notification; otherwise the controller would be told of a change the service does not know
  // yet.
  runUntilComplete(internals().reloadRegistry());
  internals().notifyDataChanged();
  EXPECT_EQ(controller_->rows().size(), 4u);
  EXPECT_EQ(shownBackgroundError(row("Familie")), std::nullopt);
}

TEST_F(ManageVaultsControllerTest, TappingSelectsOnlyAnotherVault) {
  controller();
  runUntilComplete(controller_->select(row("Privat")));
  // Tapping the current vault does nothing at all: the sheet is not even closed.
  EXPECT_TRUE(events_.empty());
  runUntilComplete(controller_->select(row("Arbeit")));
  // Comparing the whole list also fixes the order: the sheet closes before the route stack is
  // replaced.
  EXPECT_EQ(events_, (Events{"sheet closed", "route /"}));
  EXPECT_EQ(service().currentVault()->name, "Arbeit");
}

TEST_F(ManageVaultsControllerTest, SharingClosesTheSheetFirst) {
  controller(/*withSharing=*/true);
  controller_->share();
  EXPECT_EQ(events_, (Events{"sheet closed", "push /sharing"}));
}

TEST_F(ManageVaultsControllerTest, DeletingRemovesFileBackupAndRecord) {
  controller();
  const fs::path file = vaultFilePath(arbeit_.id);
  // copy_file() throws when the target exists, so this step also shows that no backup was there
  // before.
  fs::copy_file(file, file.string() + ".backup");
  runUntilComplete(controller_->remove(row("Arbeit")));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.string() + ".backup"));
  // Searches the raw text, so the name has to be gone from the registry file and not just from the
  // service's memory.
  EXPECT_EQ(readFileText(vaultDirectory() / "vaults.json").find("Arbeit"), std::string::npos);
  EXPECT_EQ(controller_->rows().size(), 2u);
  EXPECT_EQ(events_.back(), snack(SnackType::success, 4, "Tresor \"Arbeit\" gelöscht"));
}

TEST_F(ManageVaultsControllerTest, CreatingAndRenaming) {
  controller();
  // The fake dialog hands out this choice at once, and again at each later create() until it is
  // changed.
  sheet_.createChoice = CreateVaultChoice{"Reisen", false};
  runUntilComplete(controller_->create());
  EXPECT_EQ(events_.back(), snack(SnackType::success, 4, "Tresor \"Reisen\" erstellt"));
  EXPECT_EQ(row("Reisen").meta.isFirmVault, false);
  EXPECT_NE(readFileText(vaultDirectory() / "vaults.json").find("Reisen"), std::string::npos);

  sheet_.renameAnswer = "Büro";
  runUntilComplete(controller_->rename(row("Arbeit")));
  EXPECT_NE(readFileText(vaultDirectory() / "vaults.json").find("Büro"), std::string::npos);
  // Found under the new name with the old id: renaming leaves the id alone, and the vault's file
  // path is derived from it.
  EXPECT_EQ(row("Büro").meta.id, arbeit_.id);

  // Ten vaults are the registry's limit.
  for (int i = 0; i < 6; ++i) addPersonalVault("Nummer " + std::to_string(i));
  // Three vaults from the fixture, "Reisen" and the six numbered ones make ten.
  ASSERT_EQ(controller_->rows().size(), 10u);
  runUntilComplete(controller_->create());
  EXPECT_EQ(events_.back(), snack(SnackType::error, 4, "Tresor konnte nicht erstellt werden."));
  EXPECT_EQ(controller_->rows().size(), 10u);
}

TEST(CreateVaultFormTest, TrimsAndRefusesABlankName) {
  CreateVaultForm form;
  form.name = "   ";
  EXPECT_EQ(form.submit(), std::nullopt);
  form.name = "  Reisen ";
  form.isFirmVault = true;
  // Stops the test before the next lines dereference an empty optional. The name's outer blanks
  // are cut, so "  Reisen " gives "Reisen".
  ASSERT_TRUE(form.submit());
  EXPECT_EQ(form.submit()->name, "Reisen");
  EXPECT_TRUE(form.submit()->isFirmVault);
  EXPECT_EQ(form.firmSubtitle(), "Wird automatisch mit allen Firmenmitgliedern geteilt");
  form.isFirmVault = false;
  EXPECT_EQ(form.firmSubtitle(), "Privater Tresor — nur für dich");
  EXPECT_EQ(deleteVaultQuestion("Arbeit"),
            "Tresor \"Arbeit\" unwiderruflich löschen?\n\nAlle Einträge gehen verloren.");
}

class CategoriesEditorTest : public testing::HomeListTest {
 protected:
  // Opens the vault file anew with its password, so the answer cannot come from what the service
  // holds in memory.
  std::vector<std::string> categoriesOnDisk() {
    return testing::openVaultFileWith(vaultFilePath("default"), testing::kFirstPassword).categories;
  }
  // Counts the calls of the callback given to the editors, which is expected once per successful
  // save.
  int saved_ = 0;
};

TEST_F(CategoriesEditorTest, AddingTrimsAndRefusesDuplicates) {
  CategoriesEditor editor(service(), [this] { ++saved_; });
  const std::vector<std::string> before = editor.categories();
  // "Banking" has to be in the list from the start, or the refusal below would say nothing about
  // duplicates.
  ASSERT_NE(std::ranges::find(before, "Banking"), before.end());
  EXPECT_FALSE(editor.add("   "));
  EXPECT_FALSE(editor.add("Banking"));
  EXPECT_TRUE(editor.add(" Reisen "));
  EXPECT_EQ(editor.categories().back(), "Reisen");
  EXPECT_FALSE(editor.add("Reisen"));
  // Names are compared with their case, so "reisen" stands beside "Reisen"; that makes two
  // additions in all.
  EXPECT_TRUE(editor.add("reisen"));
  EXPECT_EQ(editor.categories().size(), before.size() + 2);
  // Nothing reaches the vault before saving.
  EXPECT_EQ(service().vaultData()->categories, before);
}

TEST_F(CategoriesEditorTest, SavingWritesTheListAndEntriesKeepTheirCategory) {
  const std::vector<std::string> before = categoriesOnDisk();
  {
    // This editor goes out of scope without save(), which is how a cancelled dialog ends; the file
    // must be unchanged afterwards.
    CategoriesEditor cancelled(service(), [this] { ++saved_; });
    cancelled.remove("Banking");
  }
  EXPECT_EQ(categoriesOnDisk(), before);

  CategoriesEditor editor(service(), [this] { ++saved_; });
  editor.remove("Banking");
  EXPECT_TRUE(runUntilComplete(editor.save()));
  EXPECT_EQ(saved_, 1);
  std::vector<std::string> onDisk = categoriesOnDisk();
  EXPECT_EQ(std::ranges::find(onDisk, "Banking"), onDisk.end());
  EXPECT_EQ(onDisk.size(), before.size() - 1);
  // Removing a category changes the list alone. Entry a2 keeps "Banking" although the list no
  // longer offers it.
  EXPECT_EQ(service().findEntryById("a2")->category, "Banking");
}

TEST_F(CategoriesEditorTest, AFailedWriteKeepsTheOldList) {
  const std::vector<std::string> before = categoriesOnDisk();
  CategoriesEditor editor(service(), [this] { ++saved_; });
  editor.remove("Banking");
  {
    // The rename fails with EACCES while this object lives. The block ends before the second save,
    // which needs a working file system.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    EXPECT_FALSE(runUntilComplete(editor.save()));
  }
  EXPECT_EQ(saved_, 0);
  // After the failure memory and file must agree on the old list, so the change may not stay
  // behind in the service.
  EXPECT_EQ(service().vaultData()->categories, before);
  EXPECT_EQ(categoriesOnDisk(), before);
  // The dialog's list stays as edited, and saving again works.
  EXPECT_EQ(editor.categories().size(), before.size() - 1);
  EXPECT_TRUE(runUntilComplete(editor.save()));
  EXPECT_EQ(saved_, 1);
}

}  // namespace
}  // namespace brimlode::vault_ui
