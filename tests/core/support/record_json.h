#pragma once

#include <string>
#include <string_view>

#include "core/records/json_fields.h"
#include "core/records/json_value.h"
#include "core/records/json_writer.h"

namespace brimlode::testing {

// A record read from a JSON text through the reader a file meets.
template <typename Record>
Record readRecord(std::string_view text) {
  const core::JsonDocument document = core::JsonDocument::parse(text, "test");
  return Record::fromJson(document.root());
}

template <typename Record>
Record readRecord(const core::Json& json) {
  const std::string text = json.dump();
  return readRecord<Record>(std::string_view(text));
}

// The tree of what a record writes, to compare or to look into.
template <typename Record>
core::Json jsonTreeOf(const Record& record) {
  return core::Json::parse(core::jsonTextOf(record));
}

}  // namespace brimlode::testing
