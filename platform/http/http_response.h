#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_request.h"

namespace brimlode::platform {

// Any status the server gave, error statuses included: the caller decides what they mean. The
// body is handed over as bytes; decoding it is the caller's.
struct HttpResponse {
  int status = 0;
  HttpHeaders headers{};
  std::vector<uint8_t> body{};

  // The first value of the header, its name compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
  std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

}  // namespace brimlode::platform
