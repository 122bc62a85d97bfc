#pragma once

#include <string>
#include <string_view>

namespace brimlode::core {

// A fast local estimate of a password's strength, 0 (none) to 4 (very strong). Pure functions,
// cheap enough to run on every keystroke.
int passwordStrength(std::string_view password);

// True for the listed very common passwords, also in leet spelling or with trailing digits and
// symbols appended.
bool isCommonPassword(std::string_view password);

// Lower-cases and maps the usual digit and symbol stand-ins back to letters ("p@ssw0rd" ->
// "password").
std::string undoLeetSpeak(std::string_view password);

// True when four neighbouring keys of a keyboard row, the digit row or the alphabet appear in
// order.
bool hasKeyboardSequence(std::string_view password);

// True for a character repeated four times, or a group of two different or three characters
// repeated back to back.
bool hasRepeatPattern(std::string_view password);

// The label of a strength score; scores outside 0..4 are clamped.
std::string strengthLabel(int score);

}  // namespace brimlode::core
