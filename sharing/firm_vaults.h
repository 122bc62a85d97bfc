#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "cloud/cloud_api_client.h"
#include "core/service/firm_vault_creator.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::sharing {

// Firm vaults: shared vaults that the own cloud makes and lists for every account of the firm.
// Made here on the server and locally; the cloud's list is taken over after each unlock.
class FirmVaults final : public core::FirmVaultCreator {
 public:
  // `ownCloudActive`: whether the own cloud is the selected sync provider with its back-end.
  FirmVaults(core::VaultService& vaults, cloud::CloudApiClient& client,
             std::function<bool()> ownCloudActive);

  bool ownCloudSignedIn() const override;

  // Checks first (nothing is requested when one fails): VaultServiceException "Firmen-Tresore
  // erfordern eine aktive Pellix Cloud Verbindung." without a signed-in own cloud, "Tresor ist
  // gesperrt." without the password key, "Firmen-Tresor kann nicht erstellt werden: Kein
  // Konto-Benutzer bekannt." without the account's user id. Then POST "/vaults/firm" with a new
  // vault key wrapped under the password key; the record {firm, shared, the "shareKey", role
  // "editor"}; the shared file with the account's owner slot, kept open in the background; its
  // upload as the shared vault (a failure is only logged: the next sync pushes it). A failure
  // after the record was added withdraws it and leaves no file. The key copies are wiped on
  // every path.
  platform::Task<core::VaultMeta> createFirmVault(std::string name) override;

  // Takes over the cloud's list of shared vaults, while the own cloud is active and signed in:
  // local firm vaults no longer listed are removed, missing user ids filled in, newly listed firm
  // vaults get their record (and, with a key, their file). A failed or malformed list ends it
  // and changes nothing; one vault's failure is only logged. Never reports to the user.
  platform::Task<void> reconcile();

 private:
  core::VaultService& vaults_;
  cloud::CloudApiClient& client_;
  std::function<bool()> ownCloudActive_;
};

// Writes a vault file text received from elsewhere: the parent folders made when missing, the
// text written to path + ".tmp", flushed and renamed over the path (mode 0600). Any failure is
// LocalStorageException "Fehler beim Speichern der Tresor-Datei: " + the error.
platform::Task<void> writeVaultFileAtomically(std::filesystem::path path, std::string text);

}  // namespace brimlode::sharing
