// The key paths of the three layouts against vault files written by a second implementation of
// the envelope (Debian's python3-cryptography and python3-argon2).

#include "core/unlock/vault_key_paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/vault_storage.h"
#include "platform/base64.h"
#include "tests/core/support/vault_unlock_fixtures.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

using ::brimlode::testing::runUntilComplete;
using nlohmann::json;
using platform::SecretBytes;
using namespace testing;

// Both the vaults' content and the expected result: a path that works ends in exactly this text,
// so comparing with it proves that the reached keys really decrypt the file and not just that no
// exception was thrown.
const std::string kPayload = payloadWithEntry("Bank");
const std::string kRotated =
    "Tresor nach Schlüssel-Rotation: Passwort erforderlich (biometrische "
    "Entsperrung nicht möglich).";

// The payload text, or the text form of the failure.
template <class Open>
std::string outcome(Open open) {
  // Success and failure share one string, so a single EXPECT_EQ covers both. Exceptions not
  // derived from std::exception pass through and fail the test by themselves.
  try {
    return open();
  } catch (const std::exception& error) {
    return platform::errorTextForm(error);
  }
}

// The text is copied into a std::string because the decrypted payload is a temporary that ends
// with this statement, and a bare view into it would dangle.
std::string openText(const VaultFile& file, const VaultKeys& keys) {
  return std::string(decryptPayloadText(file, keys).textView());
}

// Fixture around one vault path. write() replaces the file and answer_, and the two with...()
// helpers leave the keys they reached in opened_, where a test can compare them with the Python
// side's answers.
class VaultKeyPathsTest : public ::testing::Test {
 protected:
  // Writes the vault with the Python implementation and reads it back as an envelope.
  VaultFile write(const json& description) {
    // One description goes in, so its answer is element 0. The next write() overwrites answer_, so
    // keys of an earlier file have to be used before another one is written.
    answer_ = writeVaultFixtures({description})[0];
    return VaultFile::fromJsonText(::brimlode::testing::readFileText(path_));
  }
  json vault(const std::string& layout, const std::string& password) {
    return personalVault(path_, layout, password, kPayload);
  }
  json shared(const std::vector<json>& members) { return sharedVault(path_, kPayload, members); }

  // Derives the keys from the password, then decrypts with them. opened_ is filled between the two
  // steps, so after a refusal by the key path it still holds the keys of the previous success;
  // look at it only when the payload came back.
  std::string withPassword(const VaultFile& file, const std::string& password,
                           std::optional<std::string> memberKey, UnlockRoute route) {
    return outcome([&] {
      // A named local keeps the typed password alive until runUntilComplete has finished the task
      // that uses it.
      SecretBytes typed = SecretBytes::fromText(password);
      ReachedKeys keys = runUntilComplete(reachKeysWithPassword(file, typed, memberKey, route));
      opened_.emplace(std::move(keys));
      return openText(file, *opened_);
    });
  }
  // The counterpart of withPassword for a key that was derived earlier. Nothing is awaited here,
  // so no main loop is needed, and the key is consumed by the call.
  std::string withStoredKey(const VaultFile& file, SecretBytes key,
                            std::optional<std::string> memberKey, UnlockRoute route) {
    return outcome([&] {
      opened_.emplace(reachKeysWithStoredKey(file, std::move(key), memberKey, route));
      return openText(file, *opened_);
    });
  }
  // The index follows the order of the members in the description: 0 for a personal vault, and for
  // {u1, u2} 0 is Anna's key and 1 is Bert's.
  SecretBytes pythonPasswordKey(size_t index) {
    return keyFromBase64(answer_["passwordKeys"][index].get<std::string>());
  }
  std::string base64(const SecretBytes& key) { return platform::base64Encode(key.view()); }

  ::brimlode::testing::TempHome home_;
  // Members are initialised in declaration order, so home_ exists before this path is worked out.
  // Keep it below home_.
  std::string path_ = vaultFilePath("fixture").string();
  json answer_;
  std::optional<ReachedKeys> opened_;
};

