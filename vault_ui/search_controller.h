#pragma once

#include <functional>
#include <string>

#include "platform/async/timers.h"

namespace brimlode::vault_ui {

// The search field of the home: the query follows the typing 300 ms after the last change;
// clearing hands the empty query over at once. A pending query dies with the controller.
class SearchController {
 public:
  SearchController(platform::Timers& timers, std::function<void(std::string)> setQuery)
      : timers_(timers), setQuery_(std::move(setQuery)) {}

  void textChanged(std::string text);
  // "Suche löschen".
  void clear();
  const std::string& text() const { return text_; }
  // "Suche löschen" is offered exactly while the field holds text.
  bool offersClear() const { return !text_.empty(); }

 private:
  platform::Timers& timers_;
  std::function<void(std::string)> setQuery_;
  std::string text_;
  platform::TimerHandle pending_;
};

}  // namespace brimlode::vault_ui
