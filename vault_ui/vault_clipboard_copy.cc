/*
 * Copies a text with the clearing time from the vault's settings and reports a failure as false
 * instead of throwing.
 */
#include "vault_ui/vault_clipboard_copy.h"

#include "platform/secret_bytes.h"
#include "vault_ui/entry_actions.h"

namespace brimlode::vault_ui {

platform::Task<bool> copyForVaultClearing(const core::VaultService& service,
                                          core::SecureClipboard& clipboard, std::string text) {
  if (text.empty()) co_return false;
  const std::optional<core::VaultData>& data = service.vaultData();
  // The data is a reference into the service, so the time is read out before the wait, during
  // which the vault may change.
  const int64_t seconds =
      data ? data->settings.clipboardClearSeconds : kClipboardSecondsWithoutData;
  bool copied = true;
  try {
    co_await clipboard.copy(platform::SecretBytes::fromText(text), seconds);
  } catch (...) {
    copied = false;
  }
  co_return copied;
}

}  // namespace brimlode::vault_ui
