/*
 * Turns sharing operations into HTTP calls and their answers into JSON or small structs. The calls
 * made through the cloud client share one course: require a session, build the path and body,
 * await the answer, hold it to one expected status and only then decode it. The invitation e-mail
 * stands apart, since it uses its own HTTP client and reports failure as false. The coroutines
 * take their strings by value so that these outlive a suspension, but the client comes by
 * reference and must outlive the task.
 */
#include "sharing/sharing_api.h"

#include <exception>
#include <utility>

#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "platform/uri_component.h"

namespace brimlode::sharing {

namespace {

const platform::Logger& logger() {
  // Built on first use and kept for the life of the process.
  static const platform::Logger log("SharingApi");
  return log;
}

// Raised when the status is right but the body lacks a field the caller cannot do without.
constexpr char kInvalidAnswer[] = "Ungültige Antwort vom Server.";

// Keeps an id inside one path segment: "a/b" becomes "a%2Fb" and adds no level to the path.
std::string segment(const std::string& id) { return platform::encodeUriComponent(id); }

// `what` is appended unencoded, so it has to be a literal of this code and bring its own leading
// slash. Vault id "a/b" with "/members" gives "/vaults/a%2Fb/members".
std::string vaultSharingPath(const std::string& vaultId, const char* what) {
  return "/vaults/" + segment(vaultId) + what;
}

// Accepts exactly one status, not the whole 2xx range: where 201 is expected, a 200 raises as
// well.
void requireStatus(const platform::HttpResponse& response, int expected) {
  if (response.status != expected) {
    throw core::PellixCloudException(cloud::cloudStatusMessage(response.status, false));
  }
}

void requireOk(const platform::HttpResponse& response) { requireStatus(response, 200); }

// The answer as a JSON object; an empty object when it is none.
nlohmann::json answerObject(const platform::HttpResponse& response) {
  // With exceptions switched off, a broken body parses to a discarded value. That is no object
  // either, so it takes the same way out as a list or a number.
  nlohmann::json answer = nlohmann::json::parse(response.bodyText(), nullptr, false);
  return answer.is_object() ? answer : nlohmann::json::object();
}

// DELETE "/vaults/" + vault id + what + id.
platform::Task<void> deleteBelowVault(cloud::CloudApiClient& client, std::string vaultId,
                                      const char* what, std::string id) {
  // Comes before the request is built, so without a session nothing is sent.
  client.requireSession();
  platform::HttpResponse response =
      co_await client.del(vaultSharingPath(vaultId, what) + segment(id));
  requireOk(response);
}

// Adds the three key fields at the place where it is called. ordered_json keeps insertion order,
// so the position of this call decides where they stand in the body.
void putWrappedKey(nlohmann::ordered_json& body, WrappedInvitationKey key) {
  body["wrappedVaultKey"] = std::move(key.wrappedVaultKey);
  body["wrappingIv"] = std::move(key.wrappingIv);
  body["wrappingTag"] = std::move(key.wrappingTag);
}

}  // namespace

platform::Task<nlohmann::json> fetchVaultMembers(cloud::CloudApiClient& client,
                                                 std::string vaultId) {
  client.requireSession();
  platform::HttpResponse response = co_await client.get(vaultSharingPath(vaultId, "/members"));
  requireOk(response);
  // Does not go through answerObject, because a body that is no JSON must fail here and not look
  // like a vault without members. Valid JSON of another shape still passes, and judging it is left
  // to the caller.
  nlohmann::json answer = nlohmann::json::parse(response.bodyText(), nullptr, false);
  if (answer.is_discarded()) throw platform::FormatError("Members answer: no JSON");
  co_return answer;
}

platform::Task<void> uploadRotatedKey(cloud::CloudApiClient& client, std::string encryptedBlob,
                                      std::string ephemeralPublicKey,
                                      nlohmann::ordered_json memberWrappedKeys,
                                      std::string vaultId) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["encryptedBlob"] = std::move(encryptedBlob);
  body["ephemeralPublicKey"] = std::move(ephemeralPublicKey);
  // The slots are passed on as the caller built them, with no check of their shape here.
  body["memberWrappedKeys"] = std::move(memberWrappedKeys);
  platform::HttpResponse response =
      co_await client.post(vaultSharingPath(vaultId, "/rotate-key"), std::move(body));
  requireOk(response);
}

