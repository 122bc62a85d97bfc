/*
 * Reads and deletes the keys of firm vaults in secure storage, where the entry name is a fixed
 * prefix plus the vault id. A deletion can also be requested through a preference;
 * cleanupPendingFirmKeys works through these requests and clears one only after its key has been
 * removed.
 */
#include "core/unlock/firm_vault_keys.h"

#include <exception>
#include <vector>

#include "platform/async/unhandled_exception.h"
#include "platform/base64.h"
#include "platform/logger.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kFirmKeyPrefix[] = "brimlode_firm_key_";
constexpr char kPendingDeletePrefix[] = "brimlode_pending_firm_delete_";

const platform::Logger& log() {
  static const platform::Logger logger("VaultService");
  return logger;
}

std::string firmKeyName(const std::string& vaultId) { return kFirmKeyPrefix + vaultId; }

// The vault id that a pending request names, when its value agrees with its key. The id is taken
// from the key: a value that named another vault would otherwise delete that vault's key.
std::optional<std::string> requestedVaultId(platform::Preferences& preferences,
                                            const std::string& preferenceKey) {
  // sizeof counts the terminating zero of the array, hence the minus one: the prefix followed by
  // "abc" gives "abc". A key that is just the prefix gives an empty id, refused below.
  std::string vaultId = preferenceKey.substr(sizeof(kPendingDeletePrefix) - 1);
  std::optional<std::string> value = preferences.getString(preferenceKey);
  if (!value || vaultId.empty() || *value != vaultId) return std::nullopt;
  return vaultId;
}

}  // namespace

Task<std::optional<SecretBytes>> readFirmVaultKey(platform::SecureStorage& storage,
                                                  std::string vaultId) {
  std::optional<SecretBytes> stored = co_await storage.read(firmKeyName(vaultId));
  if (!stored) co_return std::nullopt;
  try {
    co_return platform::base64DecodeSecret(stored->textView());
  } catch (const platform::FormatError&) {
    log().warning("Firm key of a vault is not valid base64; ignored.");
  }
  // To the caller a damaged entry looks like a missing one; the entry itself stays in storage.
  co_return std::nullopt;
}

Task<void> deleteFirmVaultKey(platform::SecureStorage& storage, std::string vaultId) {
  co_await storage.remove(firmKeyName(vaultId));
}

Task<void> cleanupPendingFirmKeys(platform::SecureStorage& storage,
                                  platform::Preferences& preferences) {
  std::vector<std::string> requests;
  try {
    // The names are collected before the loop, which removes preferences as it goes.
    requests = preferences.keysWithPrefix(kPendingDeletePrefix);
  } catch (...) {
    log().warning("cleanupPendingFirmKeys: preferences unreadable: " +
                  platform::describeException(std::current_exception()));
    co_return;
  }
  for (const std::string& request : requests) {
    // The try is inside the loop so that one failing request does not hold up those after it.
    try {
      std::optional<std::string> vaultId = requestedVaultId(preferences, request);
      if (!vaultId) {
        log().warning("cleanupPendingFirmKeys: request " + request + " names another vault; kept.");
        continue;
      }
      // The key goes first. The other way round, a failed removal would leave a key that no
      // request mentions any more.
      co_await deleteFirmVaultKey(storage, *vaultId);
      preferences.remove(request);
    } catch (...) {
      log().warning("cleanupPendingFirmKeys: " + request + " kept for the next unlock: " +
                    platform::describeException(std::current_exception()));
    }
  }
}

}  // namespace brimlode::core
