#include "core/envelope/vault_file.h"

#include "core/records/json_text.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

std::optional<VaultMembers> readMembers(const JsonFields& fields) {
  const Json* object = fields.object("members");
  if (object == nullptr) return std::nullopt;
  VaultMembers members;
  for (const auto& [key, slot] : object->items()) {
    if (!slot.is_object()) fields.throwTypeError("members." + key, "object", slot);
    members.emplace(key, VaultMember::fromJson(slot));
  }
  return members;
}

}  // namespace

bool VaultFile::hasWrappedKey() const {
  return wrappedVaultKey.has_value() && wrappingIv.has_value() && wrappingTag.has_value();
}

std::optional<CipherResult> VaultFile::wrappedKey() const {
  if (!hasWrappedKey()) return std::nullopt;
  return CipherResult{*wrappedVaultKey, *wrappingIv, *wrappingTag};
}

void VaultFile::setWrappedKey(const CipherResult& wrapped) {
  wrappedVaultKey = wrapped.ciphertext;
  wrappingIv = wrapped.iv;
  wrappingTag = wrapped.tag;
}

std::optional<CipherResult> VaultFile::recoveryKey() const {
  if (!recoveryWrappedVaultKey || !recoveryIv || !recoveryTag) return std::nullopt;
  return CipherResult{*recoveryWrappedVaultKey, *recoveryIv, *recoveryTag};
}

bool hasMemberSlots(const VaultFile& file) { return file.members && !file.members->empty(); }

bool VaultFile::hasCompleteRecovery() const {
  return recoveryEnabled && recoveryWrappedVaultKey.has_value() && recoveryIv.has_value() &&
         recoveryTag.has_value() && recoveryKdf.has_value();
}

Json VaultFile::toJson() const {
  Json json = Json::object();
  json["version"] = version;
  json["encryption"] = encryption.toJson();
  json["data"] = data;
  json["sync"] = sync.toJson();
  if (!writesSharedLayout()) {
    if (kdf) json["kdf"] = kdf->toJson();
    if (hasWrappedKey()) {
      json["wrappedVaultKey"] = *wrappedVaultKey;
      json["wrappingIv"] = *wrappingIv;
      json["wrappingTag"] = *wrappingTag;
    }
  } else {
    json["shared"] = true;
    if (members) {
      Json slots = Json::object();
      for (const auto& [key, member] : *members) slots[key] = member.toJson();
      json["members"] = std::move(slots);
    }
  }
  if (hasCompleteRecovery()) {
    json["recoveryEnabled"] = true;
    json["recoveryWrappedVaultKey"] = *recoveryWrappedVaultKey;
    json["recoveryIv"] = *recoveryIv;
    json["recoveryTag"] = *recoveryTag;
    json["recoveryKdf"] = recoveryKdf->toJson();
  }
  return json;
}

std::string VaultFile::toJsonText() const { return toCompactJson(toJson()); }

VaultFile VaultFile::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultFile");
  VaultFile file;
  file.version = fields.integer("version", 1);
  file.isShared = fields.isTrue("shared");
  // Member slots count only in the shared layout, whatever else the file holds.
  if (file.version >= 2 && file.isShared) file.members = readMembers(fields);
  file.kdf = fields.optionalRecord("kdf", &VaultKdfConfig::fromJson);

  if (!fields.has("encryption")) {
    throw platform::FormatError(
        "VaultFile.fromJson: encryption block missing \u2014 blob may be corrupted");
  }
  if (!fields.has("data")) {
    throw platform::FormatError(
        "VaultFile.fromJson: data field missing \u2014 blob may be corrupted");
  }
  file.encryption = VaultEncryptionConfig::fromJson(*fields.object("encryption"));
  file.data = *fields.optionalText("data");
  file.sync = VaultSyncInfo::fromJson(fields.has("sync") ? *fields.object("sync") : Json::object());
  file.wrappedVaultKey = fields.optionalText("wrappedVaultKey");
  file.wrappingIv = fields.optionalText("wrappingIv");
  file.wrappingTag = fields.optionalText("wrappingTag");
  file.recoveryWrappedVaultKey = fields.optionalText("recoveryWrappedVaultKey");
  file.recoveryIv = fields.optionalText("recoveryIv");
  file.recoveryTag = fields.optionalText("recoveryTag");
  file.recoveryKdf = fields.optionalRecord("recoveryKdf", &VaultKdfConfig::fromJson);
  file.recoveryEnabled = fields.isTrue("recoveryEnabled");
  return file;
}

VaultFile VaultFile::fromJsonText(std::string_view text) {
  return fromJson(parseJsonObject(text, "VaultFile"));
}

}  // namespace brimlode::core