TEST_F(VaultKeyPathsTest, EachLayoutOpensWithThePasswordAndReachesTheSameKeys) {
  VaultFile legacy = write(vault("legacy", "Erstes Passwort"));
  EXPECT_EQ(withPassword(legacy, "Erstes Passwort", std::nullopt, UnlockRoute::activeVault),
            kPayload);
  // The text alone would not show which key was reached, so the derived key is also compared with
  // the one Python derived from the same password.
  EXPECT_EQ(base64(opened_->passwordKey), answer_["passwordKeys"][0]);
  // The legacy layout has no separate vault key: the payload just opened with the password key
  // alone.
  EXPECT_FALSE(opened_->vaultKey);
  EXPECT_EQ(opened_->kdf, legacy.kdf);

  VaultFile wrapped = write(vault("wrapped", "Zweites Passwört"));
  EXPECT_EQ(withPassword(wrapped, "Zweites Passwört", std::nullopt, UnlockRoute::activeVault),
            kPayload);
  EXPECT_EQ(base64(*opened_->vaultKey), answer_["vaultKey"]);

  VaultFile sharedFile = write(shared({member("u1", "Anna"), member("u2", "Bert")}));
  // With no member named, the slots are searched. "Bert" fits the second slot, hence "u2" and
  // password key 1, and the KDF handed back is that slot's own. The route makes no difference to a
  // success.
  for (UnlockRoute route : {UnlockRoute::activeVault, UnlockRoute::background}) {
    EXPECT_EQ(withPassword(sharedFile, "Bert", std::nullopt, route), kPayload);
    EXPECT_EQ(opened_->foundMemberKey, "u2");
    EXPECT_EQ(base64(opened_->passwordKey), answer_["passwordKeys"][1]);
    EXPECT_EQ(base64(*opened_->vaultKey), answer_["vaultKey"]);
    EXPECT_EQ(opened_->kdf, sharedFile.members->at("u2").kdf);
  }
  EXPECT_EQ(withPassword(sharedFile, "Anna", "u1", UnlockRoute::activeVault), kPayload);
  // foundMemberKey reports a slot that the search discovered. Here the caller named "u1" itself,
  // so it stays empty.
  EXPECT_FALSE(opened_->foundMemberKey);
}

