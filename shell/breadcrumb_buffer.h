#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/clock.h"

namespace brimlode::shell {

// One step that led up to an error.
struct Breadcrumb {
  int64_t timestampMicros;
  std::string category;
  std::string message;

  // "timestamp" (ISO-8601 in UTC), "category", "message".
  nlohmann::ordered_json toJson() const;
};

// The last navigation steps, oldest first.
class BreadcrumbBuffer {
 public:
  static constexpr size_t kCapacity = 20;

  explicit BreadcrumbBuffer(const platform::Clock& clock) : clock_(clock) {}

  // A navigation step now; the oldest goes when more than kCapacity are held.
  void add(std::string message);

  const std::deque<Breadcrumb>& entries() const { return entries_; }
  nlohmann::ordered_json toJson() const;

 private:
  const platform::Clock& clock_;
  std::deque<Breadcrumb> entries_;
};

}  // namespace brimlode::shell
