#pragma once

#include <vector>

#include "core/service/autofill_sink.h"

namespace brimlode::app {

// The vault service's autofill sink until the browser bridge brings the platform's autofill
// service: it takes the entries and the clearing and passes them nowhere.
class DisabledAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

}  // namespace brimlode::app
