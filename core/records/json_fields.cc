#include "core/records/json_fields.h"

#include <limits>

#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

// An integer that fits int64_t; unsigned values above its range are not integers to us.
bool isInt64(const Json& value) {
  if (value.is_number_unsigned()) {
    return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  }
  return value.is_number_integer();
}

}  // namespace

std::string_view jsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::number_integer:
      return "integer";
    case Json::value_t::number_unsigned:
      return isInt64(value) ? "integer" : "integer out of range";
    case Json::value_t::number_float:
      return "fraction";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::binary:
      return "binary";
    case Json::value_t::discarded:
      break;
  }
  return "discarded";
}

JsonFields::JsonFields(const Json& object, std::string_view record)
    : object_(object), record_(record) {
  if (!object.is_object()) {
    throw platform::TypeError(record_ + ": expected object, got " +
                              std::string(jsonTypeName(object)));
  }
}

const Json* JsonFields::find(std::string_view key) const {
  const auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

void JsonFields::throwTypeError(std::string_view field, std::string_view expected,
                                const Json& actual) const {
  throw platform::TypeError(record_ + "." + std::string(field) + ": expected " +
                            std::string(expected) + ", got " + std::string(jsonTypeName(actual)));
}

const Json* JsonFields::findTyped(std::string_view key, Json::value_t type,
                                  std::string_view expected) const {
  const Json* value = find(key);
  if (value != nullptr && value->type() != type) throwTypeError(key, expected, *value);
  return value;
}

void JsonFields::requireElementType(const Json& element, std::string_view key, size_t index,
                                    Json::value_t type, std::string_view expected) const {
  if (element.type() != type) {
    throwTypeError(std::string(key) + "[" + std::to_string(index) + "]", expected, element);
  }
}

std::string JsonFields::text(std::string_view key, std::string_view fallback) const {
  const auto value = optionalText(key);
  return value ? *value : std::string(fallback);
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const {
  const Json* value = findTyped(key, Json::value_t::string, "string");
  if (value == nullptr) return std::nullopt;
  return value->get<std::string>();
}

int64_t JsonFields::integer(std::string_view key, int64_t fallback) const {
  return optionalInteger(key).value_or(fallback);
}

std::optional<int64_t> JsonFields::optionalInteger(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return std::nullopt;
  if (!isInt64(*value)) throwTypeError(key, "integer", *value);
  return value->get<int64_t>();
}

std::optional<int64_t> JsonFields::integerIfInteger(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr || !isInt64(*value)) return std::nullopt;
  return value->get<int64_t>();
}

bool JsonFields::boolean(std::string_view key, bool fallback) const {
  const Json* value = findTyped(key, Json::value_t::boolean, "boolean");
  return value != nullptr ? value->get<bool>() : fallback;
}

bool JsonFields::isTrue(std::string_view key) const {
  const Json* value = find(key);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

const Json* JsonFields::object(std::string_view key) const {
  return findTyped(key, Json::value_t::object, "object");
}

const Json* JsonFields::array(std::string_view key) const {
  return findTyped(key, Json::value_t::array, "array");
}

std::vector<std::string> JsonFields::textList(std::string_view key) const {
  std::vector<std::string> texts;
  if (const Json* list = array(key)) {
    texts.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      requireElementType((*list)[i], key, i, Json::value_t::string, "string");
      texts.push_back((*list)[i].get<std::string>());
    }
  }
  return texts;
}

}  // namespace brimlode::core
