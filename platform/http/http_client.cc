#include "platform/http/http_client.h"

#include <libsoup/soup.h>
#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "platform/async/main_context.h"
#include "platform/async/unhandled_exception.h"
#include "platform/http/http_exceptions.h"
#include "platform/network_error.h"

namespace brimlode::platform {

// What a request and its completion share. libsoup's callback holds it too, so an answer that
// comes late (after a time-out, close() or the end of the awaiting coroutine) lands here and never
// in a frame that is gone.
struct HttpClient::PendingRequest {
  PendingRequest() = default;
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    if (stream != nullptr) g_object_unref(stream);
    if (body != nullptr) g_bytes_unref(body);
    if (error != nullptr) g_error_free(error);
    if (cancellable != nullptr) g_object_unref(cancellable);
    if (message != nullptr) g_object_unref(message);
  }

  SoupMessage* message = nullptr;
  GCancellable* cancellable = nullptr;
  std::chrono::milliseconds timeLimit{0};
  TimerHandle limit;
  std::coroutine_handle<> awaiting;
  GBytes* body = nullptr;
  GError* error = nullptr;
  bool done = false;
  bool timedOut = false;
  bool closed = false;
  // A bounded read: the answer's stream and what came of it so far.
  std::optional<size_t> maxBody;
  GInputStream* stream = nullptr;
  std::vector<uint8_t> received;
  size_t receivedCount = 0;
  bool tooLarge = false;
  std::function<bool(const HttpBodyChunk&)> sink;
  bool sinkStopped = false;
};

namespace {

using Pending = HttpClient::PendingRequest;

const char* methodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::get:
      return SOUP_METHOD_GET;
    case HttpMethod::post:
      return SOUP_METHOD_POST;
    case HttpMethod::put:
      return SOUP_METHOD_PUT;
    case HttpMethod::del:
      return SOUP_METHOD_DELETE;
    case HttpMethod::patch:
      return "PATCH";
  }
  return SOUP_METHOD_GET;
}

