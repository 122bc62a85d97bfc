#include "core/records/json_value.h"

#include <openssl/crypto.h>
#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

// Deeper than any record of a vault file or its payload nests (an entry's custom field sits at
// depth 5), far below what could exhaust a worker thread's stack.
constexpr size_t kMaxDepth = 64;

[[noreturn]] void refuse(std::string_view what, std::string_view reason) {
  throw platform::FormatError(std::string(what) + ": invalid JSON: " + std::string(reason));
}

static_assert(sizeof(simdjson::dom::element) <= 16 && alignof(simdjson::dom::element) <= 8 &&
              std::is_trivially_copyable_v<simdjson::dom::element>);

}  // namespace

JsonValue::JsonValue(const simdjson::dom::element& element) {
  std::memcpy(element_, &element, sizeof(element));
}

simdjson::dom::element JsonValue::element() const {
  simdjson::dom::element element;
  std::memcpy(&element, element_, sizeof(element));
  return element;
}

std::string_view JsonValue::text() const { return element().get_string().value_unsafe(); }
int64_t JsonValue::integer() const { return element().get_int64().value_unsafe(); }
bool JsonValue::boolean() const { return element().get_bool().value_unsafe(); }

JsonValue::Type JsonValue::type() const {
  switch (element().type()) {
    case simdjson::dom::element_type::NULL_VALUE:
      return Type::null;
    case simdjson::dom::element_type::BOOL:
      return Type::boolean;
    case simdjson::dom::element_type::INT64:
      return Type::integer;
    case simdjson::dom::element_type::UINT64:
      return Type::integerOutOfRange;
    case simdjson::dom::element_type::DOUBLE:
      return Type::fraction;
    case simdjson::dom::element_type::STRING:
      return Type::string;
    case simdjson::dom::element_type::ARRAY:
      return Type::array;
    case simdjson::dom::element_type::OBJECT:
      return Type::object;
  }
  return Type::null;
}

std::string_view JsonValue::typeName() const {
  switch (type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return "boolean";
    case Type::integer:
      return "integer";
    case Type::integerOutOfRange:
      return "integer out of range";
    case Type::fraction:
      return "fraction";
    case Type::string:
      return "string";
    case Type::array:
      return "array";
    case Type::object:
      return "object";
  }
  return "null";
}

std::vector<JsonValue> JsonValue::elements() const {
  simdjson::dom::array array = element().get_array().value_unsafe();
  std::vector<JsonValue> values;
  values.reserve(array.size());
  for (simdjson::dom::element element : array) values.emplace_back(element);
  return values;
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::members() const {
  simdjson::dom::object object = element().get_object().value_unsafe();
  std::vector<std::pair<std::string_view, JsonValue>> members;
  members.reserve(object.size());
  for (simdjson::dom::key_value_pair member : object) {
    members.emplace_back(member.key, JsonValue(member.value));
  }
  return members;
}

std::string JsonValue::toJsonText() const { return simdjson::minify(element()); }

JsonDocument::JsonDocument() : document_(std::make_unique<simdjson::dom::document>()) {}

JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
  wipe();
  document_ = std::move(other.document_);
  input_ = std::move(other.input_);
  inputCapacity_ = other.inputCapacity_;
  return *this;
}

JsonDocument::~JsonDocument() { wipe(); }

JsonValue JsonDocument::root() const { return JsonValue(document_->root()); }

JsonDocument JsonDocument::parseObject(std::string_view text, std::string_view what) {
  JsonDocument document = parse(text, what);
  const JsonValue root = document.root();
  if (!root.is(JsonValue::Type::object)) {
    throw platform::FormatError(std::string(what) + ": expected a JSON object, got " +
                                std::string(root.typeName()));
  }
  return document;
}

JsonDocument JsonDocument::parse(std::string_view text, std::string_view what) {
  JsonDocument document;
  // The parser reads past the end of its input: it gets a padded copy that this object wipes.
  document.inputCapacity_ = text.size() + simdjson::SIMDJSON_PADDING;
  document.input_ = std::make_unique<uint8_t[]>(document.inputCapacity_);
  std::memcpy(document.input_.get(), text.data(), text.size());

  simdjson::dom::parser parser;
  if (simdjson::error_code error = parser.allocate(
          std::max(text.size(), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY), kMaxDepth)) {
    refuse(what, simdjson::error_message(error));
  }
  simdjson::dom::element root;
  if (simdjson::error_code error =
          parser.parse_into_document(*document.document_, document.input_.get(), text.size(), false)
              .get(root)) {
    refuse(what, simdjson::error_message(error));
  }
  return document;
}

void JsonDocument::wipe() noexcept {
  if (input_) OPENSSL_cleanse(input_.get(), inputCapacity_);
  if (document_ && document_->string_buf) {
    // The size the document gave its string buffer for its capacity (simdjson 3's allocation).
    static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3,
                  "check the string buffer size of this simdjson");
    const size_t capacity = document_->capacity();
    OPENSSL_cleanse(document_->string_buf.get(),
                    SIMDJSON_ROUNDUP_N(5 * capacity / 3 + simdjson::SIMDJSON_PADDING, 64));
  }
}

}  // namespace brimlode::core
