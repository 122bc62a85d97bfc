#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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
  // The most body bytes read: a longer answer is cut off as it comes in and the request fails
  // with ClientException. None: no limit.
  std::optional<size_t> maxBodyBytes{};
};

}  // namespace brimlode::platform
