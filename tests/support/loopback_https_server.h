#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

#include "platform/async/timers.h"
#include "platform/clock.h"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace brimlode::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// How the server answers one request.
struct ScriptedAnswer {
  int status = 200;
  std::string body{};
  HeaderList headers{};
  // On the server's timers, so that a virtual clock decides when the answer goes out.
  std::chrono::milliseconds delay{0};
  bool answers = true;
  bool hangsUp = false;

  // The request is read and logged, and never answered.
  static ScriptedAnswer none() { return {.answers = false}; }
  // The request is read and logged, and the connection closed without an answer.
  static ScriptedAnswer hangUp() { return {.hangsUp = true}; }
};

struct LoggedRequest {
  int64_t timeMicros;
  std::string method;
  std::string path;  // as the client sent it, percent-encoded
  HeaderList headers;
  std::string body;
  // The query as it came, still percent-encoded; empty without one.
  std::string query{};
};

// An HTTPS server of our own on 127.0.0.1 (libsoup, on the main context). It presents the given
// certificate, logs every request it reads and answers the requests with the scripted answers in
// order; a request beyond the script gets 200 with an empty body.
class LoopbackHttpsServer {
 public:
  // port 0: a free port the system picks.
  LoopbackHttpsServer(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                      platform::Timers& timers, int port = 0);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  int port() const { return port_; }
  // An address of the server under the host name "localhost".
  std::string url(const std::string& path) const;

  void script(ScriptedAnswer answer) { script_.push_back(std::move(answer)); }
  // Answers every request by the function, in place of the script (fakes of whole services).
  using Responder = std::function<ScriptedAnswer(const LoggedRequest&)>;
  void respondWith(Responder responder) { responder_ = std::move(responder); }
  const std::vector<LoggedRequest>& requests() const { return requests_; }

 private:
  static void handle(SoupServer* server, SoupServerMessage* message, const char* path,
                     GHashTable* query, void* self);
  void answer(SoupServerMessage* message, const ScriptedAnswer& answer);

  const platform::Clock& clock_;
  platform::Timers& timers_;
  SoupServer* server_ = nullptr;
  int port_ = 0;
  std::deque<ScriptedAnswer> script_;
  Responder responder_;
  std::vector<LoggedRequest> requests_;
  std::vector<platform::TimerHandle> delayed_;
};

// A port of 127.0.0.1 on which nothing listens.
int closedLoopbackPort();

}  // namespace brimlode::testing
