/*
 * Decides which origins may connect and whether a parsed message has an acceptable shape. The
 * functions keep no state between calls. The message check walks the JSON value recursively,
 * handing each object member's key down so that a text can be held to its field's limit, and
 * passes the first refusal straight back up.
 */
#include "bridge/bridge_messages.h"

#include <regex>
#include <utility>

namespace brimlode::bridge {
namespace {

// The refusal texts below spell these limits out, so changing a constant means changing its text.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxListElements = 256;
constexpr size_t kMaxObjectKeys = 64;
constexpr size_t kMaxKeyCharacters = 256;
constexpr size_t kMaxTextCharacters = 65'536;
constexpr std::pair<std::string_view, size_t> kFieldLimits[] = {
    {"id", 128},     {"action", 64},   {"token", 256},
    {"domain", 255}, {"entryId", 128}, {"password", 256},
};
constexpr char kStoreExtensionOrigin[] = "chrome-extension://kmlpjdogbbcfnhaeiekgjmcdlnpfoaha";

std::optional<size_t> fieldLimit(std::optional<std::string_view> key) {
  if (!key) return std::nullopt;
  for (const auto& [name, limit] : kFieldLimits) {
    if (name == *key) return limit;
  }
  return std::nullopt;
}

}  // namespace

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    // For valid UTF-8, "a€😀" has 1 + 3 + 4 bytes and counts 1 + 1 + 2 = 4 units.
    units += c >= 0xF0 ? 2 : 1;        // four bytes stand for a surrogate pair
  }
  return units;
}

bool isAllowedBridgeOrigin(std::optional<std::string_view> origin) {
  if (!origin) return true;
  std::string_view text = *origin;
  // Only one slash is dropped, so an origin ending in "//" still fails the comparisons below.
  if (text.ends_with('/')) text.remove_suffix(1);
  if (text.starts_with("chrome-extension://")) return text == kStoreExtensionOrigin;
  if (text.starts_with("moz-extension://")) {
    static const std::regex kFirefoxOrigin(
        "moz-extension://[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // regex_match has to cover the whole text, so the pattern needs no anchors.
    return std::regex_match(text.begin(), text.end(), kFirefoxOrigin);
  }
  return false;
}

std::optional<std::string> validateBridgeMessage(const nlohmann::ordered_json& value, int depth,
                                                 std::optional<std::string_view> key) {
  // The outermost value has depth 0, so a value at depth 8 passes and one at 9 is refused, plain
  // texts and numbers included.
  if (depth > kMaxDepth) return "Verschachtelung zu tief (max 8)";
  if (value.is_string()) {
    const size_t length = utf16Length(value.get_ref<const std::string&>());
    // The field's own limit comes first and is inclusive: an "id" of 128 characters passes, one of
    // 129 is refused.
    if (const std::optional<size_t> limit = fieldLimit(key); limit && length > *limit) {
      return "Feld \"" + std::string(*key) + "\" zu lang (max " + std::to_string(*limit) +
             " Zeichen)";
    }
    if (length > kMaxTextCharacters) return "String zu lang (max 65536 Zeichen)";
    return std::nullopt;
  }
  if (value.is_array()) {
    if (value.size() > kMaxListElements) return "Array zu groß (max 256 Elemente)";
    for (const auto& element : value) {
      // List elements are passed without a key, so texts among them meet only the general limit.
      if (auto reason = validateBridgeMessage(element, depth + 1)) return reason;
    }
    return std::nullopt;
  }
  if (value.is_object()) {
    if (value.size() > kMaxObjectKeys) return "Objekt hat zu viele Keys (max 64)";
    for (const auto& [name, element] : value.items()) {
      if (utf16Length(name) > kMaxKeyCharacters) return "Key zu lang (max 256 Zeichen)";
      if (auto reason = validateBridgeMessage(element, depth + 1, name)) return reason;
    }
  }
  // Numbers, booleans and null arrive here unmeasured, as do objects whose members all passed.
  return std::nullopt;
}

}  // namespace brimlode::bridge
