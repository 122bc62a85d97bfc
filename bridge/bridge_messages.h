#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace brimlode::bridge {

// The longest text message the bridge reads, in characters.
inline constexpr size_t kMaxBridgeMessageCharacters = 1'048'576;

// The length of UTF-8 text in UTF-16 code units, the characters the extension counts.
size_t utf16Length(std::string_view text);

// Whether an upgrade with this Origin header (none: nullopt) may reach the bridge: none at all,
// the store extension (one trailing "/" allowed), or a Firefox extension with a lower-case UUID.
bool isAllowedBridgeOrigin(std::optional<std::string_view> origin);

// The first reason to refuse the message's structure, walking it in order: nesting deeper than
// 8, lists over 256 elements, objects over 64 keys, keys over 256 characters, texts over 65,536
// characters or over the limit of the key they stand under ("id", "action", "token", "domain",
// "entryId", "password"). Nothing when the message passes.
std::optional<std::string> validateBridgeMessage(const nlohmann::ordered_json& value, int depth = 0,
                                                 std::optional<std::string_view> key = {});

}  // namespace brimlode::bridge
