#include "core/records/json_text.h"

#include "platform/brimlode_exception.h"

namespace brimlode::core {

std::string toCompactJson(const Json& value) {
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::type_error& error) {
    throw platform::FormatError(std::string("Cannot write JSON: ") + error.what());
  }
}

Json parseJsonObject(std::string_view text, std::string_view what) {
  Json value;
  try {
    value = Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw platform::FormatError(std::string(what) + ": invalid JSON: " + error.what());
  }
  if (!value.is_object()) {
    throw platform::FormatError(std::string(what) + ": expected a JSON object, got " +
                                std::string(jsonTypeName(value)));
  }
  return value;
}

}  // namespace brimlode::core
