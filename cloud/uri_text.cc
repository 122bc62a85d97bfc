/*
 * Percent-encodes text for queries and form bodies, and takes a callback link apart with GLib.
 * encodeForm sends names and values through encodeUriComponent, so a "&" or "=" inside them cannot
 * be taken for a separator. The link's parts are copied into own strings before the GLib objects
 * are freed.
 */
#include "cloud/uri_text.h"

#include <glib.h>

#include <cctype>
#include <string_view>

#include <fmt/format.h>

namespace brimlode::cloud {

std::string encodeUriComponent(std::string_view text) {
  constexpr std::string_view kMarks = "-_.!~*'()";
  std::string encoded;
  for (char c : text) {
    // std::isalnum must not get a negative char, so the byte is made unsigned first; "&" (0x26)
    // ends up as %26.
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || kMarks.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

std::string encodeForm(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += encodeUriComponent(name) + "=" + encodeUriComponent(value);
  }
  return body;
}

std::optional<CallbackLink> CallbackLink::parse(const std::string& link) {
  // The query stays encoded here and is decoded per parameter below; decoded now, a %26 inside a
  // value would split it.
  GUri* uri = g_uri_parse(link.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr);
  if (uri == nullptr) return std::nullopt;
  CallbackLink parsed;
  if (const char* host = g_uri_get_host(uri)) parsed.host = host;
  gchar** segments = g_strsplit(g_uri_get_path(uri), "/", -1);
  for (gchar** segment = segments; *segment != nullptr; ++segment) {
    // The leading "/" yields an empty first piece: "/a//b" leaves "a" and "b".
    if (**segment != '\0') parsed.segments.emplace_back(*segment);
  }
  g_strfreev(segments);
  if (const char* query = g_uri_get_query(uri)) {
    GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr);
    if (params != nullptr) {
      if (auto* code = static_cast<const char*>(g_hash_table_lookup(params, "code"))) {
        parsed.code = code;
      }
      if (auto* state = static_cast<const char*>(g_hash_table_lookup(params, "state"))) {
        parsed.state = state;
      }
      g_hash_table_unref(params);
    }
  }
  g_uri_unref(uri);
  return parsed;
}

}  // namespace brimlode::cloud
