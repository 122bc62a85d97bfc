#pragma once

#include <vector>

#include "core/records/vault_entry.h"
#include "core/service/autofill_sink.h"
#include "engine/method_call.h"
#include "engine/method_channel.h"
#include "engine/variant.h"

namespace brimlode::bridge {

// Hands the unlocked vault's entries to the platform's autofill side over the channel
// reverseDomainId() + "/autofill" and clears them again on lock. Where no native side handles
// the channel (the desktop today) every call is a quiet no-op.
class AutofillService final : public core::AutofillSink {
 public:
  // Registers the handler of the native side's calls.
  AutofillService();

  // Invokes "updateEntries" {"entries": one record per entry}. A missing native side is ignored;
  // an error it reports raises core::AutofillException.
  platform::Task<void> updateEntries(std::vector<core::VaultEntry> entries) override;
  // Invokes "clearEntries"; every failure is ignored.
  platform::Task<void> clearEntries() override;

  // One entry as the native side reads it: a dictionary (a{sv}) with the keys in their fixed
  // order, "iconBase64" a maybe-string.
  static engine::Variant autofillRecord(const core::VaultEntry& entry);

 private:
  static void onNativeCall(const engine::MethodCall& call);

  engine::MethodChannel channel_;
};

}  // namespace brimlode::bridge
