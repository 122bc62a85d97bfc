#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/secret_bytes.h"

namespace brimlode::cloud {

// One member of a JSON object whose text is a secret or a plain text.
struct JsonTextMember {
  std::string_view name;
  std::string_view text;
};

// The compact JSON object of text members, in the given order, written straight into a buffer
// that wipes itself, so that a password in it never passes through an unwiped string.
platform::SecretBytes secretJsonObject(std::initializer_list<JsonTextMember> members);

}  // namespace brimlode::cloud
