#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_drive_sync_client.h"
#include "cloud/drive_settings.h"

namespace brimlode::cloud {

inline constexpr char kGDriveAccessTokenKey[] = "gdrive_access_token";
inline constexpr char kGDriveRefreshTokenKey[] = "gdrive_refresh_token";

// The Google Drive back-end: the vault files and the registry in the hidden application-data
// folder, addressed by file ids that it finds by a search and caches (gdrive_sync_client.cc for
// the sign-in, gdrive_vault_storage.cc for the vault and registry operations).
class GDriveSyncClient final : public CloudDriveSyncClient {
 public:
  GDriveSyncClient(CloudDriveDependencies dependencies, GoogleDriveSettings settings,
                   std::string relayHost);

  // "https://" + relay host + "/oauth/gdrive".
  std::string redirectUri() const;
  std::string authorizeUrl(const std::string& verifier, const std::string& state) const override;
  platform::Task<void> exchangeCode(std::string code, std::string verifier) override;

  // Loads the stored tokens and probes the account (failures ignored).
  platform::Task<void> connect() override;
  // Revokes the token (failures ignored), then forgets the tokens and the file ids.
  platform::Task<void> disconnect() override;

  // An authorised GET of the Drive API "/drive/v3" + path.
  platform::Task<platform::HttpResponse> driveGet(std::string path);

  platform::Task<std::optional<RemoteVaultMeta>> fetchRemoteMeta() override;
  platform::Task<void> uploadVault(std::string fileText) override;
  platform::Task<std::optional<std::string>> downloadVault() override;
  platform::Task<std::vector<std::string>> listVaultIds() override;
  platform::Task<void> deleteVault() override;
  platform::Task<std::optional<std::string>> downloadRegistry() override;
  platform::Task<void> uploadRegistry(std::string text) override;
  // Drops the current vault's cached file id.
  void forgetCachedLocation() override { fileIds_.erase(currentVaultId()); }

  const std::map<std::string, std::string>& cachedFileIds() const { return fileIds_; }
  const std::optional<std::string>& registryFileId() const { return registryId_; }

 protected:
  platform::Task<void> refreshAccessToken() override;
  [[noreturn]] void fail(const std::string& message) const override;

 private:
  // The first file of the application-data folder with the name, or none.
  platform::Task<std::optional<std::string>> findFileId(std::string name);
  // The current vault's id: cached, else found (and then cached).
  platform::Task<std::optional<std::string>> vaultFileId();
  platform::Task<platform::HttpResponse> patchMedia(std::string id, std::string text);
  // The multipart create of a file of the folder; boundary prefix + the time in ms.
  platform::Task<platform::HttpResponse> create(std::string name, std::string text,
                                                std::string boundaryPrefix);
  platform::Task<std::optional<std::string>> downloadVaultOnce(bool retried);
  platform::Task<void> uploadVaultOnce(std::string fileText, bool retried);
  platform::Task<std::optional<std::string>> downloadRegistryOnce(bool retried);
  platform::Task<void> uploadRegistryOnce(std::string text, bool retried);

  GoogleDriveSettings settings_;
  std::string relayHost_;
  const platform::Clock& clock_;
  std::map<std::string, std::string> fileIds_;
  std::optional<std::string> registryId_;
};

}  // namespace brimlode::cloud
