#include "sharing/member_key_pins.h"

#include <exception>

#include "platform/async/unhandled_exception.h"
#include "platform/uri_component.h"

namespace brimlode::sharing {

std::string MemberKeyPins::preferenceKey(const std::string& vaultId, const std::string& userId) {
  // Both encoded, so that the "/" between them is the only one and no two pairs share a key.
  return "brimlode_member_public_key_" + platform::encodeUriComponent(vaultId) + "/" +
         platform::encodeUriComponent(userId);
}

bool MemberKeyPins::accepts(const std::string& userId, const std::string& publicKey) {
  const std::string key = preferenceKey(vaultId_, userId);
  std::optional<std::string> kept;
  try {
    kept = preferences_.getString(key);
  } catch (...) {
    // Without the kept key nothing tells a changed key from the first one.
    logger_.warning("Kept key of member " + userId + " unreadable, no key is wrapped for it: " +
                    platform::describeException(std::current_exception()));
    return false;
  }
  if (kept) {
    if (*kept == publicKey) return true;
    logger_.warning("Member " + userId + " of vault " + vaultId_ +
                    " is listed with another public key than before; no key is wrapped for it.");
    return false;
  }
  try {
    preferences_.setString(key, publicKey);
  } catch (...) {
    logger_.warning("Member key could not be kept: " +
                    platform::describeException(std::current_exception()));
  }
  return true;
}

}  // namespace brimlode::sharing
