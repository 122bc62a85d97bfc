/*
 * Checks that settleBeforeExit lets queued vault changes reach the file before it runs the quit
 * step, and that a quit step which throws still lets it finish. Both tests pass the quit as a
 * coroutine and drive everything on the main loop. The first notes the state of service and file
 * from inside the quit, then has a second service read the vault back.
 */
#include "bridge/update_exit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_secure_storage.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"

namespace brimlode::bridge {
namespace {

using testing::kMasterPassword;
using testing::runUntilComplete;

class SettleBeforeExitTest : public testing::VaultServiceTest {
 protected:
  void SetUp() override {
    createVault();
    runUntilComplete(
        service_->unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
  }

  // The entry titles a fresh service finds in the files, as the next run would.
  std::vector<std::string> titlesOnDisk() {
    // A service of its own initializes and unlocks from the files, so what service_ merely holds
    // in memory doesn't count.
    std::unique_ptr<core::VaultService> next = makeService();
    runUntilComplete(next->initialize());
    runUntilComplete(next->unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    std::vector<std::string> titles;
    for (const core::VaultEntry& entry : next->vaultData()->entries) titles.push_back(entry.title);
    return titles;
  }

  platform::MemorySecureStorage storage_;
  core::UnlockLockout lockout_{storage_, clock_, clock_};
};

TEST_F(SettleBeforeExitTest, QueuedChangesReachTheFileBeforeTheProgramQuits) {
  core::VaultEntry entry;
  entry.title = "Gerade gespeichert";
  // Started but not waited for: the change has to be still pending when settling begins, which the
  // next line makes sure of.
  auto added = testing::startTracked(service_->addEntry(service_->currentVaultId(), entry));
  ASSERT_TRUE(service_->pendingMutation());

  const std::string path = *service_->activeVaultPath();
  const std::string before = testing::readFileText(path);
  std::string fileAtQuit;
  // Starts as true so that a quit that never ran fails the check below.
  bool pendingAtQuit = true;
  auto settled =
      testing::startTracked(settleBeforeExit(*service_, lockout_, [&]() -> platform::Task<void> {
        // Noted inside the quit, because afterwards nobody could tell whether the write came
        // before it or after.
        pendingAtQuit = service_->pendingMutation();
        fileAtQuit = testing::readFileText(path);
        co_return;
      }));
  testing::iterateMainContextUntil(&settled->done);
  EXPECT_EQ(settled->failure(), "");
  EXPECT_TRUE(added->done);
  EXPECT_FALSE(pendingAtQuit);
  EXPECT_NE(fileAtQuit, before);
  EXPECT_EQ(fileAtQuit, testing::readFileText(path)) << "nothing was written after the quit";
  EXPECT_EQ(titlesOnDisk(), std::vector<std::string>{"Gerade gespeichert"});
}

TEST_F(SettleBeforeExitTest, AFailingQuitStillEndsTheWait) {
  auto settled =
      testing::startTracked(settleBeforeExit(*service_, lockout_, []() -> platform::Task<void> {
        throw std::runtime_error("the window is gone");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of being carried by the task.
        co_return;
      }));
  testing::iterateMainContextUntil(&settled->done);
  EXPECT_EQ(settled->failure(), "");
}

}  // namespace
}  // namespace brimlode::bridge
