#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/records/vault_entry.h"

namespace brimlode::vault_ui {

// The note about an old password under the password of the entry detail.
struct PasswordAgeNote {
  int64_t days = 0;
  std::string text;
  std::string color;  // "#RRGGBB"

  // The note for the entry at `nowMs`: its age in whole days since the password changed (since
  // the entry was made when it never did); nothing under 90 days, an orange note under 180, then
  // a red one.
  static std::optional<PasswordAgeNote> of(const core::VaultEntry& entry, int64_t nowMs);

  bool operator==(const PasswordAgeNote&) const = default;
};

}  // namespace brimlode::vault_ui
