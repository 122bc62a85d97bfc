/*
 * Creates Argon2id parameters and converts them to and from JSON. On reading, the algorithm and
 * the numbers have defaults, but the salt has none: with a different salt the same password would
 * give a different key.
 */
#include "core/crypto/vault_kdf_config.h"

#include "core/crypto/kdf_salt.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

std::string requiredSalt(const JsonFields& fields) {
  auto salt = fields.optionalText("salt");
  if (!salt) throw platform::FormatError("VaultKdfConfig: salt missing or null");
  return std::move(*salt);
}

}  // namespace

VaultKdfConfig VaultKdfConfig::createDefault() { return VaultKdfConfig{.salt = newKdfSalt()}; }

void VaultKdfConfig::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("algorithm", algorithm);
  out.member("memory", memory);
  out.member("iterations", iterations);
  out.member("parallelism", parallelism);
  out.member("salt", salt);
  out.endObject();
}

VaultKdfConfig VaultKdfConfig::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultKdfConfig");
  // Supplies the fallbacks: a block with nothing but a salt reads as 65536 KiB, 3 iterations and
  // parallelism 4. Changing the struct's defaults therefore changes the key derived for such a
  // block.
  const VaultKdfConfig defaults;
  return VaultKdfConfig{
      .algorithm = fields.text("algorithm", defaults.algorithm),
      .memory = fields.integer("memory", defaults.memory),
      .iterations = fields.integer("iterations", defaults.iterations),
      .parallelism = fields.integer("parallelism", defaults.parallelism),
      .salt = requiredSalt(fields),
  };
}

}  // namespace brimlode::core