std::string takeMessage(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

// GIO reads trust anchors only from a file, and reads it again at handshakes: the roots lie in an
// anonymous memory file that stays open as long as the client (and is gone with the process).
GTlsDatabase* databaseOfRoots(const std::string& pem, int* rootsFile) {
  int fd = memfd_create("brimlode-roots", MFD_CLOEXEC);
  if (fd < 0) throw ClientException("Zertifikate nicht lesbar: kein Speicher für die Wurzeln");
  bool written = write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
  GError* error = nullptr;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  GTlsDatabase* database = written ? g_tls_file_database_new(path.c_str(), &error) : nullptr;
  if (database == nullptr) {
    ::close(fd);
    throw ClientException("Zertifikate nicht lesbar: " +
                          (written ? takeMessage(error) : std::string("write failed")));
  }
  *rootsFile = fd;
  return database;
}

gboolean onAcceptCertificate(SoupMessage* message, GTlsCertificate* certificate,
                             GTlsCertificateFlags /*errors*/, gpointer data) {
  try {
    const auto& pinning = **static_cast<std::shared_ptr<const CertificatePinning>*>(data);
    GByteArray* der = nullptr;
    g_object_get(certificate, "certificate", &der, nullptr);
    if (der == nullptr) return FALSE;
    std::vector<uint8_t> bytes(der->data, der->data + der->len);
    g_byte_array_unref(der);
    GUri* uri = soup_message_get_uri(message);
    int port = g_uri_get_port(uri);
    return pinning.isPinnedCertificate(bytes, g_uri_get_host(uri), port > 0 ? port : 443);
  } catch (...) {
    reportUnhandledException(std::current_exception());
    return FALSE;
  }
}

void forgetPinning(gpointer data, GClosure* /*closure*/) {
  delete static_cast<std::shared_ptr<const CertificatePinning>*>(data);
}

// Throws ClientException for a URL that is not an absolute http(s) URL with a host.
SoupMessage* newMessage(const HttpRequest& request) {
  GUri* uri =
      g_uri_parse(request.url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  bool usable = uri != nullptr && g_uri_get_host(uri) != nullptr && *g_uri_get_host(uri) != '\0' &&
                (g_strcmp0(g_uri_get_scheme(uri), "https") == 0 ||
                 g_strcmp0(g_uri_get_scheme(uri), "http") == 0);
  if (!usable) {
    if (uri != nullptr) g_uri_unref(uri);
    // The address itself stays out of the message: its query may carry what no log should hold.
    throw ClientException("Ungültige Adresse.");
  }
  SoupMessage* message = soup_message_new_from_uri(methodName(request.method), uri);
  g_uri_unref(uri);
  bool sendsBody = !request.body.empty() || request.method == HttpMethod::post ||
                   request.method == HttpMethod::put || request.method == HttpMethod::patch;
  if (sendsBody) {
    GBytes* bytes = g_bytes_new(request.body.data(), request.body.size());
    soup_message_set_request_body_from_bytes(message, nullptr, bytes);
    g_bytes_unref(bytes);
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : request.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  return message;
}

// Marks the request done and resumes its coroutine from the loop, never inside a timer's callback
// or close(), which may have cancelled the request.
void complete(std::shared_ptr<Pending> pending) {
  pending->done = true;
  try {
    postToMainContext([pending] {
      pending->limit.cancel();
      if (std::coroutine_handle<> awaiting = std::exchange(pending->awaiting, {})) {
        awaiting.resume();
      }
    });
  } catch (...) {
    reportUnhandledException(std::current_exception());
  }
}

std::shared_ptr<Pending> takePending(gpointer data) {
  std::shared_ptr<Pending> pending = std::move(*static_cast<std::shared_ptr<Pending>*>(data));
  delete static_cast<std::shared_ptr<Pending>*>(data);
  return pending;
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
  std::shared_ptr<Pending> pending = takePending(data);
  pending->body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &pending->error);
  complete(std::move(pending));
}

constexpr gsize kReadChunk = 64 * 1024;

void onChunk(GObject* source, GAsyncResult* result, gpointer data);

// A sink that throws counts as one that stops: nothing may leave a GIO callback.
bool handToSink(const Pending& pending, std::span<const uint8_t> bytes) {
  try {
    goffset length =
        soup_message_headers_get_content_length(soup_message_get_response_headers(pending.message));
    bool announced =
        soup_message_headers_get_encoding(soup_message_get_response_headers(pending.message)) ==
        SOUP_ENCODING_CONTENT_LENGTH;
    return pending.sink({.status = static_cast<int>(soup_message_get_status(pending.message)),
                         .contentLength = announced ? static_cast<int64_t>(length) : -1,
                         .bytes = bytes});
  } catch (...) {
    reportUnhandledException(std::current_exception());
    return false;
  }
}

void readNextChunk(std::shared_ptr<Pending> pending) {
  GInputStream* stream = pending->stream;
  GCancellable* cancellable = pending->cancellable;
  g_input_stream_read_bytes_async(stream, kReadChunk, G_PRIORITY_DEFAULT, cancellable, &onChunk,
                                  new std::shared_ptr<Pending>(std::move(pending)));
}

// Reads the body chunk by chunk and stops as soon as it passes the limit.
void onChunk(GObject* source, GAsyncResult* result, gpointer data) {
  std::shared_ptr<Pending> pending = takePending(data);
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &pending->error);
  if (chunk == nullptr) return complete(std::move(pending));
  gsize size = 0;
  const auto* bytes = static_cast<const uint8_t*>(g_bytes_get_data(chunk, &size));
  if (size == 0) {
    g_bytes_unref(chunk);
    pending->body = g_bytes_new(pending->received.data(), pending->received.size());
    return complete(std::move(pending));
  }
  pending->receivedCount += size;
  if (pending->maxBody && pending->receivedCount > *pending->maxBody) {
    g_bytes_unref(chunk);
    pending->tooLarge = true;
    g_cancellable_cancel(pending->cancellable);
    return complete(std::move(pending));
  }
  if (!pending->sink) {
    pending->received.insert(pending->received.end(), bytes, bytes + size);
  } else if (!handToSink(*pending, std::span<const uint8_t>(bytes, size))) {
    g_bytes_unref(chunk);
    pending->sinkStopped = true;
    g_cancellable_cancel(pending->cancellable);
    return complete(std::move(pending));
  }
  g_bytes_unref(chunk);
  readNextChunk(std::move(pending));
}

void onStreamOpened(GObject* source, GAsyncResult* result, gpointer data) {
  std::shared_ptr<Pending> pending = takePending(data);
  pending->stream = soup_session_send_finish(SOUP_SESSION(source), result, &pending->error);
  if (pending->stream == nullptr) return complete(std::move(pending));
  readNextChunk(std::move(pending));
}

// Sends the message and suspends until the whole answer is in. The time limit starts here. When
// the awaiting coroutine goes away first, the request is cancelled and its answer dropped.
class SentAwaiter {
 public:
  SentAwaiter(SoupSession* session, Timers& timers, std::shared_ptr<Pending> pending)
      : session_(session), timers_(timers), pending_(std::move(pending)) {}
  SentAwaiter(const SentAwaiter&) = delete;
  SentAwaiter& operator=(const SentAwaiter&) = delete;
  ~SentAwaiter() {
    if (pending_->awaiting) {
      pending_->awaiting = {};
      pending_->limit.cancel();
      g_cancellable_cancel(pending_->cancellable);
    }
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    pending_->awaiting = awaiting;
    std::weak_ptr<Pending> weak = pending_;
    pending_->limit = timers_.startOneShot(pending_->timeLimit, [weak] {
      std::shared_ptr<Pending> pending = weak.lock();
      if (!pending || pending->done) return;
      pending->timedOut = true;
      g_cancellable_cancel(pending->cancellable);
    });
    if (pending_->maxBody || pending_->sink) {
      soup_session_send_async(session_, pending_->message, G_PRIORITY_DEFAULT,
                              pending_->cancellable, &onStreamOpened,
                              new std::shared_ptr<Pending>(pending_));
    } else {
      soup_session_send_and_read_async(session_, pending_->message, G_PRIORITY_DEFAULT,
                                       pending_->cancellable, &onSent,
                                       new std::shared_ptr<Pending>(pending_));
    }
  }
  void await_resume() const noexcept {}

 private:
  SoupSession* session_;
  Timers& timers_;
  std::shared_ptr<Pending> pending_;
};

[[noreturn]] void throwFailure(const Pending& pending) {
  const GError* error = pending.error;
  const std::string detail = error != nullptr ? error->message : "";
  if (pending.closed) throw ClientException("Die Verbindung wurde geschlossen.");
  if (pending.tooLarge) throw ClientException("Die Antwort ist zu groß.");
  if (pending.sinkStopped) throw ClientException("Das Lesen der Antwort wurde abgebrochen.");
  if (error == nullptr) throw ClientException("Die Antwort ist nicht lesbar.");
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    if (pending.timedOut) {
      throw NetworkTimeoutError(fmt::format(
          "Zeitüberschreitung: keine vollständige Antwort in {} ms.", pending.timeLimit.count()));
    }
    throw ClientException("Die Anfrage wurde abgebrochen.");
  }
  if (error->domain == G_TLS_ERROR) {
    throw HandshakeException("Sichere Verbindung abgelehnt: " + detail);
  }
  bool unusableRequest =
      error->domain == G_IO_ERROR &&
      (error->code == G_IO_ERROR_INVALID_ARGUMENT || error->code == G_IO_ERROR_NOT_SUPPORTED ||
       error->code == G_IO_ERROR_INVALID_DATA);
  if (error->domain == G_RESOLVER_ERROR || (error->domain == G_IO_ERROR && !unusableRequest)) {
    throw SocketException("Keine Verbindung zum Server: " + detail);
  }
  throw ClientException("Die Anfrage konnte nicht ausgeführt werden: " + detail);
}

