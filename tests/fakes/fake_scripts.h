#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// One scripted answer of a route of the fake: the route's own answer or a set one, sent at once,
// after a delay (on the fake's timers), never (the request hangs), or the connection reset once
// the request is read.
struct FakeAnswer {
  // -1: the route's own answer.
  int status = -1;
  std::string body{};
  HeaderList headers{};
  std::chrono::milliseconds delay{0};
  bool hangs = false;
  bool resets = false;

  static FakeAnswer own(std::chrono::milliseconds delay = {}) { return {.delay = delay}; }
  static FakeAnswer with(int status, std::string body = {}) {
    return {.status = status, .body = std::move(body)};
  }
  static FakeAnswer hang() { return {.hangs = true}; }
  static FakeAnswer reset() { return {.resets = true}; }
};

// Per-route scripts of a fake service: answers of one route ("POST", "/api/auth/refresh"), or of
// every path that begins with a prefix, used in order before the route's own answers; a route's
// own script comes before a prefix's.
class FakeScripts {
 public:
  void add(const std::string& method, const std::string& path, FakeAnswer answer) {
    scripts_[{method, path}].push_back(std::move(answer));
  }
  void addPrefix(const std::string& method, const std::string& prefix, FakeAnswer answer) {
    prefixScripts_[{method, prefix}].push_back(std::move(answer));
  }

  // The next scripted answer of the request's route, or the route's own.
  ScriptedAnswer answer(const LoggedRequest& request, const std::function<ScriptedAnswer()>& own) {
    FakeAnswer scripted;
    auto queue = scripts_.find({request.method, request.path});
    if (queue != scripts_.end() && !queue->second.empty()) {
      scripted = std::move(queue->second.front());
      queue->second.pop_front();
    } else {
      for (auto& [key, answers] : prefixScripts_) {
        if (key.first != request.method || !request.path.starts_with(key.second) ||
            answers.empty()) {
          continue;
        }
        scripted = std::move(answers.front());
        answers.pop_front();
        break;
      }
    }
    if (scripted.resets) return ScriptedAnswer::hangUp();
    if (scripted.hangs) return ScriptedAnswer::none();
    ScriptedAnswer answer = scripted.status >= 0 ? ScriptedAnswer{.status = scripted.status,
                                                                  .body = scripted.body,
                                                                  .headers = scripted.headers}
                                                 : own();
    answer.delay += scripted.delay;
    return answer;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::deque<FakeAnswer>> scripts_;
  std::map<std::pair<std::string, std::string>, std::deque<FakeAnswer>> prefixScripts_;
};

}  // namespace brimlode::testing
