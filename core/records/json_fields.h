#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/json_value.h"

namespace brimlode::core {

// The JSON tree of the writers and of the small documents (the registry, preferences).
using Json = nlohmann::ordered_json;

// Typed reading of the fields of one JSON object of a record. A missing key and a JSON null both
// give the default; a value of another JSON type raises platform::TypeError naming the record and
// the field, e.g. "VaultEntry.createdAt: expected integer, got string". A key given twice counts
// with its last value.
class JsonFields {
 public:
  // Raises TypeError when `object` is not a JSON object.
  JsonFields(const JsonValue& object, std::string_view record);

  // The value, or nullptr when the key is missing or null.
  const JsonValue* find(std::string_view key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }

  std::string text(std::string_view key, std::string_view fallback) const;
  std::optional<std::string> optionalText(std::string_view key) const;
  int64_t integer(std::string_view key, int64_t fallback) const;
  std::optional<int64_t> optionalInteger(std::string_view key) const;
  // Absent both when missing and when the value is not an integer: for fields that are dropped
  // rather than rejected when malformed.
  std::optional<int64_t> integerIfInteger(std::string_view key) const;
  bool boolean(std::string_view key, bool fallback) const;
  // True only for the JSON value true; any other value, of any type, counts as false.
  bool isTrue(std::string_view key) const;

  // The object or array under the key, or nullptr when missing or null.
  const JsonValue* object(std::string_view key) const;
  const JsonValue* array(std::string_view key) const;

  // The record under the key read with `read`, or nothing when missing or null.
  template <typename T>
  std::optional<T> optionalRecord(std::string_view key, T (*read)(const JsonValue&)) const {
    const JsonValue* value = object(key);
    if (value == nullptr) return std::nullopt;
    return read(*value);
  }

  std::vector<std::string> textList(std::string_view key) const;
  // Every element must be an object; each is read with `read`.
  template <typename T>
  std::vector<T> objectList(std::string_view key, T (*read)(const JsonValue&)) const {
    std::vector<T> items;
    if (const JsonValue* list = array(key)) {
      const std::vector<JsonValue> elements = list->elements();
      items.reserve(elements.size());
      for (size_t i = 0; i < elements.size(); ++i) {
        requireElementType(elements[i], key, i, JsonValue::Type::object, "object");
        items.push_back(read(elements[i]));
      }
    }
    return items;
  }

  [[noreturn]] void throwTypeError(std::string_view field, std::string_view expected,
                                   const JsonValue& actual) const;

 private:
  const JsonValue* findTyped(std::string_view key, JsonValue::Type type,
                             std::string_view expected) const;
  void requireElementType(const JsonValue& element, std::string_view key, size_t index,
                          JsonValue::Type type, std::string_view expected) const;

  std::vector<std::pair<std::string_view, JsonValue>> members_;
  std::string record_;
};

// Writers omit an absent optional value; they never write null.
template <typename T>
void putIfSet(Json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

}  // namespace brimlode::core
