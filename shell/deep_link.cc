/*
 * Sorts received links into sign-in redirects, invitation codes or nothing. classifyDeepLink()
 * parses the link, then branches on the scheme: in the program's own scheme the host names the
 * purpose, while an https link must match the web host and names it in its path. Both branches
 * share invitationOf(), and an empty DeepLinkAction stands for a link to ignore. deepLinkScheme()
 * and linkAmongArguments() look at the scheme only.
 */
#include "shell/deep_link.h"

#include <glib.h>

#include <memory>

namespace brimlode::shell {

namespace {

constexpr char kOwnScheme[] = "brimlode";
constexpr char kWebScheme[] = "https";
constexpr std::string_view kOAuthPrefix = "/oauth";
constexpr std::string_view kInvitePrefix = "/invite/";

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// Path and query stay as they were received; only the host is decoded.
UriPtr parse(std::string_view text) {
  if (text.size() > kMaxDeepLinkBytes || !g_utf8_validate(text.data(), text.size(), nullptr)) {
    return nullptr;
  }
  const std::string terminated(text);
  if (terminated.find('\0') != std::string::npos) return nullptr;
  constexpr auto flags = static_cast<GUriFlags>(
      G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT);
  return UriPtr(g_uri_parse(terminated.c_str(), flags, nullptr));
}

bool equalsIgnoringCase(const char* text, std::string_view expected) {
  // Comparing the sizes first makes this a whole match: the bounded comparison alone would take
  // "oauthx" for "oauth". A null text, as from a link without a host, matches nothing.
  return text != nullptr && std::string_view(text).size() == expected.size() &&
         g_ascii_strncasecmp(text, expected.data(), expected.size()) == 0;
}

bool hasScheme(GUri* uri, std::string_view scheme) {
  return equalsIgnoringCase(g_uri_get_scheme(uri), scheme);
}

int portOrHttpsDefault(GUri* uri) {
  const int port = g_uri_get_port(uri);
  // GLib gives -1 for a link without a port, so a link with no port and one with port 443 compare
  // equal.
  return port == -1 ? 443 : port;
}

// An https link whose host and port are those of the web host.
bool isOnWebHost(GUri* uri, std::string_view webHost) {
  if (!hasScheme(uri, kWebScheme)) return false;
  UriPtr expected = parse(std::string(kWebScheme) + "://" + std::string(webHost));
  if (expected == nullptr || g_uri_get_host(expected.get()) == nullptr) return false;
  return equalsIgnoringCase(g_uri_get_host(uri), g_uri_get_host(expected.get())) &&
         portOrHttpsDefault(uri) == portOrHttpsDefault(expected.get());
}

// The path's segments as the link has them: without the leading "/", split at every "/".
std::vector<std::string> pathSegments(std::string_view path) {
  std::vector<std::string> segments;
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) return segments;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string_view::npos;
       start = slash + 1, slash = path.find('/', start)) {
    segments.emplace_back(path.substr(start, slash - start));
  }
  segments.emplace_back(path.substr(start));
  return segments;
}

// `segment` is where the code stands: 0 when the host already said "invite", 1 after the "invite"
// segment of a web path. The path is split before decoding, so an encoded "%2F" cannot shift the
// segments. Segments after the code are not looked at.
DeepLinkAction invitationOf(std::string_view path, size_t segment) {
  const std::vector<std::string> segments = pathSegments(path);
  if (segments.size() <= segment) return {};
  char* decoded = g_uri_unescape_string(segments[segment].c_str(), nullptr);
  if (decoded == nullptr) return {};
  std::string code(decoded);
  g_free(decoded);
  if (!isInvitationCode(code)) return {};
  return InvitationCodeLink{std::move(code)};
}

bool isAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isInvitationCode(std::string_view code) {
  if (code.size() != 19) return false;
  for (size_t i = 0; i < code.size(); ++i) {
    // Indices 4, 9 and 14 hold the hyphens, as i % 5 is 4 there; 4 * 4 characters and 3 hyphens
    // make the 19.
    const bool hyphenPlace = i % 5 == 4;
    if (hyphenPlace ? code[i] != '-' : !isAsciiAlphanumeric(code[i])) return false;
  }
  return true;
}

DeepLinkAction classifyDeepLink(std::string_view link, std::string_view webHost) {
  UriPtr uri = parse(link);
  if (uri == nullptr) return {};
  const std::string_view path = g_uri_get_path(uri.get());
  if (hasScheme(uri.get(), kOwnScheme)) {
    const char* host = g_uri_get_host(uri.get());
    if (equalsIgnoringCase(host, "oauth")) return OAuthRedirectLink{std::string(link)};
    if (equalsIgnoringCase(host, "invite")) return invitationOf(path, 0);
    return {};
  }
  if (!isOnWebHost(uri.get(), webHost)) return {};
  // The added "/" keeps a path such as "/oauthx" from matching.
  if (path.starts_with(std::string(kOAuthPrefix) + "/")) {
    const char* query = g_uri_get_query(uri.get());
    // The web form is rewritten to the program's own: path "/oauth/p" with query "a=1" becomes
    // "oauth/p?a=1" behind the own scheme. A missing query still leaves the "?".
    return OAuthRedirectLink{std::string(kOwnScheme) + "://oauth" +
                             std::string(path.substr(kOAuthPrefix.size())) + "?" +
                             (query != nullptr ? query : "")};
  }
  if (path.starts_with(kInvitePrefix)) return invitationOf(path, 1);
  return {};
}

std::optional<std::string> deepLinkScheme(std::string_view link) {
  UriPtr uri = parse(link);
  if (uri == nullptr) return std::nullopt;
  std::string scheme = g_uri_get_scheme(uri.get());
  for (char& c : scheme) c = g_ascii_tolower(c);
  return scheme;
}

std::optional<std::string> linkAmongArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    const std::optional<std::string> scheme = deepLinkScheme(argument);
    // An https link to a foreign host is returned too; only classifyDeepLink() looks at the host.
    if (scheme == kOwnScheme || scheme == kWebScheme) return argument;
  }
  return std::nullopt;
}

}  // namespace brimlode::shell
