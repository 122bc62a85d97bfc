#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimlode::core {

// Writes compact JSON straight from the records into a text: no blanks or line breaks, keys in
// the order they are written, only '"', '\' and control characters escaped, "/" and non-ASCII
// characters written as they are. The payload text is encrypted and checksummed, so these bytes
// must never change. A text that is not valid UTF-8 raises platform::FormatError.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next member of the object being written.
  void key(std::string_view name);

  void value(std::string_view text);
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(const char* text) { value(std::string_view(text)); }
  void value(int64_t number);
  void value(bool flag);
  void value(const std::vector<std::string>& texts);
  // A record writes itself.
  template <typename Record>
  requires requires(const Record& record, JsonWriter& writer) { record.writeJson(writer); }
  void value(const Record& record) { record.writeJson(*this); }
  template <typename Item>
  void value(const std::vector<Item>& items) {
    beginArray();
    for (const Item& item : items) value(item);
    endArray();
  }

  template <typename Value>
  void member(std::string_view name, const Value& value) {
    key(name);
    this->value(value);
  }
  // Absent values are left out: writers never write null.
  template <typename Value>
  void memberIfSet(std::string_view name, const std::optional<Value>& value) {
    if (value) member(name, *value);
  }

 private:
  void put(std::string_view bytes);
  void put(char byte);
  void separate();
  void writeText(std::string_view text);

  std::string& out_;
  // Per open object or array: whether a value has been written into it yet.
  std::vector<bool> nonEmpty_;
  bool afterKey_ = false;
};

// The compact JSON text of a record.
template <typename Record>
std::string jsonTextOf(const Record& record) {
  std::string text;
  JsonWriter writer(text);
  writer.value(record);
  return text;
}

}  // namespace brimlode::core
