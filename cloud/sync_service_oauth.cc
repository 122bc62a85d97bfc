// The sync service's part of a cloud drive's OAuth sign-in with PKCE: the pending verifier and
// state, the start that opens the provider's page, and the callback that ends it.
#include <utility>

#include "cloud/oauth_pkce.h"
#include "cloud/sync_service.h"
#include "cloud/uri_text.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("SyncService");
  return log;
}

constexpr char kInvalidCallback[] = "Ungültiger OAuth-Callback.";

}  // namespace

platform::Task<void> SyncService::startDropboxAuthorization() {
  co_await startAuthorization(dropboxClient());
}

platform::Task<void> SyncService::startGoogleDriveAuthorization() {
  co_await startAuthorization(gdriveClient());
}

platform::Task<void> SyncService::startOneDriveAuthorization() {
  co_await startAuthorization(oneDriveClient());
}

platform::Task<void> SyncService::startAuthorization(CloudDriveSyncClient& client) {
  pkceVerifier_ = generatePkceVerifier();
  oauthState_ = generateOAuthState();
  // The screens show their waiting view from here on.
  notify();
  std::string address = client.authorizeUrl(*pkceVerifier_, *oauthState_);
  if (links_ != nullptr && links_->open(address)) co_return;
  // No redirect can come back from a page that never opened: a held verifier would keep the
  // connect button disabled for the rest of the run.
  dropPendingAuthorization();
  lastError_ = "Browser konnte nicht geöffnet werden.";
  notify();
}

void SyncService::dropPendingAuthorization() {
  pkceVerifier_.reset();
  oauthState_.reset();
}

CloudDriveSyncClient* SyncService::driveClientOf(const std::string& segment,
                                                 core::SyncProvider& provider) {
  if (segment == "dropbox") {
    provider = core::SyncProvider::dropbox;
    return &dropboxClient();
  }
  if (segment == "gdrive") {
    provider = core::SyncProvider::gdrive;
    return &gdriveClient();
  }
  if (segment == "onedrive") {
    provider = core::SyncProvider::onedrive;
    return &oneDriveClient();
  }
  return nullptr;
}

platform::Task<bool> SyncService::handleOAuthCallback(std::string link) {
  std::optional<CallbackLink> callback = CallbackLink::parse(link);
  if (!callback || !callback->code || !pkceVerifier_) {
    lastError_ = kInvalidCallback;
    notify();
    co_return false;
  }
  if (!oauthState_ || callback->state != oauthState_) {
    lastError_ = "OAuth-Anmeldung fehlgeschlagen: Ungültiger State-Parameter.";
    dropPendingAuthorization();
    notify();
    co_return false;
  }
  core::SyncProvider provider = provider_;
  CloudDriveSyncClient* client = callback->host == "oauth" && !callback->segments.empty()
                                     ? driveClientOf(callback->segments.front(), provider)
                                     : nullptr;
  if (client == nullptr) {
    // A link for no drive of ours must not pass for a finished sign-in.
    lastError_ = kInvalidCallback;
    dropPendingAuthorization();
    notify();
    co_return false;
  }
  lastError_.reset();
  // Taken before the exchange, so that a second callback meanwhile finds nothing pending.
  std::string verifier = *std::move(pkceVerifier_);
  dropPendingAuthorization();
  bool exchanged = true;
  try {
    co_await client->exchangeCode(*std::move(callback->code), std::move(verifier));
  } catch (...) {
    exchanged = false;
    logger().info("code exchange failed: " + platform::describeException(std::current_exception()));
  }
  if (!exchanged) {
    lastError_ = "OAuth-Anmeldung fehlgeschlagen. Bitte erneut versuchen.";
    notify();
    co_return false;
  }
  provider_ = provider;
  backend_ = client;
  saveActiveProvider();
  notify();
  co_return true;
}

}  // namespace brimlode::cloud
