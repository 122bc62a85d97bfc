#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/records/vault_entry.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "vault_ui/countdown_ring_state.h"
#include "vault_ui/second_tick.h"

namespace brimlode::vault_ui {

// The home's "OTP" page: every entry of the current vault with a TOTP block, in stored order,
// with its live code. The codes are worked out on every second while the page is the home's
// visible page and nothing lies above it; the first tick after it shows again brings them up to
// date. The view redraws on state(): the list when entries() changed, codes and rings on every
// tick.
class TotpOverviewScreen {
 public:
  TotpOverviewScreen(shell::ScreenContext context, core::VaultService& service,
                     core::SecureClipboard& clipboard, const platform::Clock& clock,
                     platform::Timers& timers);
  TotpOverviewScreen(const TotpOverviewScreen&) = delete;
  TotpOverviewScreen& operator=(const TotpOverviewScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  const std::vector<core::VaultEntry>& entries() const { return entries_; }
  // "N Code" / "N Codes".
  std::string countText() const;
  // The tile's code: split in two from 4 characters, "--- ---" while none is held.
  std::string tileCode(const std::string& entryId) const;
  // The ring of the entry's period at the second of the last refresh.
  std::optional<CountdownRingState> ring(const core::VaultEntry& entry) const;

  // Told by the home when this page becomes the visible one and when it stops being it.
  void setPageShown(bool shown) { pageShown_ = shown; }
  bool pageShown() const { return pageShown_; }

  // The second's work: skipped while hidden; the codes are replaced when one changed.
  void refreshTotpCodes();
  // Copies the code held for the entry; a failed code copies nothing.
  platform::Task<void> copyTotpCode(std::string entryId, std::string title);

 private:
  std::vector<core::VaultEntry> readEntries() const;
  void computeCodes();
  bool visible() const { return pageShown_ && context_.isTopPage(); }

  shell::ScreenContext context_;
  core::VaultService& service_;
  core::SecureClipboard& clipboard_;
  const platform::Clock& clock_;
  shell::ScreenState state_;
  std::vector<core::VaultEntry> entries_;
  std::map<std::string, std::string> codes_;
  int64_t second_ = 0;
  bool pageShown_ = true;
  SecondTick tick_;
  platform::Subscription tickWatch_;
  platform::Subscription vaultWatch_;
};

}  // namespace brimlode::vault_ui
