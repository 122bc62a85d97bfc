#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simdjson::dom {
class document;
class element;
}  // namespace simdjson::dom

namespace brimlode::core {

// A read-only view of one value of a parsed JSON document, valid while its JsonDocument lives.
// Texts are views into the document: records copy what they keep.
class JsonValue {
 public:
  enum class Type { null, boolean, integer, integerOutOfRange, fraction, string, array, object };

  explicit JsonValue(const simdjson::dom::element& element);

  Type type() const;
  // "null", "boolean", "integer", "integer out of range", "fraction", "string", "array", "object".
  std::string_view typeName() const;
  bool isNull() const { return type() == Type::null; }
  bool is(Type expected) const { return type() == expected; }

  // Each accessor requires the value to be of its type.
  std::string_view text() const;
  int64_t integer() const;
  bool boolean() const;

  // The elements of an array, in order.
  std::vector<JsonValue> elements() const;
  // The members of an object in the order of the text, duplicates included.
  std::vector<std::pair<std::string_view, JsonValue>> members() const;
  // The value as compact JSON text.
  std::string toJsonText() const;

 private:
  simdjson::dom::element element() const;

  // The parser's element (a document pointer and a tape index), kept here so that the parser's
  // large header stays out of every record's includes.
  alignas(8) unsigned char element_[16];
};

// A JSON text parsed into a document of its own. The document's buffers, which hold every text of
// the input unescaped, and the padded copy of the input are overwritten with zeros when it ends:
// the input may be a decrypted vault payload.
class JsonDocument {
 public:
  // Raises platform::FormatError naming `what` for malformed JSON (invalid UTF-8, a number out of
  // range, nesting deeper than any record needs, content after the value included) and for a
  // top-level value that is not an object.
  static JsonDocument parseObject(std::string_view text, std::string_view what);
  // The same for a document of any top-level value.
  static JsonDocument parse(std::string_view text, std::string_view what);

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  JsonValue root() const;

 private:
  JsonDocument();
  void wipe() noexcept;

  std::unique_ptr<simdjson::dom::document> document_;
  std::unique_ptr<uint8_t[]> input_;
  size_t inputCapacity_ = 0;
};

}  // namespace brimlode::core
