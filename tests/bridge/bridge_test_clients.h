#pragma once

#include <libsoup/soup.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace brimlode::testing {

inline constexpr char kStoreOrigin[] = "chrome-extension://kmlpjdogbbcfnhaeiekgjmcdlnpfoaha";

// Runs tests/support/bridge_client.py against the port with the cases while the main loop serves
// the bridge, and gives the client's results.
nlohmann::json runClient(int port, const nlohmann::json& cases);

// An in-process client of libsoup with the store extension's origin, for steps between the raw
// client's own.
class SoupClient {
 public:
  explicit SoupClient(int port);
  ~SoupClient();
  SoupClient(const SoupClient&) = delete;
  SoupClient& operator=(const SoupClient&) = delete;

  void send(const std::string& text);
  // Sends the request and serves the main loop until its reply arrives (pushes on the way are
  // passed over); null when the connection closes first.
  nlohmann::ordered_json request(const nlohmann::ordered_json& message);
  // The frames received so far that are replies, not pushes.
  std::vector<nlohmann::ordered_json> replies() const;
  void close();
  bool isOpen() const { return connection_ != nullptr; }
  bool isClosed() const;
  gushort closeCode() const;
  std::string closeReason() const;

  std::vector<std::string> received;

 private:
  SoupSession* session_ = soup_session_new();
  SoupWebsocketConnection* connection_ = nullptr;
  bool connected_ = false;
};

}  // namespace brimlode::testing
