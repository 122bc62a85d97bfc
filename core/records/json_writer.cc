#include "core/records/json_writer.h"

#include <simdjson.h>

#include <algorithm>
#include <array>

#include "platform/brimlode_exception.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

namespace {

// The escape of a byte below 0x20, '"' or '\', empty for a byte written as it is.
std::string_view escapeOf(unsigned char byte) {
  static const std::array<std::string, 32> controls = [] {
    std::array<std::string, 32> texts;
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) texts[i] = std::string("\\u00") + kHex[i >> 4] + kHex[i & 15];
    texts['\b'] = "\\b";
    texts['\t'] = "\\t";
    texts['\n'] = "\\n";
    texts['\f'] = "\\f";
    texts['\r'] = "\\r";
    return texts;
  }();
  if (byte < 0x20) return controls[byte];
  if (byte == '"') return "\\\"";
  if (byte == '\\') return "\\\\";
  return {};
}

// Index of the first byte of the first invalid sequence; the text is known to be invalid.
size_t firstInvalidByte(std::string_view text) {
  size_t valid = 0;
  for (size_t end = 1; end <= text.size(); ++end) {
    if (simdjson::validate_utf8(text.data(), end)) valid = end;
    if (end - valid > 4) break;
  }
  return valid;
}

}  // namespace

void JsonWriter::put(std::string_view bytes) {
  if (out_.size() + bytes.size() > out_.capacity()) {
    // Grown by hand: the old buffer is wiped, where a plain append would free it as it is. The
    // text being written is often a payload with every password of a vault.
    std::string grown;
    grown.reserve(std::max(out_.capacity() * 2, out_.size() + bytes.size()));
    grown.append(out_);
    platform::wipeText(out_);
    out_.swap(grown);
  }
  out_.append(bytes);
}

void JsonWriter::put(char byte) { put(std::string_view(&byte, 1)); }

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (nonEmpty_.empty()) return;
  if (nonEmpty_.back()) put(',');
  nonEmpty_.back() = true;
}

void JsonWriter::beginObject() {
  separate();
  put('{');
  nonEmpty_.push_back(false);
}

void JsonWriter::endObject() {
  put('}');
  nonEmpty_.pop_back();
}

void JsonWriter::beginArray() {
  separate();
  put('[');
  nonEmpty_.push_back(false);
}

void JsonWriter::endArray() {
  put(']');
  nonEmpty_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  separate();
  writeText(name);
  put(':');
  afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
  separate();
  writeText(text);
}

void JsonWriter::value(int64_t number) {
  separate();
  put(std::to_string(number));
}

void JsonWriter::value(bool flag) {
  separate();
  put(flag ? "true" : "false");
}

void JsonWriter::value(const std::vector<std::string>& texts) {
  beginArray();
  for (const std::string& text : texts) value(std::string_view(text));
  endArray();
}

void JsonWriter::writeText(std::string_view text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    const size_t index = firstInvalidByte(text);
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[index]);
    throw platform::FormatError("Cannot write JSON: invalid UTF-8 byte at index " +
                                std::to_string(index) + ": 0x" + kHex[byte >> 4] + kHex[byte & 15]);
  }
  static const std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = !escapeOf(byte).empty();
    return table;
  }();
  put('"');
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    if (!escaped[static_cast<unsigned char>(text[i])]) continue;
    put(text.substr(run, i - run));
    put(escapeOf(static_cast<unsigned char>(text[i])));
    run = i + 1;
  }
  put(text.substr(run));
  put('"');
}

}  // namespace brimlode::core
