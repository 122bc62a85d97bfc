/*
 * Checks how biometric unlocking guards the vault keys, with a scripted authentication, a storage
 * in memory and a clock the test moves. A successful authentication yields a proof that lasts for
 * a limited time and pays for storing one key. Keys are kept as base64 text, either singly or as a
 * JSON object by vault id, beside a flag that turns the feature on. Loading goes through the flag,
 * the user's authentication and then the stored entries, with the single key as the fallback. Most
 * tests compare the entire storage, so a leftover entry is noticed as well.
 */
#include "core/biometric/biometric_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/records/exceptions.h"
#include "platform/base64.h"
#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "tests/platform/secure_storage_contract.h"

namespace brimlode::core {
namespace {

using platform::LocalAuthenticationError;
using platform::SecretBytes;
using testing::readAllTexts;
using testing::readText;
using testing::runUntilComplete;
using testing::writeText;
using Entries = std::map<std::string, std::string>;

// Time that a test sets to the microsecond.
struct MicrosecondClock final : platform::Clock {
  // Microseconds since the epoch, starting at a full second. Tests add to it directly; it does not
  // move by itself, so calls in between take no time.
  int64_t micros = 1'700'000'000'000'000;
  int64_t nowMicros() const override { return micros; }
};

SecretBytes keyOf(std::string_view text) { return SecretBytes::fromText(text); }

class BiometricServiceTest : public ::testing::Test {
 protected:
  // The BiometricException that the task throws.
  template <class T>
  BiometricException failureOf(platform::Task<T> task) {
    // Only a BiometricException is caught; another type escapes and fails the test by itself. If
    // nothing is thrown, the failure is recorded and a placeholder returned, so the caller can go
    // on with its comparisons.
    try {
      runUntilComplete(std::move(task));
    } catch (const BiometricException& error) {
      return error;
    }
    ADD_FAILURE() << "no BiometricException";
    return BiometricException("", BiometricErrorType::unknown);
  }
  std::optional<BiometricKeyMap> load() { return runUntilComplete(service_.loadBiometricKeys()); }
  static Entries texts(const std::optional<BiometricKeyMap>& keys) {
    Entries result;
    // Calling value() on an empty result throws, so a load that unexpectedly gave no keys ends the
    // test with a failure.
    for (const auto& [id, key] : keys.value()) result.emplace(id, testing::secretText(key));
    return result;
  }

