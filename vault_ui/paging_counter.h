#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace brimlode::vault_ui {

// How many rows a paged entry list shows: 50 at first, 50 more each time its end is reached, up
// to the number of items, and 50 again for every new result.
class PagingCounter {
 public:
  static constexpr size_t kPage = 50;

  // Starts again at the first page when the result is a new one.
  void follow(uint64_t resultGeneration) {
    if (resultGeneration == generation_) return;
    generation_ = resultGeneration;
    visible_ = kPage;
  }
  size_t shownRows(size_t items) const { return std::min(visible_, items); }
  bool hasLoadingRow(size_t items) const { return shownRows(items) < items; }
  // The loading row came into view.
  void loadMore(size_t items) {
    if (visible_ < items) visible_ = std::min(visible_ + kPage, items);
  }

 private:
  uint64_t generation_ = 0;
  size_t visible_ = kPage;
};

}  // namespace brimlode::vault_ui
