/*
 * Keeps typed settings in a map that mirrors one JSON file. The first access loads the file;
 * getters then read the map, while a change is made on a copy that goes to store, which writes the
 * whole file before the copy becomes the current map. A failed write drops the map, so that the
 * next access reads the file again. A file that cannot be decoded is moved aside and the settings
 * start empty.
 */
#include "platform/preferences.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/brimlode_exception.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/file_system_error.h"
#include "platform/standard_directories.h"

namespace brimlode::platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

template <typename T>
constexpr const char* typeLabel() {
  if constexpr (std::is_same_v<T, bool>) return "bool";
  if constexpr (std::is_same_v<T, int64_t>) return "int";
  if constexpr (std::is_same_v<T, double>) return "double";
  if constexpr (std::is_same_v<T, std::string>) return "String";
  if constexpr (std::is_same_v<T, Preferences::StringList>) return "List<String>";
}

std::string valueTypeLabel(const Preferences::Value& value) {
  return std::visit(
      [](const auto& held) { return std::string(typeLabel<std::decay_t<decltype(held)>>()); },
      value);
}

// Throws FormatError for a JSON value that is none of the five preference types.
Preferences::Value valueFromJson(const std::string& key, const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
      return value.get<int64_t>();
    // The parser gives non-negative integers this type, so an ordinary 5 arrives here.
    // 9223372036854775807 still fits int64_t; one more breaks out to the FormatError below.
    case json::value_t::number_unsigned:
      if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) break;
      return value.get<int64_t>();
    case json::value_t::number_float:
      return value.get<double>();
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::array: {
      Preferences::StringList list;
      for (const json& element : value) {
        // One bad element rejects the whole file, not just this list, because load catches the
        // error around all entries.
        if (!element.is_string()) throw FormatError("preference list holds a non-text: " + key);
        list.push_back(element.get<std::string>());
      }
      return list;
    }
    default:
      break;
  }
  throw FormatError("preference of unsupported type: " + key);
}

std::string encode(const std::map<std::string, Preferences::Value, std::less<>>& values) {
  json object = json::object();
  for (const auto& item : values) {
    // A named reference, not a structured binding: clang 14 (the fuzz build) cannot capture one.
    const std::string& key = item.first;
    std::visit([&](const auto& held) { object[key] = held; }, item.second);
  }
  // dump throws for text that is not valid UTF-8. store encodes before it writes, so the file
  // stays as it was.
  try {
    return object.dump();
  } catch (const json::exception& error) {
    throw FormatError(std::string("preferences cannot be encoded: ") + error.what());
  }
}

}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) {}

Preferences& Preferences::shared() {
  static Preferences preferences(applicationSupportDirectory() / "preferences.json");
  return preferences;
}

Preferences::Values Preferences::load() {
  std::optional<std::string> text = readFileIfExists(file_);
  Values loaded;
  if (!text) return loaded;
  try {
    json object = json::parse(*text);
    if (!object.is_object()) throw FormatError("preferences file is no JSON object");
    for (const auto& [key, value] : object.items()) loaded.emplace(key, valueFromJson(key, value));
    return loaded;
  } catch (const json::exception&) {
  } catch (const FormatError&) {
  }
  // Keep what could not be decoded for the user to recover, and start empty.
  fs::path aside = file_;
  // At a clock value of 5000, preferences.json becomes preferences.json.corrupt-5000 in the same
  // folder.
  aside += ".corrupt-" + std::to_string(currentTimeMs());
  // If the move fails, carrying on with an empty map would let the next store overwrite the
  // damaged file, so this throws.
  if (::rename(file_.c_str(), aside.c_str()) != 0) {
    throw FileSystemError("Cannot move damaged preferences aside", file_, errno);
  }
  return {};
}

Preferences::Values& Preferences::values() {
  // When load throws, values_ stays unset and the next access tries again.
  if (!values_) values_ = load();
  return *values_;
}

// The held type must match exactly: an entry stored as the integer 3 makes getDouble throw
// TypeError instead of giving 3.0. A missing key is no error.
template <typename T>
std::optional<T> Preferences::get(const std::string& key) {
  const Values& current = values();
  auto found = current.find(key);
  if (found == current.end()) return std::nullopt;
  if (const T* held = std::get_if<T>(&found->second)) return *held;
  throw TypeError("preference \"" + key + "\" is of type " + valueTypeLabel(found->second) +
                  ", not " + typeLabel<T>());
}

std::optional<bool> Preferences::getBool(const std::string& key) { return get<bool>(key); }
std::optional<int64_t> Preferences::getInt(const std::string& key) { return get<int64_t>(key); }
std::optional<double> Preferences::getDouble(const std::string& key) { return get<double>(key); }
std::optional<std::string> Preferences::getString(const std::string& key) {
  return get<std::string>(key);
}
std::optional<Preferences::StringList> Preferences::getStringList(const std::string& key) {
  return get<StringList>(key);
}

bool Preferences::containsKey(const std::string& key) { return values().contains(key); }

std::vector<std::string> Preferences::keysWithPrefix(std::string_view prefix) {
  std::vector<std::string> keys;
  const Values& current = values();
  // The map is sorted, so keys that share a prefix lie together: with a.1, a.2 and b.1, the prefix
  // "a." starts at a.1 and stops at b.1.
  for (auto it = current.lower_bound(prefix); it != current.end() && it->first.starts_with(prefix);
       ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

// Takes the complete new map, not a single change. A failure in making the folder or in encoding
// leaves both the file and values_ untouched.
void Preferences::store(Values changed) {
  fs::path directory = file_.parent_path();
  if (!directory.empty()) createDirectories(directory, 0700);
  std::string text = encode(changed);
  try {
    writeFileAtomically(file_, text, 0600);
  } catch (...) {
    // A failed flush of the folder comes after the new file has taken the old one's place, so
    // only the file can tell which values hold now.
    values_.reset();
    throw;
  }
  values_ = std::move(changed);
}

void Preferences::set(const std::string& key, Value value) {
  Values changed = values();
  changed.insert_or_assign(key, std::move(value));
  store(std::move(changed));
}

void Preferences::setBool(const std::string& key, bool value) { set(key, value); }
void Preferences::setInt(const std::string& key, int64_t value) { set(key, value); }
void Preferences::setDouble(const std::string& key, double value) {
  // JSON has no infinity or NaN; the library would write null, which valueFromJson rejects, and
  // the next load would set the whole file aside.
  if (!std::isfinite(value)) throw FormatError("preference \"" + key + "\" is no finite number");
  set(key, value);
}
void Preferences::setString(const std::string& key, std::string value) {
  set(key, std::move(value));
}
void Preferences::setStringList(const std::string& key, StringList value) {
  set(key, std::move(value));
}

void Preferences::remove(const std::string& key) {
  // A missing key causes no write.
  if (!values().contains(key)) return;
  Values changed = values();
  changed.erase(changed.find(key));
  store(std::move(changed));
}

}  // namespace brimlode::platform
