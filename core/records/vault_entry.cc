#include "core/records/vault_entry.h"

namespace brimlode::core {

Json VaultEntry::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["title"] = title;
  putIfSet(json, "username", username);
  putIfSet(json, "password", password);
  putIfSet(json, "email", email);
  putIfSet(json, "website", website);
  if (otp) json["otp"] = otp->toJson();
  putIfSet(json, "notes", notes);
  putIfSet(json, "iconUrl", iconUrl);
  putIfSet(json, "iconBase64", iconBase64);
  if (!customFields.empty()) {
    Json list = Json::array();
    for (const CustomField& field : customFields) list.push_back(field.toJson());
    json["customFields"] = std::move(list);
  }
  putIfSet(json, "category", category);
  if (!tags.empty()) json["tags"] = tags;
  json["favorite"] = favorite;
  json["createdAt"] = createdAt;
  json["modifiedAt"] = modifiedAt;
  putIfSet(json, "passwordChangedAt", passwordChangedAt);
  putIfSet(json, "importedOriginalModifiedAt", importedOriginalModifiedAt);
  return json;
}

VaultEntry VaultEntry::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultEntry");
  const int64_t now = platform::currentTimeMs();
  // Designated initialisers are evaluated in order, so type errors come in the order of the keys.
  return VaultEntry{
      .id = fields.has("id") ? fields.text("id", "") : platform::newUuidV4(),
      .title = fields.text("title", "Unbenannt"),
      .username = fields.optionalText("username"),
      .password = fields.optionalText("password"),
      .email = fields.optionalText("email"),
      .website = fields.optionalText("website"),
      .otp = fields.optionalRecord("otp", &TotpConfig::fromJson),
      .notes = fields.optionalText("notes"),
      .iconUrl = fields.optionalText("iconUrl"),
      .iconBase64 = fields.optionalText("iconBase64"),
      .customFields = fields.objectList<CustomField>("customFields", &CustomField::fromJson),
      .category = fields.optionalText("category"),
      .tags = fields.textList("tags"),
      .favorite = fields.boolean("favorite", false),
      .createdAt = fields.integer("createdAt", now),
      .modifiedAt = fields.integer("modifiedAt", now),
      .passwordChangedAt = fields.integerIfInteger("passwordChangedAt"),
      .importedOriginalModifiedAt = fields.integerIfInteger("importedOriginalModifiedAt"),
  };
}

bool entryHasTotp(const VaultEntry& entry) { return entry.otp.has_value(); }

}  // namespace brimlode::core
