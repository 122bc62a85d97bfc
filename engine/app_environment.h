#pragma once

#include <string>
#include <vector>

namespace brimlode::engine {

// The arguments the program was started with, without the program name, in order.
std::vector<std::string> entryArguments();

// The id of the running GApplication ("" when there is none).
std::string applicationId();

}  // namespace brimlode::engine