  MicrosecondClock clock_;
  platform::FakeLocalAuthentication localAuth_;
  platform::MemorySecureStorage storage_;
  // Declared last because it is built from the three members above, and it is destroyed before
  // them.
  BiometricService service_{localAuth_, storage_, clock_};
};

TEST_F(BiometricServiceTest, ProofIsFreshUpToExactlyThirtySeconds) {
  auto proof = service_.recordAuthProof();
  // The token is base64 text that decodes to 32 bytes.
  EXPECT_EQ(platform::base64Decode(proof->token).size(), 32u);
  EXPECT_EQ(proof->issuedAt.microsSinceEpoch(), clock_.micros);
  EXPECT_FALSE(proof->issuedAt.isUtc());

  // At exactly 30'000'000 microseconds the proof still counts, and the same object is returned.
  // One microsecond more and it is gone, so the limit itself belongs to the valid range.
  clock_.micros += 30'000'000;
  EXPECT_EQ(service_.freshAuthProof(), proof);
  clock_.micros += 1;
  EXPECT_EQ(service_.freshAuthProof(), nullptr);
  EXPECT_EQ(service_.freshAuthProof(), nullptr);  // forgotten, not only hidden
}

TEST_F(BiometricServiceTest, ProofTextShowsOnlyTheStartOfTheToken) {
  // Of the eight characters only the first four may appear, followed by an ellipsis, so that a log
  // line does not give away the token.
  BiometricAuthProof proof{"abcdefgh", platform::DateTime(0, platform::DateTime::Zone::utc)};
  EXPECT_EQ(proof.toString(), "BiometricAuthProof(abcd\u2026, issuedAt: 1970-01-01T00:00:00.000Z)");
}

TEST_F(BiometricServiceTest, AuthenticationRecordsAProofOnlyWhenTheUserAuthenticated) {
  // A user who declines is an ordinary false result and not an exception; it leaves no proof
  // behind.
  localAuth_.setAnswer(false);
  EXPECT_FALSE(runUntilComplete(service_.authenticate()));
  EXPECT_EQ(service_.freshAuthProof(), nullptr);
  localAuth_.setAnswer(true);
  EXPECT_TRUE(runUntilComplete(service_.authenticate()));
  EXPECT_NE(service_.freshAuthProof(), nullptr);
  // The inner parentheses call the constructor for two equal elements: both attempts asked with
  // the same reason.
  EXPECT_EQ(localAuth_.reasons(),
            (std::vector<std::string>(
                2, "Bitte authentifizieren Sie sich, um den Tresor zu entsperren")));
}

TEST_F(BiometricServiceTest, PlatformFailuresBecomeBiometricExceptions) {
  struct Case {
    std::string code;
    BiometricErrorType type;
    std::string message;
  };
  // Known codes get a message of their own and drop the text of the platform. Other codes become
  // unknown and keep that text. The comparison is case-sensitive, which is why "notavailable"
  // counts as unknown although "NotAvailable" does not.
  const Case cases[] = {
      {"NotAvailable", BiometricErrorType::notAvailable,
       "Biometrie ist auf diesem Gerät nicht verfügbar."},
      {"NotEnrolled", BiometricErrorType::notEnrolled,
       "Keine biometrischen Daten eingerichtet. Bitte richten Sie Fingerabdruck oder "
       "Gesichtserkennung in den Geräteeinstellungen ein."},
      {"LockedOut", BiometricErrorType::lockedOut,
       "Zu viele fehlgeschlagene Versuche. Bitte warten Sie einen Moment."},
      {"PermanentlyLockedOut", BiometricErrorType::permanentlyLockedOut,
       "Biometrie dauerhaft gesperrt. Bitte entsperren Sie das Gerät mit Ihrer PIN."},
      {"PasscodeNotSet", BiometricErrorType::passcodeNotSet,
       "Kein Geräte-Sperrcode eingerichtet. Bitte richten Sie eine Bildschirmsperre ein."},
      {"notavailable", BiometricErrorType::unknown,
       "Authentifizierung fehlgeschlagen: agent said no"},
      {"org.freedesktop.PolicyKit1.Error.Failed", BiometricErrorType::unknown,
       "Authentifizierung fehlgeschlagen: agent said no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    localAuth_.setError(LocalAuthenticationError(c.code, "agent said no"));
    BiometricException error = failureOf(service_.authenticate());
    EXPECT_EQ(error.type(), c.type);
    EXPECT_EQ(error.toString(), "BiometricException: " + c.message);
  }
  // Checked once after all rounds: none of the failures may have left a proof.
  EXPECT_EQ(service_.freshAuthProof(), nullptr);
}

TEST_F(BiometricServiceTest, StoringWithAProofUsesItUp) {
  auto proof = service_.recordAuthProof();
  runUntilComplete(service_.storeBiometricKeyWithProof(keyOf("key-1"), proof));
  // Storing writes the flag together with the key, so a single call turns the feature on. The
  // bytes of "key-1" are stored as "a2V5LTE=".
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "true"},
                                             {"brimlode_biometric_key", "a2V5LTE="}}));
  EXPECT_TRUE(runUntilComplete(service_.isBiometricUnlockEnabled()));

  const std::string required =
      "Biometrische Verifizierung erforderlich, bevor der Schlüssel gespeichert werden kann.";
  // The clock has not moved, so the proof is refused because it was used and not because of its
  // age. The message is the one for a missing verification.
  EXPECT_EQ(failureOf(service_.storeBiometricKeyWithProof(keyOf("key-2"), proof)).message(),
            required);
  // An equal copy is not the proof the service handed out.
  service_.recordAuthProof();
  // Holds the same token and time as the current proof but is another object. It is refused too,
  // so the service goes by identity and not by equal contents.
  auto copy = std::make_shared<const BiometricAuthProof>(*service_.freshAuthProof());
  EXPECT_EQ(failureOf(service_.storeBiometricKeyWithProof(keyOf("key-2"), copy)).message(),
            required);
  // Neither refused attempt has touched the key stored first.
  EXPECT_EQ(readText(storage_, "brimlode_biometric_key"), "a2V5LTE=");
}

