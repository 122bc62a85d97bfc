/*
 * Runs the backend's sync round on an in-memory server and checks which side wins, what is saved
 * as a conflict copy and in which order the backend is called. A test seeds the remote map, names
 * the calls that should fail, runs the task to its end and compares the recorded calls. The later
 * tests cover the cleanup of conflict copies, the flag that marks a run under way, and the text
 * shown for each kind of failure. The clock stands at 5000 ms, hence the copy's id
 * V1-conflict-5000.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/sync_backend.h"
#include "cloud/sync_error_message.h"
#include "cloud/sync_run_guard.h"
#include "core/records/exceptions.h"
#include "platform/http/http_exceptions.h"
#include "tests/fakes/memory_sync_backend.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::cloud {
namespace {

using Calls = std::vector<std::string>;

class SyncRoundTest : public ::testing::Test {
 protected:
  SyncRoundTest() { backend_.setCurrentVault("V1", "Privat"); }

  core::SyncResult sync(int64_t lastModified, const std::string& checksum) {
    return testing::runUntilComplete(
        backend_.sync("local", {.lastModified = lastModified, .checksum = checksum}));
  }

  // Declared before backend_, which takes it in its initializer: members are built in declaration
  // order.
  brimlode::testing::VirtualClock clock_{5'000'000};  // 5000 ms after the epoch
  brimlode::testing::MemorySyncBackend backend_{clock_};
};

// The modification times decide the winner, and the checksum noted at the last sync decides
// whether the remote text must be kept. At 10 against 10 the local side uploads, at 9 against 10
// the remote side is downloaded.
TEST_F(SyncRoundTest, TheNewerSideWinsAndTiesGoToTheLocalOne) {
  struct Case {
    std::string name;
    int64_t localModified;
    int64_t remoteModified;
    std::optional<std::string> lastSynced;
    core::SyncAction action;
    std::optional<std::string> data;
    Calls calls;
  };
  // When the local side wins and the remote checksum equals the last synced one, the upload
  // replaces a version this device already knows. In the third case it was never noted, so the
  // remote text is downloaded and saved as a copy before it is overwritten. data is filled when
  // the remote side wins, as the caller then has to take over that text.
  const std::vector<Case> cases = {
      {"tie, remote known",
       10,
       10,
       "remote",
       core::SyncAction::conflictResolved,
       std::nullopt,
       {"meta V1", "upload V1"}},
      {"local newer, remote known",
       11,
       10,
       "remote",
       core::SyncAction::conflictResolved,
       std::nullopt,
       {"meta V1", "upload V1"}},
      {"local newer, remote unknown",
       11,
       10,
       std::nullopt,
       core::SyncAction::conflictResolved,
       std::nullopt,
       {"meta V1", "download V1", "upload V1-conflict-5000", "upload V1"}},
      {"remote newer",
       9,
       10,
       "remote",
       core::SyncAction::conflictResolved,
       "remote text",
       {"meta V1", "upload V1-conflict-5000", "download V1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new backend for each case, so that neither the call log nor a noted checksum carries over.
    brimlode::testing::MemorySyncBackend backend(clock_);
    backend.setCurrentVault("V1", "Privat");
    backend.remote["V1"] = {"remote text",
                            {.lastModified = c.remoteModified, .checksum = "remote"}};
    if (c.lastSynced) backend.noteSynced("V1", *c.lastSynced);

    core::SyncResult result = testing::runUntilComplete(
        backend.sync("local", {.lastModified = c.localModified, .checksum = "local"}));

    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.data, c.data);
    EXPECT_EQ(backend.calls, c.calls);
    EXPECT_EQ(backend.currentVaultId(), "V1");
  }
}

// The remote side wins at 10 against 9, and the round finishes although the copy could not be
// saved. The copy must not be noted, because a noted one allows the cleanup to delete older
// copies.
TEST_F(SyncRoundTest, AFailedConflictCopyRestoresTheIdAndNotesNoCopy) {
  backend_.remote["V1"] = {"remote text", {.lastModified = 10, .checksum = "remote"}};
  backend_.failing = {"upload V1-conflict-5000"};
  core::SyncResult result = sync(9, "local");
  EXPECT_EQ(result.message, "Konflikt aufgelöst: Server-Version hat Vorrang.");
  EXPECT_EQ(backend_.conflictCopyOfThisRun(), std::nullopt);
  EXPECT_EQ(backend_.currentVaultId(), "V1");

  // Called directly, the same failure reaches the caller as an exception; the id must be restored
  // on that path too.
  EXPECT_THROW(testing::runUntilComplete(backend_.uploadConflictCopy("x")), core::SyncApiException);
  EXPECT_EQ(backend_.currentVaultId(), "V1");
}

TEST_F(SyncRoundTest, CleanupRunsOnlyAfterThisRunsCopyAndSkipsWhatFails) {
  for (const char* id : {"V1-conflict-1", "V1-conflict-2", "V2-conflict-1"}) {
    backend_.remote[id] = {"old", {}};
  }
  // A run that saved no copy of its own deletes nothing.
  testing::runUntilComplete(backend_.deleteConflictCopies());
  EXPECT_TRUE(backend_.calls.empty());

  backend_.remote["V1"] = {"remote text", {.lastModified = 10, .checksum = "remote"}};
  // Losing at 9 against 10 saves V1-conflict-5000, which entitles this run to clean up.
  sync(9, "local");
  backend_.calls.clear();
  backend_.failing = {"delete V1-conflict-1"};
  testing::runUntilComplete(backend_.deleteConflictCopies());
  // The failed delete of the first copy does not stop the loop. This run's own copy and the copy
  // of vault V2 are left out.
  EXPECT_EQ(backend_.calls, (Calls{"list", "forget V1-conflict-1", "delete V1-conflict-1",
                                   "forget V1-conflict-2", "delete V1-conflict-2", "forget V1"}));
  EXPECT_TRUE(backend_.remote.contains("V1-conflict-5000"));
  EXPECT_TRUE(backend_.remote.contains("V2-conflict-1"));

  backend_.calls.clear();
  // Without a list there is nothing to delete, yet the last step for V1 still runs.
  backend_.failing = {"list"};
  testing::runUntilComplete(backend_.deleteConflictCopies());
  EXPECT_EQ(backend_.calls, (Calls{"list", "forget V1"}));
}

TEST(SyncRunGuardTest, OnlyTheRunThatSetTheFlagClearsIt) {
  SyncRunFlag flag;
  int ended = 0;
  flag.onEnd([&] { ++ended; });
  SyncRunGuard first = flag.begin();
  first.release();
  SyncRunGuard second = flag.begin();
  // Releasing a guard twice has no effect, even though the flag now belongs to the second run.
  first.release();
  EXPECT_TRUE(flag.isSet()) << "an ended run cannot clear the flag of the next";
  {
    // Moving hands over the duty to clear the flag, which then happens at the end of this block.
    SyncRunGuard moved = std::move(second);
    EXPECT_TRUE(flag.isSet());
  }
  EXPECT_FALSE(flag.isSet());
  EXPECT_EQ(ended, 2);
}

TEST(SyncErrorMessageTest, OneTextPerKindOfFailure) {
  const std::string connection =
      "Keine Internetverbindung oder Server nicht erreichbar. Bitte später erneut versuchen.";
  const std::string invalid = "Ungültige Antwort vom Server.";
  struct Case {
    std::exception_ptr error;
    std::string message;
  };
  // Reading a number as a string makes the JSON library throw its own type error, which has to
  // give the same text as the platform's.
  nlohmann::json notAText = 1;
  std::exception_ptr typeError;
  try {
    (void)notAText.get<std::string>();
  } catch (...) {
    typeError = std::current_exception();
  }
  // The last two cases show that an exception's own text is not passed on to the user.
  const std::vector<Case> cases = {
      {std::make_exception_ptr(platform::NetworkTimeoutError("zu lange")),
       "Verbindung zum Sync-Anbieter hat zu lange gedauert. Bitte Internetverbindung prüfen."},
      {std::make_exception_ptr(platform::FormatError("kaputt")), invalid},
      {std::make_exception_ptr(platform::TypeError("kein Text")), invalid},
      {typeError, invalid},
      {std::make_exception_ptr(
           core::PellixCloudKeyRotationOverdueException("KEY_ROTATION_OVERDUE")),
       "Änderungen können erst gespeichert werden, wenn der Tresor-Besitzer den Schlüssel rotiert "
       "hat."},
      {std::make_exception_ptr(platform::SocketException("weg")), connection},
      {std::make_exception_ptr(platform::ClientException("geht nicht")), connection},
      {std::make_exception_ptr(platform::HandshakeException("abgelehnt")), connection},
      {std::make_exception_ptr(core::PellixCloudException("Nicht gefunden.")),
       "Sync fehlgeschlagen. Bitte später erneut versuchen."},
      {std::make_exception_ptr(std::runtime_error("?")),
       "Sync fehlgeschlagen. Bitte später erneut versuchen."},
  };
  for (const Case& c : cases) EXPECT_EQ(syncErrorMessage(c.error), c.message);
}

}  // namespace
}  // namespace brimlode::cloud
