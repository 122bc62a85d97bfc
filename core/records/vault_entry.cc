#include "core/records/vault_entry.h"

#include "platform/secret_bytes.h"

namespace brimlode::core {

VaultEntry::~VaultEntry() {
  for (std::string* text : {&id, &title}) platform::wipeText(*text);
  for (std::optional<std::string>* text :
       {&username, &password, &email, &website, &notes, &iconUrl, &iconBase64, &category}) {
    platform::wipeText(*text);
  }
  for (std::string& tag : tags) platform::wipeText(tag);
}

void VaultEntry::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("id", id);
  out.member("title", title);
  out.memberIfSet("username", username);
  out.memberIfSet("password", password);
  out.memberIfSet("email", email);
  out.memberIfSet("website", website);
  out.memberIfSet("otp", otp);
  out.memberIfSet("notes", notes);
  out.memberIfSet("iconUrl", iconUrl);
  out.memberIfSet("iconBase64", iconBase64);
  if (!customFields.empty()) out.member("customFields", customFields);
  out.memberIfSet("category", category);
  if (!tags.empty()) out.member("tags", tags);
  out.member("favorite", favorite);
  out.member("createdAt", createdAt);
  out.member("modifiedAt", modifiedAt);
  out.memberIfSet("passwordChangedAt", passwordChangedAt);
  out.memberIfSet("importedOriginalModifiedAt", importedOriginalModifiedAt);
  out.endObject();
}

VaultEntry VaultEntry::fromJson(const JsonValue& json) {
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
