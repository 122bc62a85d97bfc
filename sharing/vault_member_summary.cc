/*
 * Converts the cloud's decoded members answer into typed records, rejecting a wrong shape instead
 * of skipping it.
 */
#include "sharing/vault_member_summary.h"

#include "platform/brimlode_exception.h"

namespace brimlode::sharing {

namespace {

// Missing and null both give nullopt, but another type throws: "email": 5 raises
// "VaultMemberSummary: email is no text".
std::optional<std::string> optionalText(const nlohmann::json& member, const char* key) {
  auto found = member.find(key);
  if (found == member.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) {
    throw platform::TypeError(std::string("VaultMemberSummary: ") + key + " is no text");
  }
  return found->get<std::string>();
}

}  // namespace

std::vector<VaultMemberSummary> membersOfAnswer(const nlohmann::json& answer) {
  if (!answer.is_object()) throw platform::FormatError("Members answer: no JSON object");
  auto list = answer.find("members");
  std::vector<VaultMemberSummary> members;
  if (list == answer.end() || list->is_null()) return members;
  if (!list->is_array()) throw platform::FormatError("Members answer: members is no list");
  for (const nlohmann::json& member : *list) {
    if (!member.is_object()) throw platform::FormatError("Members answer: a member is no object");
    // Values are given by position, so they must follow the struct's field order. A member without
    // a user id, e-mail or role stays in the list with empty text, while a missing public key
    // stays nullopt and remains distinguishable.
    members.push_back(
        {optionalText(member, "userId").value_or(""), optionalText(member, "email").value_or(""),
         optionalText(member, "role").value_or(""), optionalText(member, "memberPublicKey")});
  }
  return members;
}

}  // namespace brimlode::sharing
