#include "platform/uuid.h"

#include <uuid/uuid.h>

namespace brimlode::platform {

std::string newUuidV4() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

}  // namespace brimlode::platform