platform::Task<std::vector<nlohmann::json>> fetchPendingInvitations(cloud::CloudApiClient& client) {
  client.requireSession();
  platform::HttpResponse response = co_await client.get("/invitations/pending");
  requireOk(response);
  nlohmann::json answer = answerObject(response);
  std::vector<nlohmann::json> invitations;
  // A missing or malformed list counts as no invitations, unlike in fetchSharedVaults, where the
  // same answer is an error.
  if (answer.contains("invitations") && answer["invitations"].is_array()) {
    for (nlohmann::json& invitation : answer["invitations"]) {
      // Moves the elements out of `answer`, which is not read again afterwards.
      if (invitation.is_object()) invitations.push_back(std::move(invitation));
    }
  }
  co_return invitations;
}

platform::Task<CreatedFirmVault> createFirmVault(cloud::CloudApiClient& client, std::string name,
                                                 WrappedInvitationKey key) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["name"] = std::move(name);
  putWrappedKey(body, std::move(key));
  platform::HttpResponse response = co_await client.post("/vaults/firm", std::move(body));
  // Creation is confirmed by 201 alone.
  requireStatus(response, 201);
  nlohmann::json answer = answerObject(response);
  // Checked before get<std::string>(), which would otherwise throw the JSON library's own type
  // error instead of a cloud exception.
  if (!answer.contains("shareKey") || !answer["shareKey"].is_string() ||
      !answer.contains("vaultName") || !answer["vaultName"].is_string()) {
    throw core::PellixCloudException(kInvalidAnswer);
  }
  co_return CreatedFirmVault{.shareKey = answer["shareKey"].get<std::string>(),
                             .vaultName = answer["vaultName"].get<std::string>()};
}

platform::Task<std::vector<nlohmann::json>> fetchSharedVaults(cloud::CloudApiClient& client) {
  client.requireSession();
  platform::HttpResponse response = co_await client.get("/shared-vaults");
  requireOk(response);
  nlohmann::json answer = answerObject(response);
  // Tested before the loop so that an unreadable answer cannot pass for an empty list.
  if (!answer.contains("sharedVaults") || !answer["sharedVaults"].is_array()) {
    throw core::PellixCloudException(kInvalidAnswer);
  }
  std::vector<nlohmann::json> vaults;
  for (nlohmann::json& vault : answer["sharedVaults"]) {
    // Elements of another type are dropped one by one: [{}, 5, {}] gives two vaults.
    if (vault.is_object()) vaults.push_back(std::move(vault));
  }
  co_return vaults;
}

platform::Task<nlohmann::json> shareVault(cloud::CloudApiClient& client, std::string codeHash,
                                          std::string email, std::string vaultId,
                                          std::string vaultName, WrappedInvitationKey key) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["email"] = std::move(email);
  // The role is fixed here, so callers cannot invite with another one.
  body["role"] = "editor";
  putWrappedKey(body, std::move(key));
  body["codeHash"] = std::move(codeHash);
  body["vaultName"] = std::move(vaultName);
  platform::HttpResponse response =
      co_await client.post(vaultSharingPath(vaultId, "/share"), std::move(body));
  requireStatus(response, 201);
  // Once the 201 is in, an unreadable body no longer fails the call: the caller gets an empty
  // object and has to test for the fields it wants.
  co_return answerObject(response);
}

