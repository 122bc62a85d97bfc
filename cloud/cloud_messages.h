#pragma once

#include <string>

#include "platform/http/http_response.h"

namespace brimlode::cloud {

// The German message for a failed answer of the cloud API: the message of a known error code in
// a JSON body, else the message of the status. `isLogin` picks the sign-in texts of 401 and 409.
std::string cloudErrorMessage(const platform::HttpResponse& response, bool isLogin = false);

std::string cloudStatusMessage(int status, bool isLogin);

}  // namespace brimlode::cloud
