#pragma once

#include <exception>
#include <string>

namespace brimlode::cloud {

// The German text of a failed sync step for the user: time-out, unreadable answer, overdue key
// rotation, connection failure, or the general text.
std::string syncErrorMessage(std::exception_ptr error);

}  // namespace brimlode::cloud
