#pragma once

#include <string>

namespace brimlode::platform {

// A random UUID (version 4) as lower-case canonical text, e.g.
// "0f8fad5b-d9cb-469f-a165-70867728950e".
std::string newUuidV4();

}  // namespace brimlode::platform
