#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace brimlode::platform {

enum class HttpMethod { get, post, put, del, patch };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One piece of an answer body as it comes in.
struct HttpBodyChunk {
  int status = 0;
  // The announced length of the whole body; -1 when the answer announced none.
  int64_t contentLength = -1;
  std::span<const uint8_t> bytes{};
};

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
  // Takes the answer body piece by piece in place of the response's body (which stays empty). It
  // returns false to stop reading: the request then fails with ClientException.
  std::function<bool(const HttpBodyChunk&)> bodySink{};
};

}  // namespace brimlode::platform
