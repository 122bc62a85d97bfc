/*
 * Rates a password's age in whole days and words the note for it.
 */
#include "vault_ui/password_age_note.h"

#include "platform/clock.h"
#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui {

namespace {
constexpr int64_t kMillisPerDay = 86'400'000;
constexpr int64_t kOldDays = 90;
constexpr int64_t kOutdatedDays = 180;
}  // namespace

std::optional<PasswordAgeNote> PasswordAgeNote::of(const core::VaultEntry& entry, int64_t nowMs) {
  int64_t since = entry.passwordChangedAt.value_or(entry.createdAt);
  // Rounds down: 89 days and 23 hours count as 89 and give no note, 90 days give the orange one,
  // 180 the red one. A change date after `nowMs` gives negative days, so no note.
  int64_t days = platform::floorDiv(nowMs - since, kMillisPerDay);
  if (days < kOldDays) return std::nullopt;
  std::string count = std::to_string(days);
  if (days < kOutdatedDays) {
    return PasswordAgeNote{days, "Passwort ist " + count + " Tage alt", kFavoriteOrange};
  }
  return PasswordAgeNote{days, "Passwort veraltet (" + count + " Tage) – jetzt ändern", kErrorRed};
}

}  // namespace brimlode::vault_ui
