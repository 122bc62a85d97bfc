/*
 * Supplies fixed vault content and fixed envelopes, so that what a writer makes of them can be
 * compared with a known text. Nothing here is random or read from a clock: ids, times and salts
 * are constants. Changing a value therefore changes the expected output of whatever compares
 * against it.
 */
#include "tests/core/support/writer_fixtures.h"

#include <utility>

namespace brimlode::testing {

using namespace core;

namespace {

// The costs are the same for each block and only the salt differs, so a mix-up between two KDF
// blocks shows in the output.
VaultKdfConfig kdfWithSalt(const std::string& salt) {
  VaultKdfConfig kdf;
  kdf.memory = 19456;
  kdf.iterations = 2;
  kdf.parallelism = 1;
  kdf.salt = salt;
  return kdf;
}

// The cipher fields hold constant texts and not the result of sealing, so these envelopes are for
// writing and reading, not for decrypting.
VaultFile sealedEnvelope(int64_t version) {
  VaultFile file;
  file.version = version;
  file.encryption.iv = "aXZpdml2aXZpdml2";
  file.encryption.tag = "dGFndGFndGFndGFndGFnIQ==";
  file.data = "ZGF0YS9kYXRhK2RhdGE9";
  file.sync.lastModified = 1700000000123;
  file.sync.deviceId = "gerät-1";
  file.sync.checksum = "Y2hlY2tzdW0=";
  return file;
}

}  // namespace

VaultData writerFixtureData() {
  VaultData data;
  VaultEntry full;
  full.id = "5f0c6f8e-1b2a-4c3d-8e9f-0a1b2c3d4e5f";
  full.title = "Bank — „Giro“ \U0001F511";
  full.username = "mia@example.org";
  // The explicit length of 14 is needed because of the embedded NUL: without it the string would
  // end after the twelfth character and lose the NUL and the slash.
  full.password = std::string("p\"w\\\b\f\n\r\t\x01\x1f\x7f\0/", 14);
  full.email = "mia@example.org";
  full.website = "https://bank.example/login?x=1&y=2";
  TotpConfig otp;
  otp.secret = "JBFHX9CSUMMI2IFV";
  otp.algorithm = "SHA256";
  otp.digits = 8;
  otp.period = 60;
  full.otp = otp;
  full.notes = "Zeile 1\nZeile 2\tmit Tab";
  full.iconUrl = "https://bank.example/favicon.ico";
  full.iconBase64 = "iVBORw0KGgo=";
  CustomField pin;
  pin.label = "PIN";
  pin.value = "1234";
  pin.hidden = true;
  pin.type = FieldType::pin;
  CustomField note;
  note.label = "Notiz";
  note.value = "öffentlich";
  note.type = FieldType::note;
  full.customFields = {pin, note};
  full.category = "Banking";
  full.tags = {"geld", "Arbeit", "ß"};
  full.favorite = true;
  full.createdAt = 1600000000000;
  full.modifiedAt = 1650000000000;
  full.passwordChangedAt = 1640000000000;
  // The one negative number in this content.
  full.importedOriginalModifiedAt = -5;
  data.entries.push_back(full);

  // An entry with nearly everything left at its default, as the counterpart to the full one. The
  // times are set to 0 so that the output does not rest on what their defaults are.
  VaultEntry minimal;
  minimal.id = "minimal";
  minimal.createdAt = 0;
  minimal.modifiedAt = 0;
  data.entries.push_back(minimal);

  data.categories = {"Login", "Eigene „Kategorie“"};
  data.settings.clipboardClearSeconds = 45;
  data.settings.autoLockMinutes = 0;
  data.settings.defaultGenerator.length = 24;
  data.settings.defaultGenerator.symbols = false;
  data.settings.defaultGenerator.excludeChars = "0O1l\"";
  GeneratorHistoryItem item;
  item.password = "x7#Äq";
  item.generatedAt = 1690000000000;
  // Counts characters, not bytes: the password has five characters but takes six bytes in UTF-8,
  // because of the umlaut.
  item.length = 5;
  item.charset = "alle";
  data.settings.generatorHistory = {item};
  return data;
}

std::vector<std::pair<std::string, VaultFile>> writerFixtureFiles() {
  // Has KDF parameters but no wrapped key, which is what sets it apart from the next envelope.
  VaultFile legacy = sealedEnvelope(1);
  legacy.kdf = kdfWithSalt("c2FsdA==");

  VaultFile wrapped = sealedEnvelope(1);
  wrapped.kdf = kdfWithSalt("c2FsdDI=");
  wrapped.wrappedVaultKey = "d3JhcHBlZA==";
  wrapped.wrappingIv = "d2l2";
  wrapped.wrappingTag = "d3RhZw==";
  wrapped.recoveryEnabled = true;
  wrapped.recoveryWrappedVaultKey = "cmVjb3Zlcnk=";
  wrapped.recoveryIv = "cml2";
  wrapped.recoveryTag = "cnRhZw==";
  wrapped.recoveryKdf = kdfWithSalt("cnNhbHQ=");

  VaultFile shared = sealedEnvelope(2);
  shared.isShared = true;
  VaultMember owner;
  owner.email = "owner@example.org";
  owner.role = VaultMemberRole::owner;
  owner.wrappedVaultKey = "b3duZXI=";
  owner.wrappingIv = "b2l2";
  owner.wrappingTag = "b3RhZw==";
  owner.kdf = kdfWithSalt("b3NhbHQ=");
  // The counterpart to the owner: this slot has an ephemeral key and no KDF parameters, the
  // owner's slot the reverse, so both forms of a slot occur in one file.
  VaultMember rotated;
  rotated.email = "ed@example.org";
  rotated.role = VaultMemberRole::editor;
  rotated.wrappedVaultKey = "ZWQ=";
  rotated.wrappingIv = "ZWl2";
  rotated.wrappingTag = "ZXRhZw==";
  rotated.wrappingEphemeralKey = "ZXBo";
  shared.members.emplace();
  (*shared.members)["u-owner"] = owner;
  (*shared.members)["u-editor"] = rotated;

  return {{"legacy", legacy}, {"wrapped", wrapped}, {"shared", shared}};
}

}  // namespace brimlode::testing
