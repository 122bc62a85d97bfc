#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cloud/sync_service_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

// The steps of a run in which the remote version wins.
enum class Step { metaGet, conflictPut, vaultGet, localWrite, registryPut };

struct StepCase {
  const char* name;
  Step step;
  bool killed;  // else the network (or, for the local write, the disk) fails there
};

std::string stepName(const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; }

// Whatever happens at any step of a run, the vault file is a whole version, the old local one or
// the remote one, and when it is the remote one the old local text is kept as a conflict copy.
class SyncNothingLostTest : public SyncServiceRunsTest,
                            public ::testing::WithParamInterface<StepCase> {
 protected:
  void expectNothingLost(const std::string& oldLocal, const std::string& remote) {
    const std::string text = fileText();
    EXPECT_NO_THROW(core::VaultFile::fromJsonText(text));
    EXPECT_TRUE(text == oldLocal || text == remote) << text;
    // Only a run that got as far as the registry upload has taken the remote version.
    EXPECT_EQ(text == remote, GetParam().step == Step::registryPut);
    if (text != remote) return;
    bool kept = false;
    for (const std::string& id : fake_.vaultIds()) {
      if (id.starts_with("default-conflict-") && fake_.vaultText(id) == oldLocal) kept = true;
    }
    EXPECT_TRUE(kept) << "the remote version replaced a local one that has no copy";
  }

  // Answers the step's request so: failing it for a run in this process, holding it for the child.
  void scriptStep(Step step, const FakeAnswer& answer) {
    switch (step) {
      case Step::metaGet:
        fake_.script("GET", "/api/vault/meta", answer);
        break;
      case Step::conflictPut:
        fake_.scriptPrefix("PUT", "/api/vaults/default-conflict-", answer);
        break;
      case Step::vaultGet:
        fake_.script("GET", "/api/vault", answer);
        break;
      case Step::registryPut:
        fake_.script("PUT", "/api/registry", answer);
        break;
      case Step::localWrite:
        break;  // the disk's step, not the network's
    }
  }

  bool requestOfStepArrived(Step step) const {
    for (size_t i = baseline_; i < fake_.requests().size(); ++i) {
      const testing::LoggedRequest& request = fake_.requests()[i];
      const std::string seen = request.method + " " + request.path;
      if ((step == Step::metaGet && seen == "GET /api/vault/meta") ||
          (step == Step::conflictPut && seen.starts_with("PUT /api/vaults/default-conflict-")) ||
          (step == Step::vaultGet && seen == "GET /api/vault") ||
          (step == Step::registryPut && seen == "PUT /api/registry")) {
        return true;
      }
    }
    return false;
  }

  static bool stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
  }
};

TEST_P(SyncNothingLostTest, AtEveryStepTheVaultIsAWholeVersionAndTheLocalOneIsKept) {
  const StepCase& c = GetParam();
  const std::string oldLocal = fileText();
  const std::string remote = remoteVersion({"von B"}, clock_.nowMs() + 3'600'000);
  fake_.seedVault("default", remote);

  if (!c.killed) {
    scriptStep(c.step, FakeAnswer::with(503));
    std::optional<testing::FailingFileSystem> disk;
    if (c.step == Step::localWrite) disk.emplace(testing::FailingFileSystem::Call::write, 1, EIO);
    testing::runUntilComplete(sync_.syncActiveVault());
    disk.reset();
    waitUntil([&] { return !sync_.isSyncing(); });
    expectNothingLost(oldLocal, remote);
    return;
  }

  // The run in a process of its own, killed while the fake holds the step's request, or while
  // the new vault text is written but not yet renamed into place.
  vault_.lockAll();
  scriptStep(c.step, FakeAnswer::hang());
  std::ofstream(home_.home() / "root.pem") << certificates_->root;
  std::vector<std::string> argv = {BRIMLODE_BUILD_DIR "/bin/cloud-run",
                                   "--home",
                                   home_.home().string(),
                                   "--host",
                                   fake_.host(),
                                   "--root",
                                   (home_.home() / "root.pem").string(),
                                   "--password",
                                   testing::kMasterPassword,
                                   "--token",
                                   "a1",
                                   "--refresh",
                                   "r1"};
  if (c.step == Step::localWrite) argv.push_back("--pause-before-vault-rename");
  testing::ChildProcess child({.argv = argv, .environment = {}, .workingDirectory = {}});
  if (c.step == Step::localWrite) {
    // The child's stop is no event of this loop: wake it every few milliseconds to look again.
    const guint lookAgain = g_timeout_add(
        10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    waitUntil([&] { return stopped(child.pid()) || !child.running(); });
    g_source_remove(lookAgain);
  } else {
    waitUntil([&] { return requestOfStepArrived(c.step) || !child.running(); });
  }
  ASSERT_TRUE(child.running()) << child.errorOutput();
  kill(child.pid(), SIGKILL);
  EXPECT_EQ(child.waitForExit(10s), 128 + SIGKILL);
  expectNothingLost(oldLocal, remote);
}

INSTANTIATE_TEST_SUITE_P(Steps, SyncNothingLostTest,
                         ::testing::Values(StepCase{"MetaGetFails", Step::metaGet, false},
                                           StepCase{"ConflictPutFails", Step::conflictPut, false},
                                           StepCase{"VaultGetFails", Step::vaultGet, false},
                                           StepCase{"LocalWriteFails", Step::localWrite, false},
                                           StepCase{"RegistryPutFails", Step::registryPut, false},
                                           StepCase{"KilledAtMetaGet", Step::metaGet, true},
                                           StepCase{"KilledAtConflictPut", Step::conflictPut, true},
                                           StepCase{"KilledAtVaultGet", Step::vaultGet, true},
                                           StepCase{"KilledMidWrite", Step::localWrite, true},
                                           StepCase{"KilledAtRegistryPut", Step::registryPut,
                                                    true}),
                         stepName);

}  // namespace
}  // namespace brimlode::cloud