// The failing step depends on the layout. A wrong password for a legacy file shows up when the
// payload is decrypted, but for a wrapped file already when the vault key is unwrapped.
TEST_F(VaultKeyPathsTest, AWrongPasswordOrADamagedFileNeverOpens) {
  const std::string wrongPayload =
      "VaultCryptoException: Entschlüsselung fehlgeschlagen: Falsches Passwort oder beschädigte "
      "Daten.";
  const std::string wrongWrap =
      "VaultCryptoException: Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code.";
  VaultFile legacy = write(vault("legacy", "richtig"));
  EXPECT_EQ(withPassword(legacy, "falsch", std::nullopt, UnlockRoute::activeVault), wrongPayload);
  VaultFile wrapped = write(vault("wrapped", "richtig"));
  EXPECT_EQ(withPassword(wrapped, "falsch", std::nullopt, UnlockRoute::activeVault), wrongWrap);

  VaultFile damaged = wrapped;
  // Swaps one character in the middle of the payload for a different one, whatever stood there.
  // The wrapped key is untouched, so the right password still unwraps it and the failure comes
  // from the payload, not from the wrap.
  damaged.data[damaged.data.size() / 2] = damaged.data[damaged.data.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(withPassword(damaged, "richtig", std::nullopt, UnlockRoute::activeVault), wrongPayload);
}

// One shared file tried over both routes. An empty memberKey makes the code search the slots, a
// set one restricts it to that slot. The outcomes hold either the payload or the text of the
// refusal.
struct SharedCase {
  std::string name;
  std::vector<json> members;
  std::string password;
  std::optional<std::string> memberKey;
  std::string activeOutcome;
  std::string backgroundOutcome;
};

TEST_F(VaultKeyPathsTest, SharedLayoutRefusalsForTheActiveVaultAndInTheBackground) {
  const json noKdf = {{"withoutKdf", true}};
  const json rotated = {{"ephemeralKey", "AAAA"}};
  const std::string wrapFailure =
      "VaultCryptoException: Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code.";
  // The active vault gets sentences meant for the user, the background mostly a terse diagnosis. A
  // single slot that does not fit is reported as such, while with two the background text gives
  // the number tried. A slot without KDF is fatal when named but skipped in a search, so "Anna"
  // still opens u2. With a rotated slot among others, its refusal outranks the plain mismatch of
  // Bert's slot.
  const std::vector<SharedCase> cases = {
      {"wrong password, only member",
       {member("u1", "Anna")},
       "falsch",
       std::nullopt,
       "VaultServiceException: Kein Zugriff: Der für dich gespeicherte Schlüssel passt nicht zum "
       "aktuellen Passwort. Nach einer Passwort-Änderung muss der Tresor neu verschlüsselt werden.",
       wrapFailure},
      {"wrong password, every member tried",
       {member("u1", "Anna"), member("u2", "Bert")},
       "falsch",
       std::nullopt,
       "VaultServiceException: Kein Zugriff: Passwort passt zu keinem Mitglied dieses Tresors.",
       "Kein Member passt zum Passwort (2 Members)"},
      {"member removed",
       {member("u1", "Anna"), member("u2", "Bert")},
       "Anna",
       "u9",
       "VaultServiceException: Kein Zugriff: Du bist kein Mitglied mehr dieses Tresors. Der "
       "Besitzer hat dich möglicherweise entfernt.",
       "Member u9 nicht in Vault gefunden (u1, u2)"},
      {"named slot without kdf",
       {member("u1", "Anna", noKdf), member("u2", "Bert")},
       "Anna",
       "u1",
       "VaultServiceException: KDF-Parameter fehlen — Tresor kann nicht geöffnet werden. Bitte App "
       "aktualisieren und erneut versuchen.",
       "KDF-Parameter fehlen — Tresor kann nicht entsperrt werden."},
      {"slots without kdf are passed over",
       {member("u1", "Anna", noKdf), member("u2", "Anna")},
       "Anna",
       std::nullopt,
       kPayload,
       kPayload},
      {"only slot rotated",
       {member("u1", "Anna", rotated)},
       "Anna",
       std::nullopt,
       "VaultServiceException: Dieser Tresor wurde neu verschlüsselt. Kein Sharing-Keypair-Service "
       "verfügbar.",
       "VaultServiceException: Dieser Tresor wurde neu verschlüsselt. Kein Sharing-Keypair-Service "
       "verfügbar."},
      {"rotated slot among others, first refusal kept",
       {member("u1", "Anna", rotated), member("u2", "Bert")},
       "Anna",
       std::nullopt,
       "VaultServiceException: Dieser Tresor wurde neu verschlüsselt. Kein Sharing-Keypair-Service "
       "verfügbar.",
       "Dieser Tresor wurde neu verschlüsselt. Kein Sharing-Keypair-Service verfügbar."},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    VaultFile file = write(shared(c.members));
    // Both routes read the same parsed file, so a difference between the two results can come only
    // from the route.
    EXPECT_EQ(withPassword(file, c.password, c.memberKey, UnlockRoute::activeVault),
              c.activeOutcome);
    EXPECT_EQ(withPassword(file, c.password, c.memberKey, UnlockRoute::background),
              c.backgroundOutcome);
  }
}

TEST_F(VaultKeyPathsTest, PersonalFileWithoutKdfOrMembers) {
  VaultFile file = write(vault("wrapped", "richtig"));
  // Removes the KDF from the parsed copy; the file on disk keeps it. As a personal vault has no
  // members either, nothing is left to derive a key from.
  file.kdf.reset();
  EXPECT_EQ(withPassword(file, "richtig", std::nullopt, UnlockRoute::activeVault),
            "VaultServiceException: Tresor-Datei beschädigt: Weder KDF noch Members vorhanden.");
  EXPECT_EQ(withPassword(file, "richtig", std::nullopt, UnlockRoute::background),
            "Weder members noch kdf vorhanden (v1, shared=false)");
}

TEST_F(VaultKeyPathsTest, StoredKeysOpenEveryLayoutButNeverARotatedSlot) {
  VaultFile legacy = write(vault("legacy", "richtig"));
  EXPECT_EQ(withStoredKey(legacy, pythonPasswordKey(0), std::nullopt, UnlockRoute::activeVault),
            kPayload);
  VaultFile wrapped = write(vault("wrapped", "richtig"));
  EXPECT_EQ(withStoredKey(wrapped, pythonPasswordKey(0), std::nullopt, UnlockRoute::activeVault),
            kPayload);
  // No key is derived from a password here, yet the file's KDF is still handed back along with the
  // stored key.
  EXPECT_EQ(opened_->kdf, wrapped.kdf);

  const json rotated = {{"ephemeralKey", "AAAA"}};
  VaultFile file = write(shared({member("u1", "Anna", rotated), member("u2", "Bert")}));
  // The search passes over Anna's rotated slot and reaches Bert's, whose key is number 1. One
  // rotated slot does not close the vault to the other members.
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(1), std::nullopt, UnlockRoute::background),
            kPayload);
  EXPECT_EQ(opened_->foundMemberKey, "u2");
  EXPECT_EQ(opened_->kdf, file.members->at("u2").kdf);

  // Anna's own key does fit her slot, but a rotated slot is not opened with a stored key.
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(0), "u1", UnlockRoute::activeVault),
            "VaultServiceException: Dieser Tresor wurde neu verschlüsselt. Biometrische "
            "Entsperrung ist nach einer Schlüssel-Rotation nicht möglich. Bitte "
            "Master-Passwort eingeben.");
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(0), "u1", UnlockRoute::background), kRotated);
  // Without a named slot the active route gives the general message, whereas the background still
  // mentions the rotation it met on the way.
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(0), std::nullopt, UnlockRoute::activeVault),
            "VaultServiceException: Gespeicherter Schlüssel ist ungültig oder Tresor wurde neu "
            "verschlüsselt. Bitte Master-Passwort eingeben.");
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(0), std::nullopt, UnlockRoute::background),
            kRotated);
  EXPECT_EQ(withStoredKey(file, pythonPasswordKey(0), "u9", UnlockRoute::activeVault),
            "VaultServiceException: Kein Zugriff: Du bist kein Mitglied dieses Tresors.");

  // The control for the case above: no slot is rotated here, so a key that fits neither slot gets
  // the general message in the background too.
  VaultFile plain = write(shared({member("u1", "Anna"), member("u2", "Bert")}));
  EXPECT_EQ(withStoredKey(plain, SecretBytes(32), std::nullopt, UnlockRoute::background),
            "VaultServiceException: Gespeicherter Schlüssel ist ungültig oder Tresor wurde neu "
            "verschlüsselt. Bitte Master-Passwort eingeben.");
}

}  // namespace
}  // namespace brimlode::core
