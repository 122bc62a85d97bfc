/*
 * Turns the platform's local-authentication error codes into an error kind and a German text for
 * the user. Both lookups go through one table, so that kind and message for a code cannot drift
 * apart.
 */
#include "core/biometric/biometric_errors.h"

#include <array>
#include <string_view>

namespace brimlode::core {

namespace {

namespace code = platform::local_authentication_code;

struct KnownFailure {
  std::string_view code;
  BiometricErrorType type;
  std::string_view message;
};

// The entry count is part of the type, so a new code needs both a row here and a higher number.
constexpr std::array<KnownFailure, 5> kKnownFailures{{
    {code::kNotAvailable, BiometricErrorType::notAvailable,
     "Biometrie ist auf diesem Gerät nicht verfügbar."},
    {code::kNotEnrolled, BiometricErrorType::notEnrolled,
     "Keine biometrischen Daten eingerichtet. Bitte richten Sie Fingerabdruck oder "
     "Gesichtserkennung in den Geräteeinstellungen ein."},
    {code::kLockedOut, BiometricErrorType::lockedOut,
     "Zu viele fehlgeschlagene Versuche. Bitte warten Sie einen Moment."},
    {code::kPermanentlyLockedOut, BiometricErrorType::permanentlyLockedOut,
     "Biometrie dauerhaft gesperrt. Bitte entsperren Sie das Gerät mit Ihrer PIN."},
    {code::kPasscodeNotSet, BiometricErrorType::passcodeNotSet,
     "Kein Geräte-Sperrcode eingerichtet. Bitte richten Sie eine Bildschirmsperre ein."},
}};

// Compares codes exactly, case included. The result points into the static table and stays valid
// for the whole run; null means an unlisted code.
const KnownFailure* knownFailure(const platform::LocalAuthenticationError& error) {
  for (const KnownFailure& failure : kKnownFailures) {
    if (failure.code == error.code()) return &failure;
  }
  return nullptr;
}

}  // namespace

BiometricErrorType biometricErrorTypeOf(const platform::LocalAuthenticationError& error) {
  const KnownFailure* known = knownFailure(error);
  return known != nullptr ? known->type : BiometricErrorType::unknown;
}

std::string biometricErrorMessage(const platform::LocalAuthenticationError& error) {
  const KnownFailure* known = knownFailure(error);
  if (known != nullptr) return std::string(known->message);
  // An unlisted code has no prepared text, so the platform's own message is appended.
  return "Authentifizierung fehlgeschlagen: " + error.message();
}

}  // namespace brimlode::core
