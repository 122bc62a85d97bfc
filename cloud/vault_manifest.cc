/*
 * Turns the server's manifest JSON into a VaultManifest without trusting its shape. Fields that
 * are missing or of the wrong type fall back to defaults instead of throwing, and times are
 * checked against the caller's clock.
 */
#include "cloud/vault_manifest.h"

namespace brimlode::cloud {

namespace {

constexpr int64_t kOneDayMs = 86'400'000;

// With nowMs at 1,000,000,000 a value of 1,086,400,000 is kept, while 1,086,400,001 is more than a
// day ahead and becomes 1,000,000,000.
int64_t sanitisedTime(const nlohmann::json& object, int64_t nowMs) {
  // The contains() test has to come first: operator[] on a const object requires that the key
  // exists.
  if (!object.contains("modifiedAt") || !object["modifiedAt"].is_number_integer()) return 0;
  int64_t value = object["modifiedAt"].get<int64_t>();
  if (value <= 0) return 0;
  // A clock far ahead on another device must not push this one's idea of time.
  if (value > nowMs + kOneDayMs) return nowMs;
  return value;
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* name) {
  if (object.contains(name) && object[name].is_string()) return object[name].get<std::string>();
  return std::nullopt;
}

}  // namespace

VaultManifest VaultManifest::fromJson(const nlohmann::json& manifest, int64_t nowMs) {
  VaultManifest read;
  // A manifest that is no object reads as an empty one with version 0.
  if (!manifest.is_object()) return read;
  if (manifest.contains("entries") && manifest["entries"].is_object()) {
    for (const auto& [entryId, item] : manifest["entries"].items()) {
      if (!item.is_object()) continue;
      // An entry counts as deleted only for the JSON boolean true; a 1 or the text "true" leaves
      // it undeleted.
      read.entries[entryId] = ManifestEntry{
          .modifiedAt = sanitisedTime(item, nowMs),
          .ciphertextSha256 = optionalText(item, "ciphertextSha256"),
          .deleted = item.contains("deleted") && item["deleted"].is_boolean() &&
                     item["deleted"].get<bool>(),
      };
    }
  }
  if (manifest.contains("version") && manifest["version"].is_number_integer()) {
    read.version = manifest["version"].get<int64_t>();
  }
  read.vaultId = optionalText(manifest, "vaultId").value_or("");
  read.modifiedAt = sanitisedTime(manifest, nowMs);
  read.settingsHash = optionalText(manifest, "settingsHash");
  return read;
}

}  // namespace brimlode::cloud
