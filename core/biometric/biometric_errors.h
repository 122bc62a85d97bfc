#pragma once

#include <string>

#include "core/records/enumerations.h"
#include "platform/local_authentication.h"

namespace brimlode::core {

// The kind of a local-authentication failure, by its exact code; unknown for any other code.
BiometricErrorType biometricErrorTypeOf(const platform::LocalAuthenticationError& error);

// The German message for a local-authentication failure.
std::string biometricErrorMessage(const platform::LocalAuthenticationError& error);

}  // namespace brimlode::core
