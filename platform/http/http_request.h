#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brimlode::platform {

enum class HttpMethod { get, post, put, del, patch };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url{};
  HttpHeaders headers{};
  std::vector<uint8_t> body{};
  // From sending until the whole answer body is in.
  std::chrono::milliseconds timeLimit{30'000};
};

}  // namespace brimlode::platform
