#pragma once

#include <string>

#include "platform/logger.h"
#include "platform/preferences.h"

namespace brimlode::sharing {

// The first public key seen for each member of a shared vault, kept in the preferences: a key the
// server lists later in its place is not trusted, so that a server cannot hand a key of its
// choosing the vault key.
class MemberKeyPins {
 public:
  MemberKeyPins(platform::Preferences& preferences, std::string vaultId)
      : preferences_(preferences), vaultId_(std::move(vaultId)) {}

  // True for the member's first key (which is then kept) and for the key kept before; false, with
  // a diagnostic, for any other and when the kept key cannot be read. A failed write of the
  // preferences keeps nothing and is logged.
  bool accepts(const std::string& userId, const std::string& publicKey);

  // The preference key of one member's kept key.
  static std::string preferenceKey(const std::string& vaultId, const std::string& userId);

 private:
  platform::Preferences& preferences_;
  std::string vaultId_;
  platform::Logger logger_{"VaultSharing"};
};

}  // namespace brimlode::sharing
