#pragma once

#include <string>

#include "platform/async/task.h"
#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// A failed local authentication. The code names the kind of failure; the back-ends use the codes
// below where they apply and their own code for anything else.
class LocalAuthenticationError : public BrimlodeException {
 public:
  LocalAuthenticationError(std::string code, std::string message)
      : BrimlodeException(std::move(message)), code_(std::move(code)) {}
  std::string typeName() const override { return "LocalAuthenticationError"; }
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

namespace local_authentication_code {
// No authentication service, or none that can ask the user.
inline constexpr char kNotAvailable[] = "NotAvailable";
inline constexpr char kNotEnrolled[] = "NotEnrolled";
inline constexpr char kLockedOut[] = "LockedOut";
inline constexpr char kPermanentlyLockedOut[] = "PermanentlyLockedOut";
inline constexpr char kPasscodeNotSet[] = "PasscodeNotSet";
}  // namespace local_authentication_code

// The platform's local authentication: the user proves with a fingerprint, a face or the
// account's own credential that they are at the device. Calls complete on the main loop.
class LocalAuthentication {
 public:
  virtual ~LocalAuthentication() = default;

  // Asks the user to authenticate; the reason says what for. True when the user did, false when
  // they declined or did not succeed. Throws LocalAuthenticationError.
  virtual Task<bool> authenticate(std::string reason) = 0;
  // Whether this device can authenticate the user locally at all. Throws
  // LocalAuthenticationError.
  virtual Task<bool> isDeviceSupported() = 0;
};

}  // namespace brimlode::platform
