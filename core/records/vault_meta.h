#pragma once

#include <optional>
#include <string>

#include "core/records/json_fields.h"
#include "platform/date_time.h"

namespace brimlode::core {

// One vault's record in the vault registry.
struct VaultMeta {
  std::string id{};
  std::string name{};
  platform::DateTime createdAt = platform::DateTime::now();
  bool isDefault = false;
  bool isShared = false;
  std::optional<std::string> sharedVaultId{};
  std::optional<std::string> ownerEmail{};
  std::optional<std::string> role{};    // a VaultMemberRole name such as "owner"
  std::optional<std::string> userId{};  // this user's member key in a shared vault file
  bool isFirmVault = false;
  std::optional<std::string> firmenkundeId{};  // the firm's customer id

  // The vault's file name in the vault directory: id + ".brimlode".
  std::string fileName() const;

  Json toJson() const;
  // "id" and "name" are required (platform::FormatError); an id that is not a plain file name is
  // rejected the same way. A missing or unparsable "createdAt" reads as the epoch in local time.
  static VaultMeta fromJson(const JsonValue& json);

  bool operator==(const VaultMeta&) const = default;
};

}  // namespace brimlode::core
