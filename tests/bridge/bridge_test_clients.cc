/*
 * Two ways for the tests to talk to the bridge: runClient() hands a list of cases to a Python
 * script, and SoupClient keeps a libsoup connection inside the test process. Both wait by turning
 * the main loop instead of blocking, so a bridge served by the same loop can go on answering.
 * SoupClient gathers incoming frames in received, from which request() and replies() pick the
 * answers; a frame with a "type" is a push, not a reply.
 */
#include "tests/bridge/bridge_test_clients.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "tests/support/main_loop.h"

namespace brimlode::testing {

using Json = nlohmann::json;

Json runClient(int port, const Json& cases) {
  const std::string script = BRIMLODE_SOURCE_DIR "/tests/support/bridge_client.py";
  const std::string portText = std::to_string(port);
  const char* argv[] = {"/usr/bin/python3", script.c_str(), portText.c_str(), nullptr};
  GSubprocess* process = g_subprocess_newv(
      argv,
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      nullptr);
  EXPECT_NE(process, nullptr);
  struct Outcome {
    bool done = false;
    std::string output;
  } outcome;
  const std::string input = cases.dump();
  // The callback writes to outcome on this stack frame, so the function may not return before done
  // is set; the loop below sees to that.
  g_subprocess_communicate_utf8_async(
      process, input.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        char* text = nullptr;
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &text, nullptr, nullptr);
        out->output = text != nullptr ? text : "";
        g_free(text);
        out->done = true;
      },
      &outcome);
  iterateMainContextUntil(&outcome.done);
  g_object_unref(process);
  // Output that is empty or not JSON makes the parser throw, so a failed script does not pass as
  // an empty result.
  return Json::parse(outcome.output);
}

SoupClient::SoupClient(int port) {
  SoupMessage* message =
      soup_message_new("GET", ("ws://127.0.0.1:" + std::to_string(port) + "/").c_str());
  soup_session_websocket_connect_async(
      session_, message, kStoreOrigin, nullptr, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<SoupClient*>(data);
        self->connection_ =
            soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
        if (self->connection_ != nullptr) {
          g_signal_connect(
              self->connection_, "message",
              G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                gsize size = 0;
                const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                // The length is passed along because the bytes of a GBytes need not end in a null
                // character.
                static_cast<SoupClient*>(data)->received.emplace_back(text, size);
              }),
              self);
        }
        // Set after a failed attempt too, or the constructor would wait forever. It says that the
        // attempt is over; connection_ tells whether it succeeded.
        self->connected_ = true;
      },
      this);
  g_object_unref(message);
  iterateMainContextUntil(&connected_);
}

SoupClient::~SoupClient() {
  if (connection_ != nullptr) g_object_unref(connection_);
  g_object_unref(session_);
}

void SoupClient::send(const std::string& text) {
  soup_websocket_connection_send_text(connection_, text.c_str());
}

nlohmann::ordered_json SoupClient::request(const nlohmann::ordered_json& message) {
  // Starts behind the frames already received, so an older reply is not taken for this one.
  size_t next = received.size();
  send(message.dump());
  while (true) {
    iterateMainContextWhile([&] { return received.size() == next && !isClosed(); });
    // The connection closed without a further frame: the caller gets a null value.
    if (received.size() == next) return nlohmann::ordered_json();
    // Moves on by one frame only, since several may arrive in one turn of the loop and the reply
    // can stand behind a push.
    nlohmann::ordered_json frame = nlohmann::ordered_json::parse(received[next++]);
    if (!frame.contains("type")) return frame;  // pushes are passed over
  }
}

std::vector<nlohmann::ordered_json> SoupClient::replies() const {
  std::vector<nlohmann::ordered_json> found;
  for (const std::string& text : received) {
    nlohmann::ordered_json frame = nlohmann::ordered_json::parse(text);
    if (!frame.contains("type")) found.push_back(std::move(frame));
  }
  return found;
}

// Code 1000 is the normal closure of the WebSocket protocol. This only begins the closing
// handshake; isClosed() turns true once it is complete.
void SoupClient::close() { soup_websocket_connection_close(connection_, 1000, nullptr); }

bool SoupClient::isClosed() const {
  return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_CLOSED;
}

gushort SoupClient::closeCode() const {
  return soup_websocket_connection_get_close_code(connection_);
}

std::string SoupClient::closeReason() const {
  const char* reason = soup_websocket_connection_get_close_data(connection_);
  // The close data may be null, from which a std::string must not be built.
  return reason != nullptr ? reason : "";
}

}  // namespace brimlode::testing