TEST_F(BiometricServiceTest, StoringWithAnExpiredProofFailsAndForgetsIt) {
  auto proof = service_.recordAuthProof();
  // One microsecond past the limit. An expired proof has its own message, which tells the user to
  // authenticate again.
  clock_.micros += 30'000'001;
  BiometricException error = failureOf(service_.storeBiometricKeyWithProof(keyOf("k"), proof));
  EXPECT_EQ(error.message(),
            "Biometrische Verifizierung abgelaufen. Bitte erneut authentifizieren.");
  EXPECT_EQ(error.type(), BiometricErrorType::unknown);
  EXPECT_EQ(service_.freshAuthProof(), nullptr);
  // The age is checked before anything is written, so not even the flag appears.
  EXPECT_EQ(readAllTexts(storage_), Entries{});
}

TEST_F(BiometricServiceTest, StoredKeysComeBackAfterAuthentication) {
  BiometricKeyMap keys;
  keys.emplace("vault-a", keyOf("alpha"));
  keys.emplace("vault-b", keyOf("beta"));
  // Needs no proof and leaves the flag alone, which is why the load below still finds the feature
  // off.
  runUntilComplete(service_.storeBiometricKeys(keys));
  EXPECT_EQ(readText(storage_, "brimlode_biometric_keys"),
            R"({"vault-a":"YWxwaGE=","vault-b":"YmV0YQ=="})");

  // Off: nothing is loaded and nobody is asked.
  EXPECT_EQ(load(), std::nullopt);
  EXPECT_TRUE(localAuth_.reasons().empty());

  writeText(storage_, "brimlode_biometric_enabled", "true");
  writeText(storage_, "brimlode_biometric_key", "c2luZ2xl");
  // Declining gives no keys but does not turn the feature off: the next load, with a positive
  // answer, succeeds.
  localAuth_.setAnswer(false);
  EXPECT_EQ(load(), std::nullopt);
  localAuth_.setAnswer(true);
  // The per-vault entry wins over the single key.
  EXPECT_EQ(texts(load()), (Entries{{"vault-a", "alpha"}, {"vault-b", "beta"}}));

  // Unlike a declined request, a platform failure during loading reaches the caller as an
  // exception.
  localAuth_.setError(LocalAuthenticationError("LockedOut", "busy"));
  EXPECT_EQ(failureOf(service_.loadBiometricKeys()).type(), BiometricErrorType::lockedOut);
}

TEST_F(BiometricServiceTest, UnreadablePerVaultEntryIsDeletedAndTheSingleKeyUsed) {
  // In order: no JSON, an array instead of an object, a number instead of text, text that is not
  // base64, and an object that is never closed. One unreadable value makes the whole entry
  // unusable.
  const std::string unreadable[] = {"not json", R"(["a"])", R"({"a":5})", R"({"a":"*+/="})",
                                    R"({"a":"YWxwaGE="  )"};
  for (const std::string& stored : unreadable) {
    SCOPED_TRACE(stored);
    writeText(storage_, "brimlode_biometric_enabled", "true");
    writeText(storage_, "brimlode_biometric_keys", stored);
    writeText(storage_, "brimlode_biometric_key", "c2luZ2xl");
    // The single key carries no vault id, so it comes back under "default".
    EXPECT_EQ(texts(load()), (Entries{{"default", "single"}}));
    EXPECT_EQ(readText(storage_, "brimlode_biometric_keys"), std::nullopt);
  }
}

TEST_F(BiometricServiceTest, UnreadableSingleKeyTurnsBiometricUnlockOff) {
  // Both entries are unreadable, so the fallback fails as well. Loading then deletes both and
  // writes "false" into the flag instead of removing it, and the caller gets no keys and no
  // exception.
  writeText(storage_, "brimlode_biometric_enabled", "true");
  writeText(storage_, "brimlode_biometric_keys", "{");
  writeText(storage_, "brimlode_biometric_key", "no base64");
  EXPECT_EQ(load(), std::nullopt);
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "false"}}));

  // Enabled but nothing stored: nothing to hand out.
  writeText(storage_, "brimlode_biometric_enabled", "true");
  EXPECT_EQ(load(), std::nullopt);
}

