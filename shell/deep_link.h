#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The links the program acts on: a drive sign-in's redirect and an invitation, each in the
// program's own scheme ("brimlode:") or as a web link to the cloud's web host. Links are outside
// input: anything else, anything over 8 KiB and anything not UTF-8 is ignored.
namespace brimlode::shell {

inline constexpr std::size_t kMaxDeepLinkBytes = 8 * 1024;

// A drive sign-in's redirect in the program's own form ("brimlode://oauth/<provider>?<query>").
struct OAuthRedirectLink {
  std::string link;
};

// A well-formed invitation code taken from an invitation link.
struct InvitationCodeLink {
  std::string code;
};

using DeepLinkAction = std::variant<std::monostate, OAuthRedirectLink, InvitationCodeLink>;

// What a received link asks for; `webHost` is the cloud's web host, with ":port" when it is not
// 443. Hosts are compared whole and without regard to case.
DeepLinkAction classifyDeepLink(std::string_view link, std::string_view webHost);

// Four groups of four ASCII letters or digits joined by hyphens, nothing before or after.
bool isInvitationCode(std::string_view code);

// The link's scheme in lower case when it is a URI at all; for the diagnostics, which hold
// nothing else of a link.
std::optional<std::string> deepLinkScheme(std::string_view link);

// The first argument that is a "brimlode:" or "https:" link, as a program started from the
// desktop's scheme handler receives it.
std::optional<std::string> linkAmongArguments(const std::vector<std::string>& arguments);

}  // namespace brimlode::shell
