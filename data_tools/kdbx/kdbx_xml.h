#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "data_tools/kdbx/kdbx_database.h"

namespace brimlode::data_tools::kdbx {

// Deeper group nesting than this is taken as a damaged file.
inline constexpr int kMaxGroupDepth = 1000;

// XORs the next bytes of the inner stream into a protected value.
using InnerStreamApply = std::function<void(std::span<uint8_t>)>;

// The tree of a decrypted KDBX XML document. Every Protected="True" value, in document order
// (History included), is decoded through `unprotect`. Raises KdbxDamagedError "XML-Inhalt
// fehlerhaft." for a malformed document, a DOCTYPE, no root group or too deep nesting. When
// `headerHash` is given (KDBX 3), Meta/HeaderHash must match it.
void readKdbxXml(std::span<const uint8_t> xml, const InnerStreamApply& unprotect,
                 const std::optional<std::string>& headerHashBase64, KdbxDatabase& database);

// A time of the XML: ISO 8601 text, or base64 of little-endian seconds since 0001-01-01; in ms
// since the Unix epoch, none when it cannot be read.
std::optional<int64_t> parseKdbxTime(std::string_view text);

}  // namespace brimlode::data_tools::kdbx