TEST_F(BiometricServiceTest, DisablingLeavesOnlyTheOffFlag) {
  // Fills both the single key and the per-vault entry, so that disabling has to remove the two
  // kinds. The flag remains with the value "false".
  runUntilComplete(service_.storeBiometricKeyWithProof(keyOf("k"), service_.recordAuthProof()));
  BiometricKeyMap keys;
  keys.emplace("v", keyOf("k"));
  runUntilComplete(service_.storeBiometricKeys(keys));
  runUntilComplete(service_.disableBiometricUnlock());
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "false"}}));
  EXPECT_FALSE(runUntilComplete(service_.isBiometricUnlockEnabled()));
}

TEST_F(BiometricServiceTest, AvailabilityNeverThrowsPlatformFailures) {
  EXPECT_TRUE(runUntilComplete(service_.isAvailable()));
  localAuth_.setDeviceSupported(false);
  EXPECT_FALSE(runUntilComplete(service_.isAvailable()));
  localAuth_.setDeviceSupported(true);
  // An error from the device check itself counts as not available, so callers can ask without
  // handling exceptions.
  localAuth_.setDeviceCheckError(LocalAuthenticationError("NotAvailable", "no polkit"));
  EXPECT_FALSE(runUntilComplete(service_.isAvailable()));
}

TEST_F(BiometricServiceTest, EnablingAuthenticatesFirstAndStoresTheSingleKey) {
  // Availability is checked before the user is asked, and its absence is an exception. A user who
  // then declines is a plain false, and in that case the storage stays empty.
  localAuth_.setDeviceSupported(false);
  BiometricException unavailable = failureOf(service_.enableBiometricUnlock(keyOf("k")));
  EXPECT_EQ(unavailable.message(),
            "Biometrische Authentifizierung ist auf diesem Gerät nicht verfügbar.");
  EXPECT_EQ(unavailable.type(), BiometricErrorType::unknown);

  localAuth_.setDeviceSupported(true);
  localAuth_.setAnswer(false);
  EXPECT_FALSE(runUntilComplete(service_.enableBiometricUnlock(keyOf("k"))));
  EXPECT_EQ(readAllTexts(storage_), Entries{});

  localAuth_.setAnswer(true);
  EXPECT_TRUE(runUntilComplete(service_.enableBiometricUnlock(keyOf("k"))));
  EXPECT_EQ(readAllTexts(storage_),
            (Entries{{"brimlode_biometric_enabled", "true"}, {"brimlode_biometric_key", "aw=="}}));
  // Enabling asks with its own reason, different from the one for unlocking, so the user sees what
  // is being agreed to.
  EXPECT_EQ(localAuth_.reasons().back(), "Biometrische Entsperrung für Brimlode aktivieren");
}

TEST_F(BiometricServiceTest, PasswordChangeUpdatesKeysOnlyWhileEnabled) {
  BiometricKeyMap keys;
  keys.emplace("v", keyOf("new"));
  // Without the flag both updates write nothing. A password change must not place keys in the
  // storage for a user who never enabled the feature.
  runUntilComplete(service_.updateLegacyBiometricKey(keyOf("new")));
  runUntilComplete(service_.updateBiometricKeysAfterPasswordChange(keys));
  EXPECT_EQ(readAllTexts(storage_), Entries{});

  writeText(storage_, "brimlode_biometric_enabled", "true");
  // With the flag set, both forms are written although neither entry existed before. They are
  // independent: one call writes the single key, the other the per-vault object.
  runUntilComplete(service_.updateLegacyBiometricKey(keyOf("new")));
  runUntilComplete(service_.updateBiometricKeysAfterPasswordChange(keys));
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "true"},
                                             {"brimlode_biometric_key", "bmV3"},
                                             {"brimlode_biometric_keys", R"({"v":"bmV3"})"}}));
}

}  // namespace
}  // namespace brimlode::core