HttpResponse responseOf(const Pending& pending) {
  if (pending.closed || pending.tooLarge || pending.sinkStopped || pending.error != nullptr ||
      pending.body == nullptr) {
    throwFailure(pending);
  }
  HttpResponse response;
  response.status = static_cast<int>(soup_message_get_status(pending.message));
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(pending.message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    response.headers.emplace_back(name, value);
  }
  gsize size = 0;
  const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(pending.body, &size));
  response.body.assign(data, data + size);
  return response;
}

}  // namespace

HttpClient::HttpClient(Timers& timers, HttpClientTrust trust)
    : timers_(timers), pinning_(std::move(trust.pinning)) {
  GTlsDatabase* roots = trust.rootCertificatesPem.empty()
                            ? nullptr
                            : databaseOfRoots(trust.rootCertificatesPem, &rootsFile_);
  // The time limit is the request's own, on the injected timers: libsoup's I/O time-out is off.
  session_ = soup_session_new_with_options("timeout", 0u, nullptr);
  // Without a resolver libsoup connects directly and reads no proxy setting of the environment.
  soup_session_set_proxy_resolver(session_, nullptr);
  if (roots != nullptr) {
    soup_session_set_tls_database(session_, roots);
    g_object_unref(roots);
  }
}

HttpClient::~HttpClient() {
  close();
  g_object_unref(session_);
  if (rootsFile_ >= 0) ::close(rootsFile_);
}

