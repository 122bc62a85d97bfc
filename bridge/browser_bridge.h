#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/websocket_connection.h"
#include "bridge/window_raiser.h"
#include "core/biometric/biometric_service.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/fifo_queue.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/listeners.h"
#include "platform/secret_bytes.h"
#include "platform/subscription.h"

namespace brimlode::bridge {

// An action's refusal: the German text of the error reply.
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open WebSocket of the extension.
struct BridgeConnection {
  std::shared_ptr<WebSocketConnection> socket;
  // Set once a request with the right token came: only then does it receive the vault's pushes.
  bool showedToken = false;
};

// The entry as the extension lists it: id, title, user name (else the e-mail), whether it has a
// password and a one-time code configuration, and its icon.
nlohmann::ordered_json entrySummary(const core::VaultEntry& entry);

// The bridge between the browser extension and the open vaults: a WebSocket server on
// 127.0.0.1 that takes only allowed origins, answers requests that carry the run's token, keeps
// the message limits, and pushes the vault's changes. The extension reads only the entries the
// vault home shows, on connections that unlocked (or came soon after bridge use); password
// unlocks count against the one lockout of the unlock screen; 15 minutes without bridge use lock
// every vault. Its status (running, manifests installed, open connections) is announced to the
// listeners on every change.
class BrowserBridge {
 public:
  using Params = nlohmann::ordered_json;
  // Gives the reply's data or throws BridgeError with the text of the error reply.
  using Action = std::function<platform::Task<nlohmann::ordered_json>(
      std::shared_ptr<BridgeConnection> connection, Params params)>;

  static constexpr size_t kMaxConnections = 64;

  // `executableDirectory` is where the native-messaging host program is looked for. Clock and
  // timers must outlive the bridge.
  BrowserBridge(const platform::Clock& clock, platform::Timers& timers,
                std::filesystem::path executableDirectory);
  ~BrowserBridge();
  BrowserBridge(const BrowserBridge&) = delete;
  BrowserBridge& operator=(const BrowserBridge&) = delete;

  // Restores the lockout, binds the server to a free port of 127.0.0.1, publishes port and token
  // in the bridge info file, follows the vault service, starts the idle check and registers the
  // host with the browsers in the background. When binding fails the bridge stays not started,
  // quietly. The services and the lockout must outlive the bridge.
  platform::Task<void> start(core::VaultService& vault, core::BiometricService* biometric,
                             core::UnlockLockout& lockout);
  // Closes the server and its connections and withdraws the bridge info file.
  void stop();

  bool isRunning() const { return server_ != nullptr; }
  std::optional<int> port() const { return port_; }
  bool manifestsInstalled() const { return manifestsInstalled_; }
  size_t connectionCount() const { return connections_.size(); }
  platform::Subscription addListener(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
  }

  // Records a successful use of the bridge: connections that arrive within 300 s are admitted
  // to the data actions without a new unlock.
  void touch() { lastActivityMicros_ = clock_.nowMicros(); }

  // No bridge use for more than 15 minutes.
  bool isIdle() const;

  // The window that a biometric unlock brings to the front; none leaves it where it is. The
  // raiser must outlive the bridge.
  void setWindowRaiser(WindowRaiser* raiser) { windowRaiser_ = raiser; }

  // Registers the handler of a request action; the bridge brings its own (getState, the data
  // actions, unlock, unlockBiometric).
  void setAction(std::string name, Action action);
  bool isAuthorized(const std::shared_ptr<BridgeConnection>& connection) const {
    return authorized_.contains(connection.get());
  }

  // Sends the push event to every open connection, or only to those that showed the token;
  // connections whose send fails are dropped.
  void broadcast(const std::string& event, nlohmann::ordered_json data, bool onlyTokenHolders);

 private:
  static void onRequest(SoupServer* server, SoupServerMessage* message, const char* path,
                        GHashTable* query, gpointer self);
  static void onUpgraded(SoupServerMessage* message, gpointer pending);
  void onConnection(GIOStream* stream);
  void addOwnActions();
  void onMessage(const std::shared_ptr<BridgeConnection>& connection, std::string text);
  platform::Task<void> handleMessage(std::shared_ptr<BridgeConnection> connection,
                                     std::string text);
  void remove(const BridgeConnection* connection);
  bool isRecentlyActive() const;
  // Admits a connection that is still open to the data actions.
  void authorize(const std::shared_ptr<BridgeConnection>& connection);

  // The gate of the data actions: an unlocked vault, no idle expiry, an admitted connection.
  // Throws BridgeError; on passing it counts as bridge use.
  void checkSession(const std::shared_ptr<BridgeConnection>& connection);
  platform::Task<nlohmann::ordered_json> getEntriesForDomain(
      std::shared_ptr<BridgeConnection> connection, Params params);
  platform::Task<nlohmann::ordered_json> getCredentials(
      std::shared_ptr<BridgeConnection> connection, Params params);
  platform::Task<nlohmann::ordered_json> generateTotp(std::shared_ptr<BridgeConnection> connection,
                                                      Params params);

  platform::Task<nlohmann::ordered_json> unlock(std::shared_ptr<BridgeConnection> connection,
                                                Params params);
  platform::Task<nlohmann::ordered_json> attemptUnlock(
      std::shared_ptr<BridgeConnection> connection, std::optional<platform::SecretBytes> password);
  platform::Task<bool> passwordOpens(platform::SecretBytes password);
  // The answer while the lockout runs.
  nlohmann::ordered_json lockedOutAnswer() const;

  platform::Task<nlohmann::ordered_json> unlockBiometric(
      std::shared_ptr<BridgeConnection> connection, Params params);
  platform::Task<bool> biometricKeysOpen(core::BiometricKeyMap keys);
  platform::Task<void> raiseWindow();

  void startIdleTimer();
  void expireSession();
  std::string vaultName() const;
  void notify() { listeners_.notify(); }

  const platform::Clock& clock_;
  platform::Timers& timers_;
  std::filesystem::path executableDirectory_;
  core::VaultService* vault_ = nullptr;
  core::BiometricService* biometric_ = nullptr;
  core::UnlockLockout* lockout_ = nullptr;
  WindowRaiser* windowRaiser_ = nullptr;
  // One password attempt at a time, so that every attempt sees the count of those before it.
  platform::FifoQueue passwordAttempts_;
  platform::TimerHandle idleTimer_;
  SoupServer* server_ = nullptr;
  std::optional<int> port_;
  std::string token_;
  std::vector<std::shared_ptr<BridgeConnection>> connections_;
  std::set<const BridgeConnection*> authorized_;
  bool manifestsInstalled_ = false;
  std::optional<int64_t> lastActivityMicros_;
  std::map<std::string, Action> actions_;
  platform::Subscription vaultSubscription_;
  platform::ListenerList<> listeners_;
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::bridge
