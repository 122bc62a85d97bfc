#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/custom_field.h"
#include "core/records/totp_config.h"

namespace brimlode::data_tools {

// Only the ASCII letters a to z raised.
std::string upperCaseAscii(std::string text);

// The one-time-password block of an "otpauth://" URI: "secret" (empty when absent) as it stands,
// "algorithm" upper-cased (SHA1), "digits" (6) and "period" (30), a value that is no number
// counting as absent. None when the URI cannot be read.
std::optional<core::TotpConfig> readOtpauthUri(std::string_view value);

// An otp cell of a CSV export: an "otpauth://" URI with its secret, algorithm, digits and
// period, or a bare secret (upper-cased, without blanks) with SHA1, 6 digits and 30 seconds.
// None when the URI cannot be read.
std::optional<core::TotpConfig> buildOtpauthFromCsv(std::string_view cell);

// The host of a URL without a leading "www."; none for a blank value, one that is no URI or one
// without a host.
std::optional<std::string> stripWwwPrefix(std::optional<std::string_view> url);

// Custom fields from a cell: a JSON list of {"name", "value", "type"} items, else one
// "label: value" field per line.
std::vector<core::CustomField> parseCsvCustomFields(std::string_view cell);

}  // namespace brimlode::data_tools
