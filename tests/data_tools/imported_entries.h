#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/records/vault_entry.h"
#include "tests/core/support/record_json.h"

namespace brimlode::testing {

inline constexpr int64_t kImportTimeMs = 1'767'225'600'000;

// An entry as an import makes it: created and modified at the import time.
inline core::VaultEntry imported(core::VaultEntry entry) {
  entry.createdAt = entry.modifiedAt = kImportTimeMs;
  return entry;
}

// Compares whole entries (operator== sees only id, modifiedAt and favorite); the ids are fresh
// random ones, so each expected entry takes the id of the entry at its place.
inline void expectEntries(const std::vector<core::VaultEntry>& actual,
                          std::vector<core::VaultEntry> expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_FALSE(actual[i].id.empty());
    expected[i].id = actual[i].id;
    EXPECT_EQ(jsonTreeOf(actual[i]).dump(1), jsonTreeOf(expected[i]).dump(1)) << "entry " << i;
  }
}

}  // namespace brimlode::testing
