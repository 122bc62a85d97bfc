#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The server's manifest of a vault in the per-entry format. The client only reads whether one
// exists and what it says; it reads no entries back.
namespace brimlode::cloud {

struct ManifestEntry {
  int64_t modifiedAt = 0;
  std::optional<std::string> ciphertextSha256{};
  bool deleted = false;
};

struct VaultManifest {
  std::map<std::string, ManifestEntry> entries{};
  int64_t version = 0;
  std::string vaultId{};
  int64_t modifiedAt = 0;
  std::optional<std::string> settingsHash{};

  // Reads the manifest object; items that are no object are skipped. Every "modifiedAt" is
  // sanitised against `nowMs`: not a positive integer gives 0, more than a day ahead gives now.
  static VaultManifest fromJson(const nlohmann::json& manifest, int64_t nowMs);
};

// One entry record of a batch: {"entryId", "data" (base64 of the sealed entry), "modifiedAt"}.
struct V2EntryRecord {
  std::string entryId;
  std::string data;
  int64_t modifiedAt = 0;
};

// The server's answer to a batch.
struct V2BatchResult {
  int64_t written = 0;
  int64_t skipped = 0;
  bool finalized = false;
};

}  // namespace brimlode::cloud
