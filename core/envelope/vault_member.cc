#include "core/envelope/vault_member.h"

namespace brimlode::core {

namespace {

// Any value that is not the name of a role, of whatever JSON type, gives viewer.
VaultMemberRole roleFrom(const JsonFields& fields) {
  const Json* value = fields.find("role");
  if (value == nullptr || !value->is_string()) return VaultMemberRole::viewer;
  return enumFromName<VaultMemberRole>(value->get<std::string>()).value_or(VaultMemberRole::viewer);
}

}  // namespace

Json VaultMember::toJson() const {
  Json json = Json::object();
  json["email"] = email;
  json["role"] = enumName(role);
  json["wrappedVaultKey"] = wrappedVaultKey;
  json["wrappingIv"] = wrappingIv;
  json["wrappingTag"] = wrappingTag;
  if (kdf) json["kdf"] = kdf->toJson();
  putIfSet(json, "wrappingEphemeralKey", wrappingEphemeralKey);
  return json;
}

VaultMember VaultMember::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultMember");
  return VaultMember{
      .email = fields.text("email", ""),
      .role = roleFrom(fields),
      .wrappedVaultKey = fields.text("wrappedVaultKey", ""),
      .wrappingIv = fields.text("wrappingIv", ""),
      .wrappingTag = fields.text("wrappingTag", ""),
      .kdf = fields.optionalRecord("kdf", &VaultKdfConfig::fromJson),
      .wrappingEphemeralKey = fields.optionalText("wrappingEphemeralKey"),
  };
}

}  // namespace brimlode::core
