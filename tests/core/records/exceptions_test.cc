/*
 * Covers the texts and type relations of the exception classes. Most share one text form, type
 * name and message, which a table checks through the common base class; a few add data or leave
 * the message out. The last test covers the fields they carry and which handler catches which
 * type, since code that catches a base class depends on that hierarchy.
 */
#include "core/records/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brimlode::core {
namespace {

TEST(ExceptionsTest, TextFormIsTypeNameColonAndMessage) {
  const std::string m = "Tresor ist gesperrt.";
  // The objects are held as pointers to the base class, so toString must still name the concrete
  // type when called through BrimlodeException.
  const std::vector<std::pair<std::shared_ptr<platform::BrimlodeException>, std::string>> cases = {
      {std::make_shared<VaultServiceException>(m), "VaultServiceException"},
      {std::make_shared<VaultCryptoException>(m), "VaultCryptoException"},
      {std::make_shared<LocalStorageException>(m), "LocalStorageException"},
      {std::make_shared<AutofillException>(m), "AutofillException"},
      {std::make_shared<CsvReadException>(m), "CsvReadException"},
      {std::make_shared<CsvImportException>(m), "CsvImportException"},
      {std::make_shared<KdbxImportException>(m), "KdbxImportException"},
      {std::make_shared<PasswordGeneratorException>(m), "PasswordGeneratorException"},
      {std::make_shared<PellixCloudException>(m), "PellixCloudException"},
      {std::make_shared<PellixCloudAccessRevokedException>(m), "PellixCloudAccessRevokedException"},
      {std::make_shared<DropboxSyncException>(m), "DropboxSyncException"},
      {std::make_shared<OneDriveSyncException>(m), "OneDriveSyncException"},
      {std::make_shared<GDriveSyncException>(m), "GDriveSyncException"},
      {std::make_shared<EmergencyNetworkException>(m), "EmergencyNetworkException"},
      {std::make_shared<EmergencyServiceException>(m), "EmergencyServiceException"},
      {std::make_shared<KeyDerivationException>(m, KeyDerivationErrorReason::timeout),
       "KeyDerivationException"},
      {std::make_shared<BiometricException>(m, BiometricErrorType::lockedOut),
       "BiometricException"},
  };
  for (const auto& [exception, typeName] : cases) {
    EXPECT_EQ(exception->toString(), typeName + ": " + m);
    EXPECT_EQ(exception->message(), m);
    // what() gives the message alone; the type name appears only in toString().
    EXPECT_STREQ(exception->what(), m.c_str());
  }
}

// These forms include the status code, the server's timestamp or the kind of error. The key
// rotation exception shows just its type name, so its text is the same with and without a message.
TEST(ExceptionsTest, TypesWithTheirOwnTextForm) {
  EXPECT_EQ(SyncApiException("Konflikt", 409).toString(), "SyncApiException(409): Konflikt");
  EXPECT_EQ(PellixCloudConflictException("Version veraltet", "1700000000123").toString(),
            "PellixCloudConflictException: Version veraltet (serverLastModified=1700000000123)");
  EXPECT_EQ(PellixCloudKeyRotationOverdueException("Rotation fällig").toString(),
            "PellixCloudKeyRotationOverdueException");
  EXPECT_EQ(PellixCloudKeyRotationOverdueException().toString(),
            "PellixCloudKeyRotationOverdueException");
  EXPECT_EQ(EmergencyKeypairException("Daten beschädigt", EmergencyKeypairError::localBlobCorrupt)
                .toString(),
            "EmergencyKeypairException(localBlobCorrupt): Daten beschädigt");
}

// Each value given to a constructor must come back from its accessor unchanged, the timestamp as
// text.
TEST(ExceptionsTest, CarriedFieldsAndDistinctTypesForCatchSites) {
  EXPECT_EQ(SyncApiException("x", 503).statusCode(), 503);
  EXPECT_EQ(KeyDerivationException("x", KeyDerivationErrorReason::outOfMemory).reason(),
            KeyDerivationErrorReason::outOfMemory);
  EXPECT_EQ(BiometricException("x", BiometricErrorType::notEnrolled).type(),
            BiometricErrorType::notEnrolled);
  EXPECT_EQ(EmergencyKeypairException("x", EmergencyKeypairError::wrongMasterPassword).kind(),
            EmergencyKeypairError::wrongMasterPassword);
  EXPECT_EQ(PellixCloudConflictException("x", "2024").serverLastModified(), "2024");
  const auto throwRevoked = [] { throw PellixCloudAccessRevokedException("Zugriff entzogen"); };
  EXPECT_THROW(throwRevoked(), PellixCloudAccessRevokedException);
  // Handlers are tried in order, and the one for PellixCloudException comes first. If the revoked
  // exception were derived from it, that handler would run and set the flag. The flag stays false,
  // so code that catches PellixCloudException does not catch revoked access and needs a handler of
  // its own for it.
  bool caughtAsCloud = false;
  try {
    throwRevoked();
  } catch (const PellixCloudException&) {
    caughtAsCloud = true;
  } catch (const platform::BrimlodeException&) {
  }
  EXPECT_FALSE(caughtAsCloud);
  // A transport failure of the emergency API is one of the service's failures.
  std::string caughtAsService;
  try {
    // Here the relation is the other way round: the network exception is a kind of service
    // exception. Catching it by reference keeps the concrete object, so the text still names
    // EmergencyNetworkException; catching by value would cut it down to the base class.
    throw EmergencyNetworkException("Keine Verbindung");
  } catch (const EmergencyServiceException& e) {
    caughtAsService = e.toString();
  }
  EXPECT_EQ(caughtAsService, "EmergencyNetworkException: Keine Verbindung");
}

}  // namespace
}  // namespace brimlode::core
