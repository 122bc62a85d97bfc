/*
 * Checks the handlers behind the create, rename, delete and select actions for vaults, using a
 * real vault service with a fake sheet, screen, firm service and biometric store. The sheet,
 * screen and biometric fakes write to one shared log, so a single comparison covers what happened
 * and in which order. Each test scripts the dialog's answer, runs the handler to its end, then
 * compares the log and the service's state. The log is cleared between steps that are compared
 * separately.
 */
#include "vault_ui/vault_management_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/envelope/recovery_block.h"
#include "core/records/exceptions.h"
#include "core/recovery/recovery_code.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/vault_ui/management_fakes.h"

namespace brimlode::vault_ui {
namespace {

using namespace brimlode::core;

namespace fs = std::filesystem;
using platform::SecretBytes;
using platform::Task;
using testing::kFirstPassword;
using testing::runUntilComplete;

class FakeBiometric final : public BiometricKeyStore {
 public:
  explicit FakeBiometric(Events& events) : events_(events) {}
  Task<bool> isBiometricUnlockEnabled() override { co_return enabled; }
  Task<void> storeBiometricKeys(const std::map<std::string, SecretBytes>& keys) override {
    // Throws before anything is logged, so a failed store leaves no trace in the events.
    if (fails) throw BiometricException("Schlüsselbund gesperrt", BiometricErrorType::unknown);
    std::string ids;
    // A key that is not 32 bytes long gets a question mark after its id, which makes the
    // comparison of the log fail.
    for (const auto& [id, key] : keys) ids += " " + id + (key.size() == 32 ? "" : "?");
    events_.push_back("biometric keys" + ids);
    co_return;
  }
  Task<bool> storeBiometricKeyWithFreshProof(const SecretBytes& key) override {
    if (!proofFresh) co_return false;
    storedKey = key.copy();
    events_.push_back("biometric key");
    co_return true;
  }

  bool enabled = false;
  bool fails = false;
  bool proofFresh = true;
  std::optional<SecretBytes> storedKey;

 private:
  Events& events_;
};

class VaultManagementHandlersTest : public testing::VaultManagementTest {
 protected:
  void createFromDialog(std::string name, bool firm) {
    sheet_.createChoice = CreateVaultChoice{std::move(name), firm};
    runUntilComplete(createVaultFromDialog(service(), sheet_, screen_, firmVaults_, biometric_));
  }

