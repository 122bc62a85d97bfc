/*
 * Stores each notification as a comparable value in call order, so a test can check message, type
 * and duration together against an expected list.
 */
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "shell/snack_notifier.h"

namespace brimlode::testing {

struct Snack {
  std::string message;
  core::SnackType type;
  std::chrono::milliseconds duration;
  // Memberwise: snacks differing only in duration are unequal.
  bool operator==(const Snack&) const = default;
};

// Keeps every notification it is asked to show.
class RecordingSnackNotifier final : public shell::SnackNotifier {
 public:
  void showSnack(const std::string& message, core::SnackType type,
                 std::chrono::milliseconds duration) override {
    snacks.push_back({message, type, duration});
  }
  std::vector<Snack> snacks;
};

}  // namespace brimlode::testing
