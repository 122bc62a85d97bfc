#include "shell/start_screen.h"

#include "platform/async/main_context.h"
#include "platform/async/spawn.h"

namespace brimlode::shell {

using core::VaultState;

StartPage chooseStartPage(VaultState state, bool hasVaultData, std::optional<StartPage> shown) {
  if (state == VaultState::unlocked && hasVaultData) return StartPage::home;
  if (state == VaultState::uninitialized) return StartPage::setupWizard;
  // The wizard stays while a vault it made or restored opens, and when a restored vault did not
  // open (a wrong password): it shows that itself and the user tries again there.
  if ((state == VaultState::loading || state == VaultState::locked || state == VaultState::error) &&
      shown == StartPage::setupWizard) {
    return StartPage::setupWizard;
  }
  if (state != VaultState::loading) return StartPage::unlock;
  return StartPage::progress;
}

StartScreen::StartScreen(core::VaultService& vault, SyncServiceAccess& sync,
                         platform::WeakLivenessToken onScreen, Show show)
    : vault_(vault),
      sync_(sync),
      onScreen_(std::move(onScreen)),
      show_(std::move(show)),
      stateWatch_([&vault](auto listener) { return vault.addListener(std::move(listener)); },
                  [&vault] { return vault.state(); },
                  [this](const VaultState&, const VaultState&) { build(); }) {
  build();
}

void StartScreen::build() {
  startSyncAfterUnlock();
  StartPage page = chooseStartPage(vault_.state(), vault_.vaultData().has_value(), page_);
  if (page == page_) return;
  page_ = page;
  show_(page);
}

void StartScreen::startSyncAfterUnlock() {
  const bool unlockedWithData = vault_.state() == VaultState::unlocked && vault_.vaultData();
  if (!unlockedWithData) {
    syncStarted_ = false;
    return;
  }
  if (syncStarted_) return;
  syncStarted_ = true;
  // After the frame that shows the main screen, so that the run never delays it.
  platform::postToMainContext(
      [alive = alive_.weak(), onScreen = onScreen_, &sync = sync_, &vault = vault_] {
        if (!alive.alive() || !onScreen.alive()) return;
        platform::spawn(sync.onVaultUnlocked(vault));
      });
}

}  // namespace brimlode::shell
