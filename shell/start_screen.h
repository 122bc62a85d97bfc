#pragma once

#include <functional>
#include <optional>

#include "core/records/enumerations.h"
#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "shell/selective_watch.h"
#include "shell/sync_service_access.h"

namespace brimlode::shell {

// What the start screen shows: the main screen, the first-run wizard, the unlock screen or the
// progress view while a vault opens.
enum class StartPage { home, setupWizard, unlock, progress };

// The page for the vault's state. `shown` is the page on screen before: a vault that is being
// created goes from uninitialized through loading, and vaults restored from the cloud through
// locked and loading to unlocked or, with a wrong password, error; the wizard then stays, since it
// shows its own progress and must keep its input and its failure notice.
StartPage chooseStartPage(core::VaultState state, bool hasVaultData,
                          std::optional<StartPage> shown);

// The root's first route: follows the vault's state (and nothing else the vault service
// announces), shows the page for it and, once per unlock, starts the sync run after the frame.
class StartScreen {
 public:
  using Show = std::function<void(StartPage page)>;

  // `show` is called with the first page at once and then with every different page. `onScreen`
  // tells whether the start screen is still shown when the sync run is due.
  StartScreen(core::VaultService& vault, SyncServiceAccess& sync,
              platform::WeakLivenessToken onScreen, Show show);
  StartScreen(const StartScreen&) = delete;
  StartScreen& operator=(const StartScreen&) = delete;

  StartPage page() const { return *page_; }
  bool syncStarted() const { return syncStarted_; }

 private:
  void build();
  void startSyncAfterUnlock();

  core::VaultService& vault_;
  SyncServiceAccess& sync_;
  platform::WeakLivenessToken onScreen_;
  Show show_;
  std::optional<StartPage> page_;
  bool syncStarted_ = false;
  platform::LivenessToken alive_;
  SelectiveWatch<core::VaultState> stateWatch_;
};

}  // namespace brimlode::shell