platform::Task<nlohmann::json> acceptInvitation(cloud::CloudApiClient& client, std::string codeHash,
                                                std::string invitationId, AcceptedKdf kdf,
                                                std::optional<std::string> memberPublicKey,
                                                std::string shareKey, WrappedInvitationKey key) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["invitationId"] = std::move(invitationId);
  body["shareKey"] = std::move(shareKey);
  body["codeHash"] = std::move(codeHash);
  putWrappedKey(body, std::move(key));
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
  // an array. The three numbers are int64_t and so are written as integers.
  body["kdf"] = {{"algorithm", "argon2id"},
                 {"salt", std::move(kdf.salt)},
                 {"memory", kdf.memory},
                 {"iterations", kdf.iterations},
                 {"parallelism", kdf.parallelism}};
  // Left out altogether when there is no key, whereas sendInviteEmail writes an explicit null for
  // its missing sender.
  if (memberPublicKey) body["memberPublicKey"] = std::move(*memberPublicKey);
  platform::HttpResponse response = co_await client.post("/invitations/accept", std::move(body));
  requireOk(response);
  co_return answerObject(response);
}

platform::Task<void> rejectInvitation(cloud::CloudApiClient& client, std::string invitationId,
                                      std::string shareKey) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["shareKey"] = std::move(shareKey);
  // The invitation id travels in the path and is encoded there; the body carries just the share
  // key.
  platform::HttpResponse response =
      co_await client.post("/invitations/" + segment(invitationId) + "/reject", std::move(body));
  requireOk(response);
}

platform::Task<void> revokeInvitation(cloud::CloudApiClient& client, std::string vaultId,
                                      std::string invitationId) {
  // The slashes on both sides of the literal matter, since deleteBelowVault joins the parts
  // without adding any.
  co_await deleteBelowVault(client, vaultId, "/invitations/", invitationId);
}

platform::Task<void> removeVaultMember(cloud::CloudApiClient& client, std::string vaultId,
                                       std::string userId) {
  co_await deleteBelowVault(client, vaultId, "/members/", userId);
}

// Needs no session and takes the endpoint instead of the cloud client. The result tells whether
// the server answered 200, not whether the mail arrived.
platform::Task<bool> sendInviteEmail(const cloud::CloudEndpoint& endpoint, platform::Timers& timers,
                                     std::string email, std::optional<std::string> senderEmail,
                                     std::string vaultName) {
  nlohmann::ordered_json body;
  body["email"] = std::move(email);
  body["vaultName"] = std::move(vaultName);
  // The key is present either way, with null for a missing sender.
  body["senderEmail"] = senderEmail ? nlohmann::ordered_json(*senderEmail) : nullptr;
  const std::string text = body.dump();
  bool delivered = false;
  std::exception_ptr failure;
  // Creating the client is inside the block too, so a failure there also ends as false.
  try {
    std::unique_ptr<platform::HttpClient> http = endpoint.createClient(timers);
    platform::HttpRequest request{.method = platform::HttpMethod::post,
                                  .url = endpoint.apiUrl("/send-invite-email"),
                                  .headers = {{"Content-Type", "application/json"}},
                                  .body = std::vector<uint8_t>(text.begin(), text.end()),
                                  .timeLimit = cloud::CloudApiClient::kRequestTimeLimit};
    // The client is closed when it goes, at the end of this block.
    platform::HttpResponse response = co_await http->send(std::move(request));
    // Compared directly instead of through requireOk, because another status is an expected
    // outcome here and is logged at info level.
    delivered = response.status == 200;
    if (!delivered) {
      logger().info("sendInviteEmail not delivered (offline ok): status " +
                    std::to_string(response.status));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // `delivered` is still false when sending threw, so the function just logs and falls through to
  // the return.
  if (failure) {
    logger().info("sendInviteEmail not delivered (offline ok): " +
                  platform::describeException(failure));
  }
  co_return delivered;
}

}  // namespace brimlode::sharing
