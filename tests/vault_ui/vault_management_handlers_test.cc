#include "vault_ui/vault_management_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/envelope/recovery_block.h"
#include "core/records/exceptions.h"
#include "core/recovery/recovery_code.h"
#include "tests/core/support/vault_management_fixture.h"

namespace brimlode::vault_ui {
namespace {

using namespace brimlode::core;

namespace fs = std::filesystem;
using platform::SecretBytes;
using platform::Task;
using testing::kFirstPassword;
using testing::runUntilComplete;
using Events = std::vector<std::string>;

std::string snack(SnackType type, int64_t seconds, const std::string& message) {
  return "snack " + std::string(enumName(type)) + " " + std::to_string(seconds) + "s " + message;
}

// The page under the sheet; it writes what the handlers do to it into `events`.
class FakeScreen final : public ManagementScreen {
 public:
  explicit FakeScreen(Events& events) : events_(events) {}
  platform::WeakLivenessToken shown() const override { return liveness.weak(); }
  void setBusy(bool busy) override { events_.push_back(busy ? "busy" : "not busy"); }
  void replaceRouteStack(const std::string& route) override { events_.push_back("route " + route); }
  void showSnack(const std::string& message, SnackType type,
                 std::chrono::milliseconds duration) override {
    events_.push_back(snack(type, duration.count() / 1000, message));
  }
  platform::LivenessToken liveness;

 private:
  Events& events_;
};

class FakeSheet final : public ManageVaultsSheet {
 public:
  explicit FakeSheet(Events& events) : events_(events) {}
  platform::WeakLivenessToken shown() const override { return liveness.weak(); }
  Task<std::optional<CreateVaultChoice>> showCreateVaultDialog() override {
    events_.push_back("create dialog");
    if (screenLeavesDuringDialog) screenLeavesDuringDialog->revoke();
    co_return createChoice;
  }
  Task<std::optional<std::string>> showRenameVaultDialog(const VaultMeta& vault) override {
    events_.push_back("rename dialog " + vault.name);
    co_return renameAnswer;
  }
  void closeDeleteDialog() override { events_.push_back("delete dialog closed"); }
  void closeSheet() override { events_.push_back("sheet closed"); }
  void refresh() override { events_.push_back("refresh"); }

  platform::LivenessToken liveness;
  std::optional<CreateVaultChoice> createChoice;
  std::optional<std::string> renameAnswer;
  platform::LivenessToken* screenLeavesDuringDialog = nullptr;

 private:
  Events& events_;
};

class FakeBiometric final : public BiometricKeyStore {
 public:
  explicit FakeBiometric(Events& events) : events_(events) {}
  Task<bool> isBiometricUnlockEnabled() override { co_return enabled; }
  Task<void> storeBiometricKeys(const std::map<std::string, SecretBytes>& keys) override {
    if (fails) throw BiometricException("Schlüsselbund gesperrt", BiometricErrorType::unknown);
    std::string ids;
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
  EXPECT_EQ(firmVaults_.created, (std::vector<std::string>{"Firma"}));
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit"}));
}

TEST_F(VaultManagementHandlersTest, CreatingStoresTheKeysOfEveryOpenVaultForBiometrics) {
  createFirstVault();
  biometric_.enabled = true;
  createFromDialog("Arbeit", false);
  std::string workId = service().vaults()[1].id;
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
  sheet_.screenLeavesDuringDialog = &screen_.liveness;
  createFromDialog("Arbeit", false);
  EXPECT_EQ(events_, (Events{"create dialog"}));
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
  screen_.liveness.revoke();
  runUntilComplete(selectVaultFromList(service(), sheet_, screen_, service().vaults()[0]));
  EXPECT_EQ(events_, (Events{"sheet closed"}));
  EXPECT_EQ(service().currentVault()->id, "default");
}

}  // namespace
}  // namespace brimlode::vault_ui
