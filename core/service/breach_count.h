#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/records/vault_entry.h"

namespace brimlode::core {

// The password stamp of an entry: when its password was last changed, else when it was made. A
// breach count holds only while the entry still has the stamp it was checked with.
inline int64_t passwordStamp(const VaultEntry& entry) {
  return entry.passwordChangedAt.value_or(entry.createdAt);
}

// How often the password of an entry was found in known data breaches, with the entry's password
// stamp at the check.
struct BreachCount {
  int64_t count = 0;
  int64_t passwordStamp = 0;

  bool operator==(const BreachCount&) const = default;
};

// Breach counts by entry id.
using BreachCounts = std::map<std::string, BreachCount>;

}  // namespace brimlode::core
