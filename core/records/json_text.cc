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

}  // namespace brimlode::core
