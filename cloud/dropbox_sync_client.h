#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/cloud_drive_sync_client.h"
#include "cloud/drive_settings.h"

namespace brimlode::cloud {

inline constexpr char kDropboxAccessTokenKey[] = "dropbox_access_token";
inline constexpr char kDropboxRefreshTokenKey[] = "dropbox_refresh_token";

// The Dropbox back-end: the vault files and the registry under "/Apps/Brimlode", reached through
// the RPC API and the content API with the tokens of its OAuth sign-in (dropbox_sync_client.cc);
// the vault and registry operations are in dropbox_vault_storage.cc.
class DropboxSyncClient final : public CloudDriveSyncClient {
 public:
  // relayHost: the host of the relay page that the redirect goes to.
  DropboxSyncClient(CloudDriveDependencies dependencies, DropboxSettings settings,
                    std::string relayHost);

  // "https://" + relay host + "/oauth/dropbox".
  std::string redirectUri() const;
  std::string authorizeUrl(const std::string& verifier, const std::string& state) const override;
  platform::Task<void> exchangeCode(std::string code, std::string verifier) override;

  // Loads the stored tokens and, with a refresh token, probes the account (failures ignored).
  platform::Task<void> connect() override;
  // Revokes the token (failures ignored), then forgets both.
  platform::Task<void> disconnect() override;

  // An authorised POST to the RPC API "/2" + path with the argument as compact JSON (an empty
  // body without one).
  platform::Task<platform::HttpResponse> rpc(std::string path,
                                             std::optional<nlohmann::ordered_json> argument = {});

  platform::Task<std::optional<RemoteVaultMeta>> fetchRemoteMeta() override;
  platform::Task<void> uploadVault(std::string fileText) override;
  platform::Task<std::optional<std::string>> downloadVault() override;
  platform::Task<std::vector<std::string>> listVaultIds() override;
  platform::Task<void> deleteVault() override;
  platform::Task<std::optional<std::string>> downloadRegistry() override;
  platform::Task<void> uploadRegistry(std::string text) override;

 protected:
  platform::Task<void> refreshAccessToken() override;
  [[noreturn]] void fail(const std::string& message) const override;

 private:
  std::string vaultFile() const;
  // The content API's download and upload of one file, with the bearer and no refresh of their
  // own (the operations retry).
  platform::Task<platform::HttpResponse> download(std::string file);
  platform::Task<platform::HttpResponse> upload(std::string file, std::string text);
  // With the operation retry. A vault download fails on statuses other than 200, 401 and 409; a
  // registry download gives none on them. An upload fails with the failure text and the status.
  platform::Task<std::optional<std::string>> downloadFile(std::string file, bool isVault,
                                                          bool retried);
  platform::Task<void> uploadFile(std::string file, std::string text, std::string failure,
                                  bool retried);

  DropboxSettings settings_;
  std::string relayHost_;
};

}  // namespace brimlode::cloud
