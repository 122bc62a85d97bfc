#include "core/records/json_fields.h"

#include "platform/brimlode_exception.h"

namespace brimlode::core {

using Type = JsonValue::Type;

JsonFields::JsonFields(const JsonValue& object, std::string_view record) : record_(record) {
  if (!object.is(Type::object)) {
    throw platform::TypeError(record_ + ": expected object, got " + std::string(object.typeName()));
  }
  members_ = object.members();
}

const JsonValue* JsonFields::find(std::string_view key) const {
  for (auto member = members_.rbegin(); member != members_.rend(); ++member) {
    if (member->first != key) continue;
    return member->second.isNull() ? nullptr : &member->second;
  }
  return nullptr;
}

void JsonFields::throwTypeError(std::string_view field, std::string_view expected,
                                const JsonValue& actual) const {
  throw platform::TypeError(record_ + "." + std::string(field) + ": expected " +
                            std::string(expected) + ", got " + std::string(actual.typeName()));
}

const JsonValue* JsonFields::findTyped(std::string_view key, Type type,
                                       std::string_view expected) const {
  const JsonValue* value = find(key);
  if (value != nullptr && !value->is(type)) throwTypeError(key, expected, *value);
  return value;
}

void JsonFields::requireElementType(const JsonValue& element, std::string_view key, size_t index,
                                    Type type, std::string_view expected) const {
  if (!element.is(type)) {
    throwTypeError(std::string(key) + "[" + std::to_string(index) + "]", expected, element);
  }
}

std::string JsonFields::text(std::string_view key, std::string_view fallback) const {
  const JsonValue* value = findTyped(key, Type::string, "string");
  return std::string(value != nullptr ? value->text() : fallback);
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const {
  const JsonValue* value = findTyped(key, Type::string, "string");
  if (value == nullptr) return std::nullopt;
  return std::string(value->text());
}

int64_t JsonFields::integer(std::string_view key, int64_t fallback) const {
  return optionalInteger(key).value_or(fallback);
}

std::optional<int64_t> JsonFields::optionalInteger(std::string_view key) const {
  const JsonValue* value = findTyped(key, Type::integer, "integer");
  if (value == nullptr) return std::nullopt;
  return value->integer();
}

std::optional<int64_t> JsonFields::integerIfInteger(std::string_view key) const {
  const JsonValue* value = find(key);
  if (value == nullptr || !value->is(Type::integer)) return std::nullopt;
  return value->integer();
}

bool JsonFields::boolean(std::string_view key, bool fallback) const {
  const JsonValue* value = findTyped(key, Type::boolean, "boolean");
  return value != nullptr ? value->boolean() : fallback;
}

bool JsonFields::isTrue(std::string_view key) const {
  const JsonValue* value = find(key);
  return value != nullptr && value->is(Type::boolean) && value->boolean();
}

const JsonValue* JsonFields::object(std::string_view key) const {
  return findTyped(key, Type::object, "object");
}

const JsonValue* JsonFields::array(std::string_view key) const {
  return findTyped(key, Type::array, "array");
}

std::vector<std::string> JsonFields::textList(std::string_view key) const {
  std::vector<std::string> texts;
  if (const JsonValue* list = array(key)) {
    const std::vector<JsonValue> elements = list->elements();
    texts.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      requireElementType(elements[i], key, i, Type::string, "string");
      texts.emplace_back(elements[i].text());
    }
  }
  return texts;
}

}  // namespace brimlode::core
