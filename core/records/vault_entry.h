#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/custom_field.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"
#include "core/records/totp_config.h"
#include "platform/clock.h"
#include "platform/uuid.h"

namespace brimlode::core {

// One entry of a vault. A new entry gets a random id and the current time for both createdAt
// and modifiedAt. Entries are replaced, not changed in place, when edited (entryCopyWith).
struct VaultEntry {
  std::string id = platform::newUuidV4();
  std::string title = "Unbenannt";
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<std::string> email{};
  std::optional<std::string> website{};
  std::optional<TotpConfig> otp{};
  std::optional<std::string> notes{};
  std::optional<std::string> iconUrl{};
  std::optional<std::string> iconBase64{};
  std::vector<CustomField> customFields{};
  std::optional<std::string> category{};
  std::vector<std::string> tags{};
  bool favorite = false;
  int64_t createdAt = platform::currentTimeMs();  // ms since the epoch
  int64_t modifiedAt = createdAt;
  std::optional<int64_t> passwordChangedAt{};
  std::optional<int64_t> importedOriginalModifiedAt{};

  // Its texts are overwritten with zeros: no freed memory keeps an entry's secrets.
  ~VaultEntry();

  void writeJson(JsonWriter& out) const;
  // "passwordChangedAt" and "importedOriginalModifiedAt" are dropped when they are not integers;
  // every other value of the wrong type raises platform::TypeError.
  static VaultEntry fromJson(const JsonValue& json);

  // Entries are equal when id, modifiedAt and favorite are: a list treats an entry as changed
  // only when it was saved again or its favourite flag flipped.
  bool operator==(const VaultEntry& other) const {
    return id == other.id && modifiedAt == other.modifiedAt && favorite == other.favorite;
  }
};

// True when the entry has a one-time-password block.
bool entryHasTotp(const VaultEntry& entry);

}  // namespace brimlode::core

// Agrees with VaultEntry::operator==.
template <>
struct std::hash<brimlode::core::VaultEntry> {
  size_t operator()(const brimlode::core::VaultEntry& entry) const noexcept {
    size_t seed = std::hash<std::string>{}(entry.id);
    for (size_t part :
         {std::hash<int64_t>{}(entry.modifiedAt), std::hash<bool>{}(entry.favorite)}) {
      seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
  }
};
