// The registry reader on any bytes: it may refuse them, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/storage/vault_registry.h"
#include "platform/brimlode_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brimlode::core::decodeVaultRegistry(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const brimlode::platform::BrimlodeException&) {
    // A refusal in the program's own terms is what loading turns into a rebuilt registry.
  }
  return 0;
}
