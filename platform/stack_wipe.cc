#include "platform/stack_wipe.h"

#include <openssl/crypto.h>

namespace brimlode::platform {

// Not inlined, so that the area lies below the caller's frame; OPENSSL_cleanse is never
// optimised away.
__attribute__((noinline)) void wipeStackBelow() {
  unsigned char area[kStackWipeBytes];
  OPENSSL_cleanse(area, sizeof area);
}

}  // namespace brimlode::platform
