#pragma once

#include <string>

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::vault_ui {

// Copies the text for the current vault's clearing time (30 s without data), without touching
// the auto-lock. True when the text reached the clipboard; an empty text copies nothing.
platform::Task<bool> copyForVaultClearing(const core::VaultService& service,
                                          core::SecureClipboard& clipboard, std::string text);

}  // namespace brimlode::vault_ui
