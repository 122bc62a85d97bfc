#pragma once

#include <string>

namespace brimlode::platform {

// The id the per-user data of the program is named after: the id of the running GApplication
// when there is one, else the value set with setApplicationId, else BRIMLODE_APP_ID.
std::string applicationId();

// Sets the id used while no GApplication runs (tests, tools). Call it from the main thread before
// anything reads the id. Throws std::invalid_argument for a text that is no valid application id.
void setApplicationId(const std::string& id);

}  // namespace brimlode::platform
