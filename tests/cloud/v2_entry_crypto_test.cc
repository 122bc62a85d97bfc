/*
 * Checks the sealing of single entries and of the settings with AES-GCM, where associated data
 * made of a label and an id ties each record to its place. One case opens fixed records and so
 * pins the stored format; the others seal anew and open the result with a local helper that takes
 * the bytes apart itself.
 */
#include "cloud/v2_entry_crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/aes_gcm.h"
#include "core/records/exceptions.h"
#include "core/records/json_writer.h"
#include "platform/base64.h"

namespace brimlode::cloud {
namespace {

// The bytes 0 to 31 in order. The fixed records below were sealed under this key, so changing it
// makes them unreadable.
platform::SecretBytes testKey() {
  std::vector<uint8_t> bytes;
  for (uint8_t i = 0; i < 32; ++i) bytes.push_back(i);
  return platform::SecretBytes(bytes);
}

// The layout is a 12-byte nonce, the ciphertext and a 16-byte tag, so a text of 28 bytes is sealed
// as 56. The input must have at least 28 bytes, or the length of the middle part would wrap
// around.
std::string open(const std::vector<uint8_t>& sealed, const platform::SecretBytes& key,
                 const std::vector<uint8_t>& aad) {
  std::span<const uint8_t> all(sealed);
  platform::SecretBytes plain =
      core::aesGcmOpen(key, all.subspan(12, all.size() - 28), all.first(12), all.last(16), aad);
  return std::string(plain.textView());
}

TEST(V2EntryCryptoTest, TheLabelsAreFixedAndTellEntriesFromSettings) {
  EXPECT_EQ(kV2EntryAadLabel.size(), 18u);
  EXPECT_EQ(kV2SettingsAadLabel.size(), 21u);
  // Compares the first 18 characters: if the entry label were the start of the settings label, an
  // id could fill in the rest and make an entry's associated data equal to that of the settings.
  EXPECT_NE(kV2EntryAadLabel, kV2SettingsAadLabel.substr(0, 18));
  const std::string entryAad = std::string(kV2EntryAadLabel) + "e1";
  EXPECT_EQ(v2EntryAad("e1"), std::vector<uint8_t>(entryAad.begin(), entryAad.end()));
}

// Records sealed once, by another implementation, with the labels: every later version must open
// them, or the server's copies of every migrated vault are lost.
TEST(V2EntryCryptoTest, RecordsSealedOnceStillOpen) {
  const std::string entryId = "5b0c7e3a-2f41-4d8e-9a6b-1c2d3e4f5a6b";
  const std::string sealedEntry =
      "BwcHBwcHBwcHBwcHdEjPOE019cGkrXC35WKVtpM6uUKlw+Uhm5ZnmzK8HypEdpVN5HSSp2PIw9/uNa1PzyTWa++DQ2"
      "rzg8POT83wlTfLkV/s6hDjLbVZIcWvMqqlSyFX2dwvFtUYADsAQm7m7PJ5e4t+PSzXhKQckulW+zKG";
  const std::string sealedSettings =
      "CQkJCQkJCQkJCQkJyDprV+7vIcuwe1S6x/PavWp3vEE0YjOXKcRSFrJP2XB7Vyylce6I2KCGUyA=";
  EXPECT_EQ(open(platform::base64Decode(sealedEntry), testKey(), v2EntryAad(entryId)),
            R"({"id":"5b0c7e3a-2f41-4d8e-9a6b-1c2d3e4f5a6b","title":"Bank","username":"anna",)"
            R"("password":"geheim"})");
  EXPECT_EQ(open(platform::base64Decode(sealedSettings), testKey(), v2SettingsAad("default")),
            R"({"clipboardClearSeconds":30})");
  // Right key and intact bytes, but another vault's id in the associated data: the tag no longer
  // matches.
  EXPECT_THROW(open(platform::base64Decode(sealedSettings), testKey(), v2SettingsAad("V2")),
               core::AesGcmAuthenticationError);
}

TEST(V2EntryCryptoTest, EachSealHasAFreshNonceAndFailuresSayWhatFailed) {
  core::VaultEntry entry{.title = "Bank", .password = "geheim"};
  auto [id, first] = encryptV2Entry(entry, testKey());
  auto second = encryptV2Entry(entry, testKey()).second;
  EXPECT_EQ(id, entry.id);
  // Same entry and same key, yet different bytes. Using a nonce twice under one key would break
  // AES-GCM's protection.
  EXPECT_NE(first, second);
  EXPECT_EQ(open(first, testKey(), v2EntryAad(id)), core::jsonTextOf(entry));

  // A key of 16 bytes is refused. The failure has to arrive as a VaultCryptoException whose prefix
  // tells whether an entry or the settings could not be sealed.
  const platform::SecretBytes shortKey(16);
  try {
    encryptV2Entry(entry, shortKey);
    ADD_FAILURE() << "no exception";
  } catch (const core::VaultCryptoException& error) {
    EXPECT_TRUE(error.message().starts_with("Entry-Verschlüsselung fehlgeschlagen: "))
        << error.message();
  }
  try {
    encryptV2Settings("{}", "default", shortKey);
    ADD_FAILURE() << "no exception";
  } catch (const core::VaultCryptoException& error) {
    EXPECT_TRUE(error.message().starts_with("Settings-Verschlüsselung fehlgeschlagen: "))
        << error.message();
  }
}

}  // namespace
}  // namespace brimlode::cloud