void HttpClient::close() {
  if (closed_) return;
  closed_ = true;
  for (const std::weak_ptr<PendingRequest>& weak : inFlight_) {
    if (std::shared_ptr<PendingRequest> pending = weak.lock()) {
      pending->closed = true;
      g_cancellable_cancel(pending->cancellable);
    }
  }
  inFlight_.clear();
  soup_session_abort(session_);
}

Task<HttpResponse> HttpClient::send(HttpRequest request) {
  // The body may hold a password: once the message has its copy, this one is wiped.
  SoupMessage* pendingMessage = nullptr;
  struct BodyWipe {
    explicit BodyWipe(std::vector<uint8_t>& wiped) : body(wiped) {}
    BodyWipe(const BodyWipe&) = delete;
    BodyWipe& operator=(const BodyWipe&) = delete;
    ~BodyWipe() { OPENSSL_cleanse(body.data(), body.size()); }
    std::vector<uint8_t>& body;
  };
  {
    BodyWipe wipe(request.body);
    if (closed_) throw ClientException("Die Verbindung wurde geschlossen.");
    pendingMessage = newMessage(request);
  }
  auto pending = std::make_shared<PendingRequest>();
  pending->message = pendingMessage;
  if (pinning_) {
    g_signal_connect_data(pending->message, "accept-certificate", G_CALLBACK(&onAcceptCertificate),
                          new std::shared_ptr<const CertificatePinning>(pinning_), &forgetPinning,
                          static_cast<GConnectFlags>(0));
  }
  pending->cancellable = g_cancellable_new();
  pending->timeLimit = request.timeLimit;
  pending->maxBody = request.maxBodyBytes;
  pending->sink = std::move(request.bodySink);
  std::erase_if(inFlight_,
                [](const std::weak_ptr<PendingRequest>& weak) { return weak.expired(); });
  inFlight_.push_back(pending);
  // From here on the client may go away while the request runs: only the pending state is used.
  SentAwaiter sent(session_, timers_, pending);
  co_await sent;
  co_return responseOf(*pending);
}

}  // namespace brimlode::platform
