/*
 * Converts a member slot to and from JSON, with empty text and the viewer role as the defaults on
 * reading.
 */
#include "core/envelope/vault_member.h"

namespace brimlode::core {

namespace {

// Any value that is not the name of a role, of whatever JSON type, gives viewer.
VaultMemberRole roleFrom(const JsonFields& fields) {
  const JsonValue* value = fields.find("role");
  // The type is checked before the text is read. Names must match exactly: "editor" gives editor,
  // but "Editor" gives viewer.
  if (value == nullptr || !value->is(JsonValue::Type::string)) return VaultMemberRole::viewer;
  return enumFromName<VaultMemberRole>(std::string(value->text()))
      .value_or(VaultMemberRole::viewer);
}

}  // namespace

void VaultMember::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("email", email);
  out.member("role", enumName(role));
  out.member("wrappedVaultKey", wrappedVaultKey);
  out.member("wrappingIv", wrappingIv);
  out.member("wrappingTag", wrappingTag);
  out.memberIfSet("kdf", kdf);
  // passwordKeySlot judges a slot by the mere presence of this value. If it were lost on a round
  // trip, a key-agreement slot would look as if a password could open it.
  out.memberIfSet("wrappingEphemeralKey", wrappingEphemeralKey);
  out.endObject();
}

VaultMember VaultMember::fromJson(const JsonValue& json) {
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
