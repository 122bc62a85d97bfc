#pragma once

#include <vector>

#include "core/records/exceptions.h"
#include "core/service/autofill_sink.h"

namespace brimlode::testing {

// Keeps what the vault service hands to autofill; both calls can be made to fail.
class RecordingAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry> entries) override {
    updates.push_back(std::move(entries));
    if (fails) throw core::AutofillException("Autofill-Einträge konnten nicht aktualisiert werden");
    co_return;
  }
  platform::Task<void> clearEntries() override {
    ++clears;
    if (fails) throw core::AutofillException("clear refused");
    co_return;
  }

  std::vector<std::vector<core::VaultEntry>> updates;
  int clears = 0;
  bool fails = false;
};

}  // namespace brimlode::testing
