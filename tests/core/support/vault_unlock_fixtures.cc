/*
 * Describes vaults as JSON, has a Python script write them as files, and turns the keys it reports
 * back into secrets. The builders only assemble descriptions; nothing reaches the disk before
 * writeVaultFixtures passes the whole list to the script and parses its output.
 */
#include "tests/core/support/vault_unlock_fixtures.h"

#include <vector>

#include "platform/base64.h"
#include "tests/support/python_script.h"

namespace brimlode::core::testing {

using nlohmann::json;

json smallKdf() { return {{"memory", 16384}, {"iterations", 1}, {"parallelism", 1}}; }

json personalVault(const std::string& path, const std::string& layout, const std::string& password,
                   const std::string& payload) {
  return {{"path", path},
          {"layout", layout},
          {"password", password},
          {"payload", payload},
          {"kdf", smallKdf()}};
}

json member(const std::string& key, const std::string& password, json extra) {
  json slot = {{"key", key},
               {"email", key + "@example.org"},
               {"role", "editor"},
               {"password", password},
               {"kdf", smallKdf()}};
  // Merged last, so a key in `extra` replaces a default of the same name, such as "role".
  slot.update(extra);
  return slot;
}

json sharedVault(const std::string& path, const std::string& payload,
                 const std::vector<json>& members) {
  return {{"path", path}, {"layout", "shared"}, {"payload", payload}, {"members", members}};
}

json writeVaultFixtures(const std::vector<json>& vaults) {
  return json::parse(::brimlode::testing::runDebianPython(
      BRIMLODE_SOURCE_DIR "/tests/core/support/vault_fixture_writer.py", json(vaults).dump()));
}

platform::SecretBytes keyFromBase64(const std::string& text) {
  std::vector<uint8_t> bytes = platform::base64Decode(text);
  return platform::SecretBytes(bytes);
}

std::string payloadWithEntry(const std::string& title) {
  VaultData data;
  VaultEntry entry;
  entry.title = title;
  // Text outside ASCII has to survive encoding here and the trip through the script's JSON.
  entry.password = "Grüße — „geheim“ …";
  data.entries.push_back(entry);
  return encodeVaultData(data);
}

}  // namespace brimlode::core::testing
