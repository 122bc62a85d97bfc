/*
 * Turns single cells of an import into the types the records use: a one-time-password config, a
 * host name or a list of custom fields. No state is kept between calls. GLib parses the URIs, and
 * the two deleters release its objects on every return path. Text that GLib cannot read as a URI
 * gives none instead of an exception. A custom-field cell is tried as JSON first and split into
 * lines only when that fails.
 */
#include "data_tools/csv_import_fields.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>

#include "core/records/json_fields.h"
#include "data_tools/import_text.h"

namespace brimlode::data_tools {

namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct TableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

// The whole text must be one decimal number: from_chars stops at the first foreign character, so
// "6x" leaves `end` short of the text's end and gives none. It accepts no plus sign itself, so
// "+30" loses its sign first and gives 30. A number that does not fit int64_t also gives none.
std::optional<int64_t> parseInteger(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// A string comes without its JSON quotes, other values as their JSON text: 5 gives "5" and true
// gives "true".
std::string textOf(const core::Json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::optional<std::vector<core::CustomField>> fieldsFromJson(std::string_view cell) {
  // With `false` as the last argument malformed JSON raises nothing; it gives a discarded value,
  // which fails the is_array test below.
  core::Json list = core::Json::parse(cell, nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<core::CustomField> fields;
  for (const core::Json& item : list) {
    // One item that is no object rejects the whole list, and the caller then reads the cell as
    // lines. An empty list is a valid result without fields.
    if (!item.is_object()) return std::nullopt;
    core::CustomField field;
    if (auto name = item.find("name"); name != item.end()) field.label = textOf(*name);
    if (auto value = item.find("value"); value != item.end()) field.value = textOf(*value);
    if (auto type = item.find("type"); type != item.end()) {
      field.hidden = (type->is_number() && *type == 1) || (type->is_string() && *type == "hidden");
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::vector<core::CustomField> fieldsFromLines(std::string_view cell) {
  std::vector<core::CustomField> fields;
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = std::min(cell.find('\n', start), cell.size());
    std::string line = trimImportText(cell.substr(start, end - start));
    start = end + 1;
    size_t colon = line.find(':');
    // Only the first colon splits a line: "Site: a:b" gives the label "Site" and the value "a:b".
    // A line without a colon, or with nothing before it, gives no field.
    if (colon == std::string::npos || colon == 0) continue;
    fields.push_back(core::CustomField{
        .label = trimImportText(std::string_view(line).substr(0, colon)),
        .value = trimImportText(std::string_view(line).substr(colon + 1)),
    });
  }
  return fields;
}

}  // namespace

std::string upperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::optional<core::TotpConfig> readOtpauthUri(std::string_view value) {
  const std::string text(value);
  std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return std::nullopt;
  std::unique_ptr<GHashTable, TableDeleter> params;
  // Without a query `params` stays null and `param` finds nothing, so the result is a config with
  // an empty secret and its default values, not none.
  if (const char* query = g_uri_get_query(uri.get())) {
    params.reset(g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr));
    if (!params) return std::nullopt;
  }
  auto param = [&](const char* name) -> std::optional<std::string> {
    if (!params) return std::nullopt;
    auto* value = static_cast<const char*>(g_hash_table_lookup(params.get(), name));
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  core::TotpConfig config;
  config.secret = param("secret").value_or("");
  if (auto algorithm = param("algorithm")) config.algorithm = upperCaseAscii(*algorithm);
  if (auto digits = param("digits")) config.digits = parseInteger(*digits).value_or(6);
  if (auto period = param("period")) config.period = parseInteger(*period).value_or(30);
  return config;
}

std::optional<core::TotpConfig> buildOtpauthFromCsv(std::string_view cell) {
  if (cell.starts_with("otpauth://")) return readOtpauthUri(cell);
  // Blanks inside a bare secret are only grouping; kept, the secret would never give a code.
  std::string secret = upperCaseAscii(trimImportText(cell));
  std::erase_if(secret, [](char c) { return c == ' ' || c == '\t'; });
  return core::TotpConfig{.secret = std::move(secret)};
}

std::optional<std::string> stripWwwPrefix(std::optional<std::string_view> url) {
  if (!url || trimmedImportView(*url).empty()) return std::nullopt;
  // GLib needs a terminated string, which a string_view does not promise, hence the copy.
  std::unique_ptr<GUri, UriDeleter> uri(
      g_uri_parse(std::string(*url).c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return std::nullopt;
  const char* hostText = g_uri_get_host(uri.get());
  std::string_view host = hostText != nullptr ? hostText : "";
  if (host.starts_with("www.")) host.remove_prefix(4);
  if (host.empty()) return std::nullopt;
  return std::string(host);
}

std::vector<core::CustomField> parseCsvCustomFields(std::string_view cell) {
  if (auto fields = fieldsFromJson(cell)) return std::move(*fields);
  return fieldsFromLines(cell);
}

}  // namespace brimlode::data_tools
