#include "core/records/vault_meta.h"

#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

// The id names a file in the vault directory, and registries also come from other devices: it
// must not be able to point anywhere else.
void requirePlainFileName(const std::string& id) {
  if (id.empty() || id == "." || id == ".." ||
      id.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    throw platform::FormatError("VaultMeta: id is not a valid file name");
  }
}

std::string requiredText(const JsonFields& fields, std::string_view key) {
  auto value = fields.optionalText(key);
  if (!value) throw platform::FormatError("VaultMeta: " + std::string(key) + " missing");
  return std::move(*value);
}

platform::DateTime createdAtFrom(const JsonFields& fields) {
  const auto text = fields.optionalText("createdAt");
  const auto parsed = text ? platform::DateTime::parseIso8601(*text) : std::nullopt;
  return parsed.value_or(platform::DateTime(0, platform::DateTime::Zone::local));
}

}  // namespace

std::string VaultMeta::fileName() const {
  requirePlainFileName(id);
  return id + ".brimlode";
}

Json VaultMeta::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["name"] = name;
  json["createdAt"] = createdAt.toIso8601();
  json["isDefault"] = isDefault;
  if (isShared) json["isShared"] = true;
  putIfSet(json, "sharedVaultId", sharedVaultId);
  putIfSet(json, "ownerEmail", ownerEmail);
  putIfSet(json, "role", role);
  putIfSet(json, "userId", userId);
  if (isFirmVault) json["isFirmVault"] = true;
  putIfSet(json, "firmenkundeId", firmenkundeId);
  return json;
}

VaultMeta VaultMeta::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultMeta");
  std::string id = requiredText(fields, "id");
  requirePlainFileName(id);
  return VaultMeta{
      .id = std::move(id),
      .name = requiredText(fields, "name"),
      .createdAt = createdAtFrom(fields),
      .isDefault = fields.boolean("isDefault", false),
      .isShared = fields.boolean("isShared", false),
      .sharedVaultId = fields.optionalText("sharedVaultId"),
      .ownerEmail = fields.optionalText("ownerEmail"),
      .role = fields.optionalText("role"),
      .userId = fields.optionalText("userId"),
      .isFirmVault = fields.boolean("isFirmVault", false),
      .firmenkundeId = fields.optionalText("firmenkundeId"),
  };
}

}  // namespace brimlode::core
