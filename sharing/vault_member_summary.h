#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace brimlode::sharing {

// One member of a shared vault as the own cloud lists it.
struct VaultMemberSummary {
  std::string userId;
  std::string email;
  std::string role;
  // The member's X25519 public key (base64), when the member has one.
  std::optional<std::string> memberPublicKey;
};

// The "members" of a members answer, in list order; a missing or null list is empty. Throws
// platform::FormatError for an answer that is no object, "members" that is no list or a member
// that is no object, and platform::TypeError for a field of the wrong type.
std::vector<VaultMemberSummary> membersOfAnswer(const nlohmann::json& answer);

}  // namespace brimlode::sharing
