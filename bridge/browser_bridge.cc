/*
 * Serves the extension's WebSocket on the loopback address and routes its JSON requests to the
 * registered actions. A request passes the origin check and the connection limit in onRequest(),
 * becomes a connection in onUpgraded() and onConnection(), and its messages go through onMessage()
 * to handleMessage(), which checks shape and token before it calls the action. connections_ owns
 * the connections, while authorized_ holds only their addresses, so an entry has to leave both.
 * Socket callbacks and the upgrade signal ask a weak liveness token before they touch the bridge,
 * which may be gone by then.
 */
#include "bridge/browser_bridge.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <exception>

#include "bridge/bridge_info_file.h"
#include "bridge/bridge_messages.h"
#include "bridge/native_host_manifests.h"
#include "core/records/enumerations.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/logger.h"

namespace brimlode::bridge {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kUnknownId[] = "unknown";
// 300 s in microseconds: a connection that opens 299 s after the last use is admitted at once, one
// that opens after 301 s has to unlock first.
constexpr int64_t kRecentActivityMicros = 300'000'000;

const platform::Logger& logger() {
  static const platform::Logger instance("BrowserBridge");
  return instance;
}

void send(const BridgeConnection& connection, const Json& message) {
  connection.socket->sendText(message.dump());  // best-effort
}

void sendError(const BridgeConnection& connection, const std::string& id,
               const std::string& error) {
  send(connection, Json{{"id", id}, {"success", false}, {"error", error}});
}

// Travels with the upgrade signal. The pointer may be followed only after the token says that the
// bridge still lives.
struct PendingUpgrade {
  BrowserBridge* bridge;
  platform::WeakLivenessToken alive;
};

// The comparison takes the same time wherever the first difference lies. The sizes are compared
// first because CRYPTO_memcmp reads expected.size() bytes from both strings.
bool tokensEqual(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace

BrowserBridge::BrowserBridge(const platform::Clock& clock, platform::Timers& timers,
                             std::filesystem::path executableDirectory)
    : clock_(clock), timers_(timers), executableDirectory_(std::move(executableDirectory)) {
  addOwnActions();
}

void BrowserBridge::addOwnActions() {
  // Does not go through checkSession(), so it answers while the vault is locked too; the extension
  // learns from it whether to offer an unlock. The token is still required by handleMessage().
  setAction("getState", [this](std::shared_ptr<BridgeConnection>, Params) -> platform::Task<Json> {
    co_return Json{{"state", std::string(core::enumName(vault_->state()))},
                   {"vaultName", vaultName()},
                   {"biometricAvailable", biometric_ != nullptr}};
  });
  // Plain functions, not coroutine lambdas: the handlers' frames own their arguments.
  setAction("getEntriesForDomain",
            [this](std::shared_ptr<BridgeConnection> connection, Params params) {
              return getEntriesForDomain(std::move(connection), std::move(params));
            });
  setAction("getCredentials", [this](std::shared_ptr<BridgeConnection> connection, Params params) {
    return getCredentials(std::move(connection), std::move(params));
  });
  setAction("generateTotp", [this](std::shared_ptr<BridgeConnection> connection, Params params) {
    return generateTotp(std::move(connection), std::move(params));
  });
  setAction("unlock", [this](std::shared_ptr<BridgeConnection> connection, Params params) {
    return unlock(std::move(connection), std::move(params));
  });
  setAction("unlockBiometric", [this](std::shared_ptr<BridgeConnection> connection, Params params) {
    return unlockBiometric(std::move(connection), std::move(params));
  });
}

BrowserBridge::~BrowserBridge() {
  // Revoked before stop() closes the sockets, so that their onClosed handlers return early instead
  // of calling into an object under destruction.
  liveness_.revoke();
  stop();
}

void BrowserBridge::setAction(std::string name, Action action) {
  // A name that is already registered gets the new handler, the bridge's own actions included.
  actions_[std::move(name)] = std::move(action);
}

platform::Task<void> BrowserBridge::start(core::VaultService& vault,
                                          core::BiometricService* biometric,
                                          core::UnlockLockout& lockout) {
  if (server_ != nullptr) co_return;
  vault_ = &vault;
  biometric_ = biometric;
  lockout_ = &lockout;
  const platform::WeakLivenessToken alive = liveness_.weak();
  // The coroutine suspends here and the bridge may be destroyed meanwhile, so the token on the
  // local frame is asked before any member is used again.
  co_await lockout.restore();
  if (!alive.alive()) co_return;
  token_ = makeBridgeToken();
  try {
    server_ = soup_server_new(nullptr, nullptr);
    // The null path makes onRequest() the handler for every path.
    soup_server_add_handler(server_, nullptr, &BrowserBridge::onRequest, this, nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system choose a free port; the real one is read back from the server's URIs
    // below.
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    g_object_unref(loopback);
    GError* error = nullptr;
    const bool listening =
        soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
    g_object_unref(address);
    if (!listening) {
      const std::string reason = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot listen on 127.0.0.1: " + reason);
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    // Written only once the server listens, so that a reader of the file finds a port that already
    // accepts connections.
    co_await writeBridgeInfoFile(*port_, token_);
    if (!alive.alive()) co_return;
    // The push carries the vault's name, hence the restriction to connections that showed the
    // token.
    vaultSubscription_ = vault.addListener([this] {
      broadcast(
          "stateChanged",
          Json{{"state", std::string(core::enumName(vault_->state()))}, {"vaultName", vaultName()}},
          true);
    });
    startIdleTimer();
    // The lambda captures nothing: a coroutine's captures live in the lambda object, which is gone
    // after this statement, while parameters live in the coroutine's frame. The bridge is passed
    // by reference, so the token must be asked before it is used.
    platform::spawn([](BrowserBridge& bridge, platform::WeakLivenessToken alive,
                       std::filesystem::path executableDirectory) -> platform::Task<void> {
      const bool installed =
          co_await installNativeMessagingHosts(executableDirectory, core::vaultDirectory());
      // A stopped bridge neither records nor announces the result, even if it still exists.
      if (!alive.alive() || bridge.server_ == nullptr) co_return;
      bridge.manifestsInstalled_ = installed;
      bridge.notify();
    }(*this, alive, executableDirectory_));
    notify();
  } catch (const std::exception& failure) {
    // The failure ends here and is not passed to the caller, who sees it from isRunning(). The
    // steps below undo what was set up so far; with server_ null again a later start() can make a
    // new attempt.
    logger().warning(std::string("The bridge did not start: ") + failure.what());
    vaultSubscription_.reset();
    idleTimer_.cancel();
    if (server_ != nullptr) {
      soup_server_disconnect(server_);
      g_clear_object(&server_);
    }
    port_.reset();
  }
}

void BrowserBridge::stop() {
  // Makes a second stop(), or the destructor's after an explicit one, do nothing and announce
  // nothing.
  if (server_ == nullptr) return;
  vaultSubscription_.reset();
  idleTimer_.cancel();
  soup_server_disconnect(server_);
  g_clear_object(&server_);
  port_.reset();
  // Taken out of the member before closing: an onClosed handler that runs meanwhile calls
  // remove(), which then finds nothing to erase and cannot disturb the loop.
  const auto connections = std::move(connections_);
  connections_.clear();
  authorized_.clear();
  for (const auto& connection : connections) connection->socket->close(1001, "Going away");
  removeBridgeInfoFile();
  // Overwritten before clear(), which only sets the length to zero and may leave the characters in
  // the buffer.
  OPENSSL_cleanse(token_.data(), token_.size());
  token_.clear();
  notify();
}

void BrowserBridge::onRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*,
                              gpointer self) {
  auto& bridge = *static_cast<BrowserBridge*>(self);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  const char* origin = soup_message_headers_get_one(headers, "Origin");
  // A missing Origin header is passed on as nullopt, distinct from an empty one. The check comes
  // before the handshake, so a refused origin never gets a WebSocket.
  if (!isAllowedBridgeOrigin(origin != nullptr ? std::optional<std::string_view>(origin)
                                               : std::nullopt)) {
    static constexpr char kForbidden[] = "Forbidden: invalid origin";
    soup_server_message_set_status(message, SOUP_STATUS_FORBIDDEN, nullptr);
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, kForbidden,
                                     sizeof kForbidden - 1);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection",
                                 "close");
    return;
  }
  // With 64 connections open the next request gets a 503 and no handshake.
  if (bridge.connections_.size() >= kMaxConnections) {
    soup_server_message_set_status(message, SOUP_STATUS_SERVICE_UNAVAILABLE, nullptr);
    return;
  }
  // No extension is offered (no deflate); a request that is no upgrade gets libsoup's 400.
  if (!soup_websocket_server_process_handshake(message, nullptr, nullptr, nullptr, nullptr)) {
    return;
  }
  // The bridge may stop, or go, before the switch of protocols is written.
  g_signal_connect_data(
      message, "wrote-informational", G_CALLBACK(&BrowserBridge::onUpgraded),
      new PendingUpgrade{&bridge, bridge.liveness_.weak()},
      [](gpointer pending, GClosure*) { delete static_cast<PendingUpgrade*>(pending); },
      G_CONNECT_DEFAULT);
}

void BrowserBridge::onUpgraded(SoupServerMessage* message, gpointer pending) {
  const auto& [bridge, alive] = *static_cast<PendingUpgrade*>(pending);
  // Stealing the connection gives this function its own reference to the stream, which the unref
  // at the end releases on both paths.
  GIOStream* stream = soup_server_message_steal_connection(message);
  // The order matters: isRunning() reads the bridge and may be called only when the token is
  // alive.
  if (alive.alive() && bridge->isRunning()) {
    bridge->onConnection(stream);
  } else {
    g_io_stream_close(stream, nullptr, nullptr);
  }
  g_object_unref(stream);
}

void BrowserBridge::onConnection(GIOStream* stream) {
  auto connection = std::make_shared<BridgeConnection>();
  // The handlers belong to the socket and the socket to the connection; a shared pointer in them
  // would close a cycle and keep both alive forever.
  std::weak_ptr<BridgeConnection> weak = connection;
  const platform::WeakLivenessToken alive = liveness_.weak();
  connection->socket = std::make_shared<WebSocketConnection>(
      stream, WebSocketConnection::Handlers{
                  .onText =
                      [this, weak, alive](std::string text) {
                        if (!alive.alive()) return;
                        if (auto connection = weak.lock()) onMessage(connection, std::move(text));
                      },
                  .onClosed =
                      [this, weak, alive] {
                        if (!alive.alive()) return;
                        if (auto connection = weak.lock()) remove(connection.get());
                      },
              });
  // Listed before the socket starts, so that a first message or an early close already finds the
  // connection in connections_.
  connections_.push_back(connection);
  if (isRecentlyActive()) authorized_.insert(connection.get());
  notify();
  connection->socket->start();
}

void BrowserBridge::onMessage(const std::shared_ptr<BridgeConnection>& connection,
                              std::string text) {
  // The limit counts UTF-16 units, not the bytes of the string: an "ü" takes two bytes in UTF-8
  // but counts as one. The reply carries the unknown id because the text has not been parsed yet.
  if (utf16Length(text) > kMaxBridgeMessageCharacters) {
    sendError(*connection, kUnknownId, "Nachricht zu groß (max 1 MB)");
    return;
  }
  // Not awaited: requests of one connection may be in progress at once.
  platform::spawn(handleMessage(connection, std::move(text)));
}

platform::Task<void> BrowserBridge::handleMessage(std::shared_ptr<BridgeConnection> connection,
                                                  std::string text) {
  // With exceptions switched off, broken JSON comes back as a discarded value, which the check
  // below turns into an error reply.
  Json request = Json::parse(text, nullptr, false);
  // The text may hold a password, so the raw copy is wiped as soon as it is parsed, before any
  // path returns.
  OPENSSL_cleanse(text.data(), text.size());
  if (request.is_discarded() || !request.is_object()) {
    sendError(*connection, kUnknownId, "Ungültige JSON-Nachricht");
    co_return;
  }
  const auto field = [&](const char* name) -> Json* {
    const auto found = request.find(name);
    return found == request.end() ? nullptr : &*found;
  };
  const Json* id = field("id");
  if (const std::optional<std::string> reason = validateBridgeMessage(request)) {
    sendError(*connection, id != nullptr && id->is_string() ? id->get<std::string>() : kUnknownId,
              "JSON-Struktur abgelehnt: " + *reason);
    co_return;
  }
  const Json* action = field("action");
  const Json* token = field("token");
  Json* params = field("params");
  // A field of the wrong type ends the request without a reply. A missing field passes here and is
  // dealt with below.
  if ((id != nullptr && !id->is_string()) || (action != nullptr && !action->is_string()) ||
      (token != nullptr && !token->is_string()) || (params != nullptr && !params->is_object())) {
    co_return;
  }
  const std::string requestId = id != nullptr ? id->get<std::string>() : kUnknownId;
  // Checked before the action is looked up, so without the token a caller cannot learn which
  // actions exist.
  if (token == nullptr || !tokensEqual(token->get_ref<const std::string&>(), token_)) {
    sendError(*connection, requestId, "Ungültiges Token");
    co_return;
  }
  // Opens only the vault's pushes to this connection. The data actions depend on authorized_,
  // which needs an unlock or recent bridge use.
  connection->showedToken = true;
  const std::string actionName = action != nullptr ? action->get<std::string>() : "null";
  const auto handler = action != nullptr ? actions_.find(actionName) : actions_.end();
  if (handler == actions_.end()) {
    sendError(*connection, requestId, "Unbekannte Aktion: " + actionName);
    co_return;
  }
  std::optional<std::string> refusal;
  Json data;
  // Moved, not copied: the unlock handler wipes the password it takes from them.
  Json arguments = params != nullptr ? std::move(*params) : Json::object();
  try {
    // Made in a statement of its own: g++ 12 mis-copies temporaries inside a co_await.
    platform::Task<Json> answer = handler->second(connection, std::move(arguments));
    data = co_await answer;
  } catch (const BridgeError& error) {
    // Only the text of a BridgeError is meant for the extension; any other exception is answered
    // with a general text that reveals no details.
    refusal = error.what();
  } catch (...) {
    refusal = "Interner Fehler";
  }
  // No liveness check follows the await, so from here on only locals and the connection may be
  // used, no member of the bridge.
  if (refusal) {
    sendError(*connection, requestId, *refusal);
  } else {
    // Success here means that the action gave data. A wrong password thus arrives as success true
    // with a data object whose own success is false.
    send(*connection, Json{{"id", requestId}, {"success", true}, {"data", std::move(data)}});
  }
}

void BrowserBridge::broadcast(const std::string& event, Json data, bool onlyTokenHolders) {
  const std::string text =
      Json{{"type", "push"}, {"event", event}, {"data", std::move(data)}}.dump();
  std::vector<const BridgeConnection*> failed;
  // Walks a copy, since a send may lead to a change of connections_ while the loop runs.
  for (const auto& connection : std::vector(connections_)) {
    if (onlyTokenHolders && !connection->showedToken) continue;
    if (!connection->socket->sendText(text)) failed.push_back(connection.get());
  }
  // The copy is gone by now and a pointer may be stale, which is harmless as remove() only
  // compares addresses.
  for (const BridgeConnection* connection : failed) remove(connection);
}

void BrowserBridge::remove(const BridgeConnection* connection) {
  const auto found = std::find_if(connections_.begin(), connections_.end(),
                                  [&](const auto& item) { return item.get() == connection; });
  // Erased even when the connection is no longer listed, so that no address outlives its
  // connection here and admits a later one at the same place.
  authorized_.erase(connection);
  // A connection may be removed twice, after a failed send and again on its close; the listeners
  // hear only of the first.
  if (found == connections_.end()) return;
  connections_.erase(found);
  notify();
}

void BrowserBridge::authorize(const std::shared_ptr<BridgeConnection>& connection) {
  // A connection that closed meanwhile must not stay behind: its address may come back.
  if (std::find(connections_.begin(), connections_.end(), connection) != connections_.end()) {
    authorized_.insert(connection.get());
  }
}

bool BrowserBridge::isRecentlyActive() const {
  // Without any recorded use, as after start or an expiry, no connection counts as recent.
  return lastActivityMicros_ && clock_.nowMicros() - *lastActivityMicros_ <= kRecentActivityMicros;
}

std::string BrowserBridge::vaultName() const {
  const auto& current = vault_->currentVault();
  return current ? current->name : "Standard";
}

}  // namespace brimlode::bridge
