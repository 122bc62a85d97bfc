// Checks the vault seal, the checksum and the key derivation against a second implementation:
// Debian's python3-cryptography and python3-argon2, through
// tests/core/support/vault_crypto_crosscheck.py.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "platform/base64.h"
#include "tests/support/python_script.h"

namespace brimlode::core {
namespace {

using nlohmann::json;
using platform::SecretBytes;

// Runs the Python implementation on the cases and gives its answers.
json askPython(const json& cases) {
  // The answers are matched to the cases by position, so the script must keep the order of each
  // list. Serializing throws on malformed UTF-8, which limits the texts that can be sent this way.
  return json::parse(testing::runDebianPython(
      BRIMLODE_SOURCE_DIR "/tests/core/support/vault_crypto_crosscheck.py", cases.dump()));
}

// Covers the empty text, a single byte, quotes with characters of several bytes, and 70000 bytes,
// which is more than the 65536 a Linux pipe holds by default.
const std::vector<std::string> kTexts = {
    "",
    "a",
    "{\"entries\":[{\"title\":\"Bank\",\"password\":\"Grüße — „x“ … 🔐\"}]}",
    std::string(70000, 'z'),
};

TEST(VaultCryptoCrossCheckTest, SealsOpenInTheOtherImplementationBothWays) {
  SecretBytes key = secureRandomBytes32();
  SecretBytes vaultKey = secureRandomBytes32();
  const std::string keyText = platform::base64Encode(key.view());
  json cases = {{"open", json::array()},
                {"seal", json::array()},
                {"derive", json::array()},
                {"checksum", kTexts}};
  // The order of these calls decides the index under which each answer is read later.
  auto addOpen = [&](const CipherResult& sealed) {
    cases["open"].push_back({{"key", keyText},
                             {"ciphertext", sealed.ciphertext},
                             {"iv", sealed.iv},
                             {"tag", sealed.tag}});
  };
  for (const std::string& text : kTexts) {
    addOpen(encryptVaultText(text, key));
    cases["seal"].push_back({{"key", keyText}, {"text", text}});
  }
  // Added after the texts, so its answer stands at index kTexts.size(), which is 4 with the
  // present list.
  addOpen(wrapVaultKey(vaultKey, key));

  json answers = askPython(cases);

  for (size_t i = 0; i < kTexts.size(); ++i) {
    // The fallback is not an empty string, because that is the base64 form of the first text and a
    // missing plaintext would then pass.
    EXPECT_EQ(platform::base64DecodeToString(answers["open"][i].value("plaintext", "-")),
              kTexts[i]);
    const json& sealed = answers["seal"][i];
    EXPECT_EQ(
        decryptVaultText(sealed["ciphertext"].get<std::string>(), sealed["iv"].get<std::string>(),
                         sealed["tag"].get<std::string>(), key),
        kTexts[i]);
    EXPECT_EQ(answers["checksum"][i].get<std::string>(), vaultChecksum(kTexts[i]));
  }
  // The key is raw bytes and not text, so its base64 form is compared without decoding.
  EXPECT_EQ(answers["open"][kTexts.size()]["plaintext"].get<std::string>(),
            platform::base64Encode(vaultKey.view()));
}

TEST(VaultCryptoCrossCheckTest, DerivedKeysAgree) {
  struct Case {
    std::string password;
    int64_t memory;
    int64_t iterations;
    int64_t parallelism;
  };
  // The last case has a memory size that does not divide evenly. Argon2 rounds down to a multiple
  // of four blocks per lane: 4 * 16 is 64, and 20000 becomes 312 * 64 = 19968. Both
  // implementations must round alike to agree.
  const Case cases[] = {
      {"correct horse battery staple", 16384, 1, 1},
      {"Pässwörter — sicher", 16384, 2, 4},
      {"x", 20000, 3, 16},
  };
  json request = {{"open", json::array()},
                  {"seal", json::array()},
                  {"derive", json::array()},
                  {"checksum", json::array()}};
  std::vector<VaultKdfConfig> configs;
  for (const Case& c : cases) {
    VaultKdfConfig config = VaultKdfConfig::createDefault();
    config.memory = c.memory;
    config.iterations = c.iterations;
    config.parallelism = c.parallelism;
    // The configuration is kept so that the second loop derives with the same salt that was sent
    // to the script.
    configs.push_back(config);
    request["derive"].push_back({{"password", c.password},
                                 {"salt", config.salt},
                                 {"memory", c.memory},
                                 {"iterations", c.iterations},
                                 {"parallelism", c.parallelism}});
  }
  json answers = askPython(request);
  // One index runs through cases, configs and the answers, which were filled in the same order.
  for (size_t i = 0; i < configs.size(); ++i) {
    SecretBytes key = deriveArgon2idKey(cases[i].password, configs[i]);
    EXPECT_EQ(answers["derive"][i].get<std::string>(), platform::base64Encode(key.view()));
  }
}

}  // namespace
}  // namespace brimlode::core
