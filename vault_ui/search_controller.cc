/*
 * Delays the query while the user types: each change restarts one timer, which hands over the text
 * held when it fires.
 */
#include "vault_ui/search_controller.h"

#include <chrono>

namespace brimlode::vault_ui {

namespace {
constexpr std::chrono::milliseconds kSearchDelay{300};
}  // namespace

void SearchController::textChanged(std::string text) {
  text_ = std::move(text);
  pending_ = timers_.startOneShot(kSearchDelay, [this] { setQuery_(text_); });
}

void SearchController::clear() {
  text_.clear();
  pending_.cancel();
  setQuery_("");
}

}  // namespace brimlode::vault_ui
