#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brimlode::vault_ui {

// "•" once per character of the text, at most `max` times.
std::string bulletsFor(std::string_view text, size_t max);

}  // namespace brimlode::vault_ui