  // Declared before the fakes because each of them is constructed with a reference to it.
  Events events_;
  FakeScreen screen_{events_};
  FakeSheet sheet_{events_};
  FakeBiometric biometric_{events_};
};

TEST_F(VaultManagementHandlersTest, CreatingFromTheDialog) {
  createFirstVault();
  struct Case {
    std::string what;
    std::optional<CreateVaultChoice> choice;
    bool signedIn;
    Events events;
  };
  // The cases share one service and run in order, so vaults made by earlier ones remain. The
  // sign-in flag matters only for firm vaults: the personal case succeeds without it.
  const Case cases[] = {
      {"cancelled", std::nullopt, true, {"create dialog"}},
      {"personal",
       CreateVaultChoice{"Arbeit", false},
       false,
       {"create dialog", "refresh", snack(SnackType::success, 4, "Tresor \"Arbeit\" erstellt")}},
      {"firm without cloud",
       CreateVaultChoice{"Firma", true},
       false,
       {"create dialog", snack(SnackType::info, 4,
                               "Firmen-Tresore erfordern eine aktive Pellix Cloud Verbindung.")}},
      {"firm",
       CreateVaultChoice{"Firma", true},
       true,
       {"create dialog", "refresh",
        snack(SnackType::success, 4, "Firmen-Tresor \"Firma\" erstellt")}},
      {"name refused by the registry",
       CreateVaultChoice{std::string(51, 'x'), false},
       true,
       {"create dialog", snack(SnackType::error, 4, "Tresor konnte nicht erstellt werden.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    firmVaults_.signedIn = c.signedIn;
    sheet_.createChoice = c.choice;
    runUntilComplete(createVaultFromDialog(service(), sheet_, screen_, firmVaults_, biometric_));
    EXPECT_EQ(events_, c.events);
  }
  // Only the signed-in firm case reached the firm service. That vault is absent from the local
  // names, so it was not also created as a personal one.
  EXPECT_EQ(firmVaults_.created, (std::vector<std::string>{"Firma"}));
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit"}));
}

TEST_F(VaultManagementHandlersTest, CreatingStoresTheKeysOfEveryOpenVaultForBiometrics) {
  createFirstVault();
  biometric_.enabled = true;
  createFromDialog("Arbeit", false);
  std::string workId = service().vaults()[1].id;
  // The new id is known only after creation, so the expected log is built afterwards. Keys are
  // stored before the refresh and the success message.
  EXPECT_EQ(events_, (Events{"create dialog", "biometric keys default " + workId, "refresh",
                             snack(SnackType::success, 4, "Tresor \"Arbeit\" erstellt")}));

  // A failure to store them does not undo or hide the new vault.
  events_.clear();
  biometric_.fails = true;
  createFromDialog("Familie", false);
  EXPECT_EQ(events_, (Events{"create dialog", "refresh",
                             snack(SnackType::success, 4, "Tresor \"Familie\" erstellt")}));
}

TEST_F(VaultManagementHandlersTest, CreatingWhileLockedOrAfterTheScreenLeft) {
  createFromDialog("Arbeit", false);
  EXPECT_EQ(events_, (Events{"create dialog",
                             snack(SnackType::error, 4, "Tresor konnte nicht erstellt werden.")}));

  createFirstVault();
  events_.clear();
  // The screen goes away while the dialog is open. The handler must notice this once it has the
  // answer and stop before creating, refreshing or showing anything.
  sheet_.screenLeavesDuringDialog = &screen_.liveness;
  createFromDialog("Arbeit", false);
  EXPECT_EQ(events_, (Events{"create dialog"}));
  // With only the first vault the list is empty; creating a second puts both in it, which is why
  // other tests find the new one at index 1. Empty therefore means nothing was created.
  EXPECT_TRUE(service().vaults().empty());
}

TEST_F(VaultManagementHandlersTest, RenamingFromTheDialog) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  struct Case {
    std::optional<std::string> answer;
    Events events;
    std::string nameAfter;
  };
  // Each case builds on the one before: the padded answer is trimmed to "Büro", and the refused
  // 60-character name leaves that in place. The dialog still logs "Arbeit" because every case
  // passes the same record, taken before the renaming.
  const Case cases[] = {
      {std::nullopt, {"rename dialog Arbeit"}, "Arbeit"},
      {" Büro ", {"rename dialog Arbeit", "refresh"}, "Büro"},
      {std::string(60, 'n'),
       {"rename dialog Arbeit", snack(SnackType::error, 4, "Umbenennen fehlgeschlagen.")},
       "Büro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancelled"));
    events_.clear();
    sheet_.renameAnswer = c.answer;
    runUntilComplete(renameVaultFromDialog(service(), sheet_, screen_, work));
    EXPECT_EQ(events_, c.events);
    EXPECT_EQ(service().vaults()[1].name, c.nameAfter);
  }
}

TEST_F(VaultManagementHandlersTest, DeletingFromTheList) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  // The first vault is refused, and the error appears only after the dialog has closed.
  runUntilComplete(deleteVaultFromList(service(), sheet_, screen_, service().vaults()[0]));
  EXPECT_EQ(events_, (Events{"delete dialog closed",
                             snack(SnackType::error, 4, "Tresor konnte nicht gelöscht werden.")}));

  events_.clear();
  runUntilComplete(deleteVaultFromList(service(), sheet_, screen_, work));
  EXPECT_EQ(events_, (Events{"delete dialog closed", "refresh",
                             snack(SnackType::success, 4, "Tresor \"Arbeit\" gelöscht")}));
  EXPECT_FALSE(fs::exists(vaultFilePath(work.id)));
}

TEST_F(VaultManagementHandlersTest, SelectingFromTheListSwitchesAndRestartsTheNavigation) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  runUntilComplete(selectVaultFromList(service(), sheet_, screen_, work));
  EXPECT_EQ(events_, (Events{"sheet closed", "route /"}));
  EXPECT_EQ(service().currentVault()->id, work.id);
  EXPECT_EQ(service().state(), VaultState::unlocked);

  events_.clear();
  // Unlike creating, selecting still goes through once the screen has left: the vault switches to
  // "default", and only the restart of the navigation is dropped.
  screen_.liveness.revoke();
  runUntilComplete(selectVaultFromList(service(), sheet_, screen_, service().vaults()[0]));
  EXPECT_EQ(events_, (Events{"sheet closed"}));
  EXPECT_EQ(service().currentVault()->id, "default");
}

}  // namespace
}  // namespace brimlode::vault_ui
