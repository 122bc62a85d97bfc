#pragma once

#include <string>
#include <vector>

#include "tests/app/running_program.h"

namespace brimlode::testing {

inline constexpr char kSetupPassword[] = "Sommer-Regen-2024!";

// Waits for the button and presses it through the accessibility tree.
void press(RunningProgram& program, const std::string& label);
// Starts the program in its home without vaults and goes through the wizard's steps 0 and 1 with
// kSetupPassword typed twice, up to the recovery-code choice.
void toRecoveryStep(RunningProgram& program);
// The clipboard's text on `display` (the session's one when empty), read with xclip.
std::string clipboardText(const std::string& display = "");
// The text's words, split at white space.
std::vector<std::string> words(const std::string& text);

}  // namespace brimlode::testing
