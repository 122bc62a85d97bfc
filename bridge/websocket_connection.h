#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brimlode::bridge {

// The server's end of one WebSocket (RFC 6455) on a connection taken over after the HTTP
// upgrade. Only text messages reach the program; binary ones are dropped. A message assembled
// from fragments is limited as a whole: above kMaxMessageBytes the connection closes with 1009
// before more of it is kept. Frames that break the protocol close with 1002, text that is no
// UTF-8 with 1007. Everything runs on the main loop; sends are queued in order.
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
 public:
  static constexpr uint64_t kMaxMessageBytes = 4'194'304;

  struct Handlers {
    std::function<void(std::string text)> onText;
    std::function<void()> onClosed;  // once, when the connection has ended for any reason
  };

  // Takes a reference to `stream`; reading starts with start().
  WebSocketConnection(GIOStream* stream, Handlers handlers);
  ~WebSocketConnection();
  WebSocketConnection(const WebSocketConnection&) = delete;
  WebSocketConnection& operator=(const WebSocketConnection&) = delete;

  void start();
  // False once the connection is closing or closed: nothing is sent then.
  bool sendText(std::string_view text);
  // Sends a close frame with the code and reason, then ends the connection.
  void close(uint16_t code, std::string_view reason);
  bool isOpen() const { return state_ == State::open; }

 private:
  enum class State { open, closing, closed };

  void readMore();
  static void onRead(GObject* source, GAsyncResult* result, gpointer data);
  // Handles the complete frames in the buffer; false when the connection was closed meanwhile.
  bool processFrames();
  bool handleFrame(uint8_t opcode, bool fin, std::string payload);
  bool deliverText(std::string text);
  // Ends the connection over a peer's fault: with a close frame unless it is closing already.
  void refuse(uint16_t code);
  void queueFrame(uint8_t opcode, std::string_view payload);
  void writeNext();
  static void onWritten(GObject* source, GAsyncResult* result, gpointer data);
  void finish();

  GIOStream* stream_;
  GCancellable* cancellable_;
  Handlers handlers_;
  State state_ = State::open;
  std::string incoming_;
  char readBuffer_[65536];
  std::string message_;
  bool inMessage_ = false;
  bool messageIsText_ = false;
  std::string outgoing_;           // bytes waiting to be written
  std::string writing_;            // bytes of the write in progress
  bool finishAfterWrite_ = false;  // the peer closed: end once the answer is written
};

}  // namespace brimlode::bridge
