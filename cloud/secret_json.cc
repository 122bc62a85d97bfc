/*
 * Builds the JSON text in two passes over the same writer: the first only adds up the piece sizes,
 * the second copies the pieces into a buffer of exactly that size. The buffer therefore never
 * grows, which would leave copies of a secret behind.
 */
#include "cloud/secret_json.h"

#include <cstdio>

namespace brimlode::cloud {

namespace {

// Calls `out` with each piece of the JSON string form of the text.
template <class Out>
void writeJsonString(std::string_view text, Out out) {
  out("\"");
  for (char c : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      out("\\\"");
    } else if (c == '\\') {
      out("\\\\");
    } else if (byte < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out(std::string_view(escaped, 6));
    } else {
      out(std::string_view(&c, 1));
    }
  }
  out("\"");
}

template <class Out>
void writeObject(std::initializer_list<JsonTextMember> members, Out out) {
  out("{");
  bool first = true;
  for (const JsonTextMember& member : members) {
    if (!first) out(",");
    first = false;
    writeJsonString(member.name, out);
    out(":");
    writeJsonString(member.text, out);
  }
  out("}");
}

}  // namespace

platform::SecretBytes secretJsonObject(std::initializer_list<JsonTextMember> members) {
  size_t size = 0;
  // A member "a" with text "b" counts 9 bytes: {"a":"b"}.
  writeObject(members, [&size](std::string_view piece) { size += piece.size(); });
  platform::SecretBytes buffer(size);
  size_t at = 0;
  writeObject(members, [&buffer, &at](std::string_view piece) {
    for (char c : piece) buffer.data()[at++] = static_cast<uint8_t>(c);
  });
  return buffer;
}

}  // namespace brimlode::cloud
