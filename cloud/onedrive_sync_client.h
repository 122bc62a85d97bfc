#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_drive_sync_client.h"
#include "cloud/drive_settings.h"

namespace brimlode::cloud {

inline constexpr char kOneDriveAccessTokenKey[] = "onedrive_access_token";
inline constexpr char kOneDriveRefreshTokenKey[] = "onedrive_refresh_token";

// The OneDrive back-end: the vault files and the registry under "/Apps/Brimlode" of the drive's
// application root folder, through Microsoft Graph (onedrive_sync_client.cc for the sign-in,
// onedrive_vault_storage.cc for the vault and registry operations). Every request has 30 s.
class OneDriveSyncClient final : public CloudDriveSyncClient {
 public:
  OneDriveSyncClient(CloudDriveDependencies dependencies, OneDriveSettings settings,
                     std::string relayHost);

  const std::string& redirectUri() const { return redirectUri_; }
  std::string authorizeUrl(const std::string& verifier, const std::string& state) const override;
  platform::Task<void> exchangeCode(std::string code, std::string verifier) override;

  // Loads the stored tokens and probes the drive; connected only once the probe passed.
  platform::Task<void> connect() override;
  // Forgets the tokens; Microsoft has no revocation.
  platform::Task<void> disconnect() override;

  // An authorised GET of Graph "/v1.0" + path.
  platform::Task<platform::HttpResponse> graphGet(std::string path);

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
  std::string vaultPath() const;
  platform::Task<platform::HttpResponse> put(std::string path, std::string text);
  platform::Task<std::optional<std::string>> downloadVaultOnce(bool retried);
  platform::Task<void> putFile(std::string path, std::string text, std::string failure,
                               bool retried);
  platform::Task<std::optional<RemoteVaultMeta>> fetchRemoteMetaOnce(bool retried);
  platform::Task<void> probe();

  OneDriveSettings settings_;
  std::string redirectUri_;
};

}  // namespace brimlode::cloud
