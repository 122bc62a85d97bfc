#pragma once

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// A new vault key: 32 bytes from the secure random source, an AES-256-GCM key.
platform::SecretBytes generateVaultKey();

}  // namespace brimlode::sharing
