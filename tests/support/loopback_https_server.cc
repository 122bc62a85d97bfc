/*
 * Runs a libsoup server on the IPv4 loopback address and turns each request into a log entry and
 * then an answer. handle() logs first, then takes the answer from the responder if one is set,
 * otherwise from the front of the script, otherwise a default one. The answer goes out at once or
 * from a timer, or the request is left paused or its connection closed. The path as sent reaches
 * handle() through a process-wide signal hook that stores it on the message. No thread is started
 * here, so requests are served only while the main context is iterated.
 */
#include "tests/support/loopback_https_server.h"

#include <libsoup/soup.h>

#include <stdexcept>

namespace brimlode::testing {

namespace {

// Takes over the error and frees it once the text is copied, so the caller must not use its
// pointer afterwards.
std::string takeMessage(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

constexpr char kSentPathKey[] = "brimlode-sent-path";

// libsoup decodes the request's path before a handler sees it. An emission hook runs before every
// handler of "got-headers", the server's own included, and keeps the path as it was sent.
gboolean keepSentPath(GSignalInvocationHint* /*hint*/, guint /*count*/, const GValue* values,
                      gpointer /*data*/) {
  // The first value of a signal emission is the object that emits it, here the message.
  auto* message = static_cast<SoupServerMessage*>(g_value_get_object(&values[0]));
  if (GUri* uri = soup_server_message_get_uri(message)) {
    // The message owns the copy and frees it with g_free, so the path lives as long as the message
    // does.
    g_object_set_data_full(G_OBJECT(message), kSentPathKey, g_strdup(g_uri_get_path(uri)), g_free);
  }
  // TRUE keeps the hook installed; FALSE would remove it after the first request.
  return TRUE;
}

void hookSentPathsOnce() {
  // The initializer of a static local runs once per process, so a second server adds no second
  // hook.
  static const bool hooked = [] {
    // g_signal_lookup finds the signal only once the class is initialized, and there may have been
    // no message yet. Taking a class reference forces the initialization.
    g_type_class_unref(g_type_class_ref(SOUP_TYPE_SERVER_MESSAGE));
    g_signal_add_emission_hook(g_signal_lookup("got-headers", SOUP_TYPE_SERVER_MESSAGE), 0,
                               &keepSentPath, nullptr, nullptr);
    return true;
  }();
  (void)hooked;
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer(const std::string& certificateAndKeyPem,
                                         const platform::Clock& clock, platform::Timers& timers,
                                         int port)
    : clock_(clock), timers_(timers) {
  hookSentPathsOnce();
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_pem(certificateAndKeyPem.c_str(), -1, &error);
  if (certificate == nullptr) {
    throw std::runtime_error("server certificate: " + takeMessage(error));
  }
  server_ = soup_server_new("tls-certificate", certificate, nullptr);
  // The server holds its own reference through the property.
  g_object_unref(certificate);
  // A null path makes this the handler for all paths. libsoup keeps the raw `this`, so the object
  // must stay where it is.
  soup_server_add_handler(server_, nullptr, &LoopbackHttpsServer::handle, this, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  g_object_unref(loopback);
  gboolean listening = soup_server_listen(server_, address, SOUP_SERVER_LISTEN_HTTPS, &error);
  g_object_unref(address);
  if (!listening) {
    // The destructor does not run when a constructor throws, so the server is released here.
    g_object_unref(server_);
    throw std::runtime_error("server: " + takeMessage(error));
  }
  GSList* uris = soup_server_get_uris(server_);
  // With port 0 the real port is known only after listening has begun, so it is read back from the
  // server.
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(&g_uri_unref));
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  // The delayed callbacks capture this object and a message, so their handles go before the server
  // does.
  delayed_.clear();
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

void LoopbackHttpsServer::handle(SoupServer* /*server*/, SoupServerMessage* message,
                                 const char* path, GHashTable* /*query*/, void* self) {
  auto* server = static_cast<LoopbackHttpsServer*>(self);
  // A request for "/a%20b" has that text here but "/a b" in `path`, which serves only when the
  // hook stored nothing.
  const auto* sentPath =
      static_cast<const char*>(g_object_get_data(G_OBJECT(message), kSentPathKey));
  LoggedRequest logged{server->clock_.nowMicros(),
                       soup_server_message_get_method(message),
                       sentPath != nullptr ? sentPath : path,
                       {},
                       "",
                       ""};
  if (const char* query = g_uri_get_query(soup_server_message_get_uri(message))) {
    logged.query = query;
  }
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    logged.headers.emplace_back(name, value);
  }
  GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  logged.body.assign(data, size);
  g_bytes_unref(body);
  // Logged before an answer is chosen, so unanswered requests appear too. The responder gets a
  // reference into this vector, which is valid only until a later request makes the vector grow.
  server->requests_.push_back(std::move(logged));

  ScriptedAnswer next;
  if (server->responder_) {
    next = server->responder_(server->requests_.back());
  } else if (!server->script_.empty()) {
    next = std::move(server->script_.front());
    server->script_.pop_front();
  }
  if (next.hangsUp) {
    // Stealing hands the connection over to this code, so libsoup sends no response on it and it
    // must be closed and released here.
    GIOStream* connection = soup_server_message_steal_connection(message);
    g_io_stream_close(connection, nullptr, nullptr);
    g_object_unref(connection);
    return;
  }
  if (!next.answers) {
    // Returning without the pause would let libsoup send a response; paused for good, the client
    // just waits.
    soup_server_message_pause(message);
    return;
  }
  if (next.delay.count() == 0) {
    server->answer(message, next);
    return;
  }
  soup_server_message_pause(message);
  // The message must outlive this handler until the timer fires; the callback drops the reference.
  g_object_ref(message);
  server->delayed_.push_back(server->timers_.startOneShot(next.delay, [server, message, next] {
    // The answer is filled in before the message resumes, because resuming lets libsoup send it.
    server->answer(message, next);
    soup_server_message_unpause(message);
    g_object_unref(message);
  }));
}

void LoopbackHttpsServer::answer(SoupServerMessage* message, const ScriptedAnswer& answer) {
  soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // SOUP_MEMORY_COPY is needed because the answer may be gone before the bytes are sent. An empty
  // body sets no content type.
  if (!answer.body.empty()) {
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, answer.body.data(),
                                     answer.body.size());
  }
}

// Binds to port 0 so that the system picks a free port, reads the number and closes the socket
// without ever listening. Nothing reserves the port after the return.
int closedLoopbackPort() {
  GError* error = nullptr;
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (socket == nullptr) throw std::runtime_error("socket: " + takeMessage(error));
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  gboolean bound = g_socket_bind(socket, any, FALSE, &error);
  g_object_unref(any);
  int port = 0;
  if (bound) {
    GSocketAddress* local = g_socket_get_local_address(socket, &error);
    if (local != nullptr) {
      port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
      g_object_unref(local);
    }
  }
  g_object_unref(socket);  // closes it: nothing listens on the port
  // The port is still 0 when either the bind or the address lookup failed, and `error` comes from
  // whichever it was.
  if (port == 0) throw std::runtime_error("closed port: " + takeMessage(error));
  return port;
}

}  // namespace brimlode::testing
