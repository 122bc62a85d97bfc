#pragma once

#include <libsecret/secret.h>

#include "platform/secure_storage.h"

namespace brimlode::platform {

// Secure storage in the Secret Service (gnome-keyring, KWallet) through libsecret: one item per
// entry, in the default collection, under a schema named after the application id whose attribute
// "key" holds the entry's name. Calls fail with SecureStorageError when no Secret Service can be
// reached. The object must outlive the calls it starts.
class LibsecretStorage final : public SecureStorage {
 public:
  LibsecretStorage();
  explicit LibsecretStorage(const std::string& schemaName);
  ~LibsecretStorage() override;
  LibsecretStorage(const LibsecretStorage&) = delete;
  LibsecretStorage& operator=(const LibsecretStorage&) = delete;

  Task<std::optional<SecretBytes>> read(std::string key) override;
  Task<void> write(std::string key, SecretBytes value) override;
  Task<void> remove(std::string key) override;
  Task<std::map<std::string, SecretBytes>> readAll() override;

 private:
  SecretSchema* schema_;
};

}  // namespace brimlode::platform
