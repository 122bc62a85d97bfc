#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/spawn.h"
#include "platform/brimlode_exception.h"
#include "platform/http/http_client.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// A request that runs while the test moves the clocks and looks at the server.
struct RequestOutcome {
  bool done = false;
  std::optional<platform::HttpResponse> response;
  std::exception_ptr error;

  // The type name of the failure ("SocketException", ...), or "" when the request succeeded.
  std::string failureType() const {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const platform::BrimlodeException& own) {
      return own.typeName();
    } catch (...) {
      return "foreign exception";
    }
  }
};

inline std::shared_ptr<RequestOutcome> startRequest(platform::HttpClient& client,
                                                    platform::HttpRequest request) {
  auto outcome = std::make_shared<RequestOutcome>();
  platform::Task<platform::HttpResponse> sent = client.send(std::move(request));
  platform::spawn([](platform::Task<platform::HttpResponse> inner,
                     std::shared_ptr<RequestOutcome> out) -> platform::Task<void> {
    try {
      platform::HttpResponse response = co_await inner;
      out->response.emplace(std::move(response));
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
  }(std::move(sent), outcome));
  return outcome;
}

// Runs the request to its end on the main context.
inline RequestOutcome runRequest(platform::HttpClient& client, platform::HttpRequest request) {
  std::shared_ptr<RequestOutcome> outcome = startRequest(client, std::move(request));
  iterateMainContextUntil(&outcome->done);
  return *outcome;
}

}  // namespace brimlode::testing
