/*
 * Runs the server side of a WebSocket over a GIO stream with asynchronous reads and writes. Bytes
 * read are gathered in a buffer, cut into frames, unmasked and joined into messages, and checked
 * text goes to the handler. Outgoing frames are gathered in a second buffer and written one batch
 * at a time. The state moves only forward, from open through closing to closed, or straight to
 * closed when the stream ends or fails. Each pending read or write holds a shared reference, so
 * the object outlives its callbacks.
 */
#include "bridge/websocket_connection.h"

#include <glib.h>

namespace brimlode::bridge {
namespace {

constexpr uint8_t kContinuation = 0x0;
constexpr uint8_t kText = 0x1;
constexpr uint8_t kBinary = 0x2;
constexpr uint8_t kClose = 0x8;
constexpr uint8_t kPing = 0x9;
constexpr uint8_t kPong = 0xA;
constexpr uint16_t kNormalClosure = 1000;
constexpr uint16_t kProtocolError = 1002;
constexpr uint16_t kInvalidData = 1007;
constexpr uint16_t kMessageTooBig = 1009;
// How long a closing connection waits for the peer to end it, so that the close frame is read
// before the socket goes (closing with unread input would reset it).
constexpr guint kLingerMilliseconds = 1000;

using Holder = std::shared_ptr<WebSocketConnection>;

// UTF-8 as RFC 6455 asks of text; a NUL character is valid text too.
bool isUtf8(std::string_view text) {
  // g_utf8_validate_len() refuses NUL bytes, so the pieces between them are checked one by one. A
  // text of "a", NUL, "b" is checked as "a" and "b"; an empty piece is valid, so empty text
  // passes.
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\0', begin);
    if (end == std::string_view::npos) end = text.size();
    if (!g_utf8_validate_len(text.data() + begin, end - begin, nullptr)) return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace

WebSocketConnection::WebSocketConnection(GIOStream* stream, Handlers handlers)
    : stream_(G_IO_STREAM(g_object_ref(stream))),
      cancellable_(g_cancellable_new()),
      handlers_(std::move(handlers)) {}

WebSocketConnection::~WebSocketConnection() {
  g_cancellable_cancel(cancellable_);
  g_io_stream_close(stream_, nullptr, nullptr);
  g_object_unref(cancellable_);
  g_object_unref(stream_);
}

// Call this only once a shared_ptr owns the object, because readMore() uses shared_from_this().
// From then on the pending read holds a reference, so dropping the last outside one does not end
// the connection; close() does.
void WebSocketConnection::start() { readMore(); }

void WebSocketConnection::readMore() {
  if (state_ == State::closed) return;
  g_input_stream_read_async(g_io_stream_get_input_stream(stream_), readBuffer_, sizeof readBuffer_,
                            G_PRIORITY_DEFAULT, cancellable_, &WebSocketConnection::onRead,
                            new Holder(shared_from_this()));
}

void WebSocketConnection::onRead(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Holder> holder(static_cast<Holder*>(data));
  WebSocketConnection& self = **holder;
  GError* error = nullptr;
  const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (count < 0) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    // A cancelled read was cancelled by finish(), which has already reported the end.
    if (!cancelled) self.finish();
    return;
  }
  // Zero bytes mean that the peer ended its side of the stream.
  if (count == 0 || self.state_ == State::closed) {
    self.finish();
    return;
  }
  self.incoming_.append(self.readBuffer_, static_cast<size_t>(count));
  self.processFrames();
  self.readMore();
}

bool WebSocketConnection::processFrames() {
  while (state_ != State::closed && incoming_.size() >= 2) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(incoming_.data());
    const bool fin = (bytes[0] & 0x80) != 0;
    const uint8_t opcode = bytes[0] & 0x0f;
    const bool control = (opcode & 0x08) != 0;
    const bool masked = (bytes[1] & 0x80) != 0;
    // No extension was agreed, so no reserved bit may be set; a client must mask its frames.
    if ((bytes[0] & 0x70) != 0 || !masked) {
      refuse(kProtocolError);
      return false;
    }
    uint64_t length = bytes[1] & 0x7f;
    size_t header = 2;
    // 126 announces two length bytes, high byte first: 0x01 0x2C gives 300, and with the 4-byte
    // mask key the frame takes 4 + 4 + 300 = 308 bytes. While the header or payload is incomplete
    // nothing is removed from the buffer, and the next read parses the frame again from its start.
    if (length == 126) {
      header = 4;
      if (incoming_.size() < header) return true;
      length = (uint64_t{bytes[2]} << 8) | bytes[3];
    } else if (length == 127) {
      header = 10;
      if (incoming_.size() < header) return true;
      length = 0;
      for (size_t i = 2; i < 10; ++i) length = (length << 8) | bytes[i];
    }
    if (control && (length > 125 || !fin)) {
      refuse(kProtocolError);
      return false;
    }
    // Checked on the announced length, before the payload is awaited. `kept` never exceeds the
    // limit, so the subtraction cannot wrap: with 4,000,000 bytes kept, a fragment of 194,304
    // still fits and one of 194,305 is refused. Comparing a sum instead could overflow with a
    // 64-bit length from the peer.
    const uint64_t kept = inMessage_ ? message_.size() : 0;
    if (!control && length > kMaxMessageBytes - kept) {
      refuse(kMessageTooBig);
      return false;
    }
    const size_t frameSize = header + 4 + static_cast<size_t>(length);
    if (incoming_.size() < frameSize) return true;
    std::string payload = incoming_.substr(header + 4, static_cast<size_t>(length));
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= incoming_[header + (i % 4)];
    // `bytes` points into this buffer and must not be used after the erase; the next round takes
    // it anew. The payload is a copy of its own by now.
    incoming_.erase(0, frameSize);
    if (!handleFrame(opcode, fin, std::move(payload))) return false;
  }
  return state_ != State::closed;
}

bool WebSocketConnection::handleFrame(uint8_t opcode, bool fin, std::string payload) {
  // A closing connection waits for the peer's close; what else it sends is dropped.
  if (state_ == State::closing) {
    if (opcode != kClose) return true;
    finish();
    return false;
  }
  switch (opcode) {
    case kText:
    case kBinary:
      if (inMessage_) break;  // a new message in the middle of a fragmented one
      if (!fin) {
        inMessage_ = true;
        messageIsText_ = opcode == kText;
        message_ = std::move(payload);
        return true;
      }
      return opcode == kBinary || deliverText(std::move(payload));
    case kContinuation: {
      if (!inMessage_) break;
      message_ += payload;
      if (!fin) return true;
      inMessage_ = false;
      std::string whole = std::move(message_);
      message_.clear();
      // A fragmented binary message is collected and counted against the limit like text, and
      // dropped only here.
      return !messageIsText_ || deliverText(std::move(whole));
    }
    case kPing:
      queueFrame(kPong, payload);
      return true;
    case kPong:
      return true;
    case kClose: {
      // The peer ends the connection: answer with its code, then close.
      const uint16_t code = payload.size() >= 2
                                ? static_cast<uint16_t>((static_cast<uint8_t>(payload[0]) << 8) |
                                                        static_cast<uint8_t>(payload[1]))
                                : kNormalClosure;
      const std::string answer{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
      // Set before the answer is queued: sendText() refuses from now on, so the close frame stays
      // the last one sent.
      state_ = State::closing;
      finishAfterWrite_ = true;
      queueFrame(kClose, answer);
      return false;
    }
    default:
      break;
  }
  // Reached by an unknown opcode, a continuation without a beginning, and a new message inside an
  // unfinished one.
  close(kProtocolError, "");
  return false;
}

void WebSocketConnection::refuse(uint16_t code) {
  if (state_ == State::open) {
    close(code, "");
  } else {
    finish();  // the peer breaks the protocol even while the connection closes
  }
}

bool WebSocketConnection::sendText(std::string_view text) {
  if (state_ != State::open) return false;
  queueFrame(kText, text);
  return true;
}

void WebSocketConnection::close(uint16_t code, std::string_view reason) {
  if (state_ != State::open) return;
  state_ = State::closing;
  std::string payload{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  // A control frame carries at most 125 bytes: 2 for the code and 123 for the reason.
  payload += reason.substr(0, 123);
  queueFrame(kClose, payload);
  // A weak reference, so that the timer does not keep an ended connection alive. If the peer has
  // answered in time, finish() finds the state closed and does nothing.
  auto* weak = new std::weak_ptr<WebSocketConnection>(weak_from_this());
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kLingerMilliseconds,
      [](gpointer data) -> gboolean {
        if (auto self = static_cast<std::weak_ptr<WebSocketConnection>*>(data)->lock()) {
          self->finish();
        }
        return G_SOURCE_REMOVE;
      },
      weak, [](gpointer data) { delete static_cast<std::weak_ptr<WebSocketConnection>*>(data); });
}

void WebSocketConnection::queueFrame(uint8_t opcode, std::string_view payload) {
  std::string frame(1, static_cast<char>(0x80 | opcode));
  const uint64_t length = payload.size();
  // The short form holds up to 125. A length of 300 becomes 126, 0x01, 0x2C; from 65,536 on, 127
  // and eight bytes follow. The mask bit stays clear, as a server must not mask.
  if (length <= 125) {
    frame += static_cast<char>(length);
  } else if (length <= 0xffff) {
    frame += static_cast<char>(126);
    frame += static_cast<char>(length >> 8);
    frame += static_cast<char>(length & 0xff);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>(length >> shift);
  }
  outgoing_ += frame;
  outgoing_ += payload;
  writeNext();
}

void WebSocketConnection::writeNext() {
  // One write runs at a time, and its bytes must stay in place in writing_ until onWritten().
  // Frames queued meanwhile gather in outgoing_ and leave together in the next write.
  if (state_ == State::closed || !writing_.empty() || outgoing_.empty()) return;
  writing_.swap(outgoing_);
  g_output_stream_write_all_async(g_io_stream_get_output_stream(stream_), writing_.data(),
                                  writing_.size(), G_PRIORITY_DEFAULT, cancellable_,
                                  &WebSocketConnection::onWritten, new Holder(shared_from_this()));
}

void WebSocketConnection::onWritten(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Holder> holder(static_cast<Holder*>(data));
  WebSocketConnection& self = **holder;
  GError* error = nullptr;
  const bool written =
      g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
  if (!written) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (!cancelled) self.finish();
    return;
  }
  self.writing_.clear();
  if (!self.outgoing_.empty()) return self.writeNext();
  // The answer to the peer's close was the last frame. Our own close waits for the peer instead.
  if (self.finishAfterWrite_) self.finish();
}

bool WebSocketConnection::deliverText(std::string text) {
  if (!isUtf8(text)) {
    close(kInvalidData, "");
    return false;
  }
  if (handlers_.onText) handlers_.onText(std::move(text));
  // The handler may have closed the connection; false then stops processFrames().
  return state_ == State::open;
}

void WebSocketConnection::finish() {
  // The state changes first, so a nested or later call returns here and onClosed runs once. It
  // comes last, when isOpen() is already false and the stream has been told to close.
  if (state_ == State::closed) return;
  state_ = State::closed;
  g_cancellable_cancel(cancellable_);
  g_io_stream_close(stream_, nullptr, nullptr);
  if (handlers_.onClosed) handlers_.onClosed();
}

}  // namespace brimlode::bridge
