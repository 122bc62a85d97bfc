#pragma once

#include <exception>
#include <string>

namespace brimlode::cloud {

// What the account dialogs show for a failed change or deletion: the own cloud's message, a text
// for a connection failure and one for a time-out, else the dialog's `generic` text. `failure`
// holds an exception.
std::string cloudAccountFailureText(const std::exception_ptr& failure, std::string generic);

}  // namespace brimlode::cloud
