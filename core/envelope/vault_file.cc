/*
 * Converts the vault envelope between its struct and JSON, and tells which key slots it holds.
 * Writing chooses between the personal layout, with KDF block and wrapped key, and the shared one,
 * with member slots. Reading keeps an incomplete wrapped key or recovery block in memory, but
 * writing drops it, so reading a file and writing it back need not reproduce the input.
 */
#include "core/envelope/vault_file.h"

#include "core/records/json_text.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

std::optional<VaultMembers> readMembers(const JsonFields& fields) {
  const JsonValue* object = fields.object("members");
  if (object == nullptr) return std::nullopt;
  VaultMembers members;
  for (const auto& [key, slot] : object->members()) {
    // Checked before the slot is parsed, so that the error names the full path, such as "members."
    // followed by the key.
    if (!slot.is(JsonValue::Type::object)) {
      fields.throwTypeError("members." + std::string(key), "object", slot);
    }
    // A key given twice keeps its first place and its last slot.
    members[std::string(key)] = VaultMember::fromJson(slot);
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

// Looks at neither recoveryEnabled nor recoveryKdf, so a result here does not mean that the block
// is complete; openRecoveryBlock tests hasCompleteRecovery first.
std::optional<CipherResult> VaultFile::recoveryKey() const {
  if (!recoveryWrappedVaultKey || !recoveryIv || !recoveryTag) return std::nullopt;
  return CipherResult{*recoveryWrappedVaultKey, *recoveryIv, *recoveryTag};
}

// An absent map and an empty one both count as having no slots.
bool hasMemberSlots(const VaultFile& file) { return file.members && !file.members->empty(); }

bool VaultFile::hasCompleteRecovery() const {
  return recoveryEnabled && recoveryWrappedVaultKey.has_value() && recoveryIv.has_value() &&
         recoveryTag.has_value() && recoveryKdf.has_value();
}

void VaultFile::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("version", version);
  out.member("encryption", encryption);
  out.member("data", data);
  out.member("sync", sync);
  // Both conditions count: version 2 without isShared, or version 1 with it, is written in the
  // personal layout, and the members are then left out.
  if (!writesSharedLayout()) {
    out.memberIfSet("kdf", kdf);
    if (hasWrappedKey()) {
      out.member("wrappedVaultKey", *wrappedVaultKey);
      out.member("wrappingIv", *wrappingIv);
      out.member("wrappingTag", *wrappingTag);
    }
  } else {
    // Without this flag fromJson would skip the member slots when the text is read again.
    out.member("shared", true);
    if (members) {
      out.key("members");
      out.beginObject();
      for (const auto& [key, member] : *members) out.member(key, member);
      out.endObject();
    }
  }
  // All or nothing: when recoveryEnabled is false or one field is absent, the fields that are
  // still set are not written either.
  if (hasCompleteRecovery()) {
    out.member("recoveryEnabled", true);
    out.member("recoveryWrappedVaultKey", *recoveryWrappedVaultKey);
    out.member("recoveryIv", *recoveryIv);
    out.member("recoveryTag", *recoveryTag);
    out.member("recoveryKdf", *recoveryKdf);
  }
  out.endObject();
}

std::string VaultFile::toJsonText() const { return jsonTextOf(*this); }

VaultFile VaultFile::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultFile");
  VaultFile file;
  // A missing version reads as 1, which rules out the shared layout, so members are then ignored
  // even if "shared" is true.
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
  // This line and the next dereference their results directly and rely on the two presence checks
  // above.
  file.encryption = VaultEncryptionConfig::fromJson(*fields.object("encryption"));
  file.data = *fields.optionalText("data");
  const JsonValue* sync = fields.object("sync");
  // A missing sync block is tolerated and becomes a default one, unlike the encryption block and
  // the data.
  file.sync = sync != nullptr ? VaultSyncInfo::fromJson(*sync) : VaultSyncInfo{};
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
  // The parsed document is a temporary that lives until fromJson has returned; the envelope holds
  // its own strings and does not point into it.
  return fromJson(JsonDocument::parseObject(text, "VaultFile").root());
}

}  // namespace brimlode::core
