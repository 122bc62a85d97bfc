#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Percent-encoding for the query strings and form bodies of the cloud drives, and the parts of a
// deep link.
namespace brimlode::cloud {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Letters, digits and - _ . ! ~ * ' ( ) stay; every other byte becomes %XX (a space %20).
std::string encodeUriComponent(std::string_view text);
// name=value pairs joined by "&", both encoded, in the given order.
std::string encodeForm(const FormFields& fields);

// What an OAuth callback link holds. Nothing for a text that is no URI.
struct CallbackLink {
  std::string host;
  // The path's segments, decoded, without empty ones.
  std::vector<std::string> segments;
  std::optional<std::string> code;
  std::optional<std::string> state;

  static std::optional<CallbackLink> parse(const std::string& link);
};

}  // namespace brimlode::cloud
