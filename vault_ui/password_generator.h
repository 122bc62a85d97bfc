#pragma once

#include <cstdint>
#include <string>

#include "core/records/generator_options.h"

namespace brimlode::vault_ui {

// A random password from the options: one character of every enabled class that keeps
// characters after the exclusions, the rest drawn from all of them, then shuffled. Throws
// core::PasswordGeneratorException when no character is left or the length is outside 4..128.
std::string generatePassword(const core::GeneratorOptions& options);

// The classes in force as four characters: "A" or "-", "a" or "-", "9" or "-", "!" or "-".
std::string charsetSummary(const core::GeneratorOptions& options);

// A number uniformly distributed over 0..bound-1 from the operating system's random source,
// drawn by rejection so that no value is favoured. Bound must be at least 1.
uint32_t uniformBelow(uint32_t bound);

}  // namespace brimlode::vault_ui
