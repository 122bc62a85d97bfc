#include "cloud/sync_results.h"

namespace brimlode::cloud {

core::SyncResult syncNoChange() {
  return {core::SyncAction::noChange, "Tresor ist aktuell — keine Änderungen.", std::nullopt};
}

core::SyncResult syncPushedLocal() {
  return {core::SyncAction::pushedLocal, "Lokale Änderungen wurden hochgeladen.", std::nullopt};
}

core::SyncResult syncConflictResolved(std::optional<std::string> data, const std::string& winner,
                                      bool backupSaved) {
  std::string message = "Konflikt aufgelöst: " + winner + " hat Vorrang.";
  if (backupSaved) message += " Lokale Version als Sicherungskopie gespeichert.";
  return {core::SyncAction::conflictResolved, std::move(message), std::move(data)};
}

core::SyncResult syncAccessRevoked() {
  return {core::SyncAction::accessRevoked, "Zugriff auf diesen Tresor wurde entzogen.",
          std::nullopt};
}

core::SyncResult syncError(std::string message) {
  return {core::SyncAction::error, std::move(message), std::nullopt};
}

}  // namespace brimlode::cloud
