/*
 * Holds the codes of the vault's TOTP entries and the second at which their rings stand. Two
 * sources drive it: the tick works the codes out again and moves the second on, and a service
 * notification reads the entries anew. Both renew codes only while the page is visible, so a
 * hidden page's entry list follows the vault while its codes stand still. Tiles, rings and copying
 * read this held state and work out no code themselves.
 */
#include "vault_ui/totp_overview_screen.h"

#include <chrono>
#include <utility>

#include "shell/shared_ui_helpers.h"
#include "vault_ui/totp.h"
#include "vault_ui/totp_code_text.h"
#include "vault_ui/vault_clipboard_copy.h"

namespace brimlode::vault_ui {

namespace {

constexpr std::chrono::milliseconds kBarDuration{2000};
// Lets ring() take an entry without a TOTP block, which has no period to read.
constexpr int64_t kPeriodWithoutBlock = 30;

// Rounds down: 1'999'999 microseconds are still second 1. SecondTick aims at the same boundaries.
int64_t unixSeconds(const platform::Clock& clock) {
  return platform::floorDiv(clock.nowMicros(), int64_t{1'000'000});
}

}  // namespace

TotpOverviewScreen::TotpOverviewScreen(shell::ScreenContext context, core::VaultService& service,
                                       core::SecureClipboard& clipboard,
                                       const platform::Clock& clock, platform::Timers& timers)
    : context_(std::move(context)),
      service_(service),
      clipboard_(clipboard),
      clock_(clock),
      entries_(readEntries()),
      second_(unixSeconds(clock)),
      tick_(clock, timers) {
  // The page is being built to be shown: its first codes come at once.
  computeCodes();
  tickWatch_ = tick_.addListener([this] {
    if (!visible()) return;
    refreshTotpCodes();
    // The rings count down every second even while the codes stay.
    state_.update([this] { second_ = unixSeconds(clock_); });
  });
  vaultWatch_ = service_.addListener([this] {
    std::vector<core::VaultEntry> now = readEntries();
    // A notification that leaves these entries equal causes no redraw.
    if (now == entries_) return;
    state_.update([this, &now] { entries_ = std::move(now); });
    // Gives new entries their code now instead of at the next tick. On a hidden page this does
    // nothing, and their tiles read the placeholder until a visible tick.
    refreshTotpCodes();
  });
}

std::vector<core::VaultEntry> TotpOverviewScreen::readEntries() const {
  std::vector<core::VaultEntry> withCodes;
  const std::optional<core::VaultData>& data = service_.vaultData();
  if (!data) return withCodes;
  for (const core::VaultEntry& entry : data->entries) {
    if (entry.otp) withCodes.push_back(entry);
  }
  return withCodes;
}

std::string TotpOverviewScreen::countText() const {
  return totpCountText(static_cast<int64_t>(entries_.size()));
}

std::string TotpOverviewScreen::tileCode(const std::string& entryId) const {
  auto held = codes_.find(entryId);
  return splitCodeForTile(held == codes_.end() ? kTotpPlaceholder : held->second);
}

std::optional<CountdownRingState> TotpOverviewScreen::ring(const core::VaultEntry& entry) const {
  return CountdownRingState::at(entry.otp ? entry.otp->period : kPeriodWithoutBlock, second_);
}

void TotpOverviewScreen::refreshTotpCodes() {
  if (visible()) computeCodes();
}

void TotpOverviewScreen::computeCodes() {
  std::map<std::string, std::string> fresh;
  for (const core::VaultEntry& entry : entries_) {
    // The dereference relies on readEntries, which lets in only entries with a block. A code that
    // cannot be made is held as the placeholder and does not stop the others.
    fresh.emplace(entry.id, currentTotpCodeOrPlaceholder(*entry.otp));
  }
  // The codes usually stay the same within a period, and then nothing is replaced or redrawn here.
  if (fresh == codes_) return;
  state_.update([this, &fresh] {
    codes_ = std::move(fresh);
    // Set in the same update as the codes, so that a new code and its restarted ring are drawn
    // together.
    second_ = unixSeconds(clock_);
  });
}

platform::Task<void> TotpOverviewScreen::copyTotpCode(std::string entryId, std::string title) {
  auto held = codes_.find(entryId);
  if (held == codes_.end()) co_return;
  // Copied out, because a tick during the wait below may replace codes_ and invalidate the
  // iterator.
  const std::string code = held->second;
  // The page may be gone after the wait, so what follows it uses this copy and the coroutine's own
  // values, no member.
  shell::ScreenContext context = context_;
  bool copied = false;
  // A code that could not be made is not worth copying.
  if (code != kTotpPlaceholder) copied = co_await copyForVaultClearing(service_, clipboard_, code);
  if (!context.shown()) co_return;
  shell::showSnack(
      context, copied ? "OTP-Code für \"" + title + "\" kopiert" : "Kopieren fehlgeschlagen",
      copied ? core::SnackType::info : core::SnackType::error, std::nullopt, kBarDuration);
}

}  // namespace brimlode::vault_ui
