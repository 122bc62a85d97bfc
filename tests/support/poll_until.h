#pragma once

#include <chrono>
#include <functional>

namespace brimlode::testing {

// Checks `condition` every few milliseconds until it holds (true) or `timeout` has passed (false).
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace brimlode::testing
