/*
 * Keeps the latest navigation steps in a bounded queue and turns them into JSON.
 */
#include "shell/breadcrumb_buffer.h"

#include "platform/date_time.h"

namespace brimlode::shell {

nlohmann::ordered_json Breadcrumb::toJson() const {
  return {
      {"timestamp", platform::DateTime(timestampMicros, platform::DateTime::Zone::utc).toIso8601()},
      {"category", category},
      {"message", message},
  };
}

void BreadcrumbBuffer::add(std::string message) {
  entries_.push_back({clock_.nowMicros(), "navigation", std::move(message)});
  // One step is added per call, so removing one is enough: the 21st pushes out the first.
  if (entries_.size() > kCapacity) entries_.pop_front();
}

nlohmann::ordered_json BreadcrumbBuffer::toJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Breadcrumb& entry : entries_) list.push_back(entry.toJson());
  return list;
}

}  // namespace brimlode::shell
