#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brimlode::platform {

// The program's preferences: typed values under text keys, kept in one JSON file that every
// change rewrites atomically (mode 0600). The file is read once, at the first access; from then on
// the values live in memory, so a read-modify-write on the main loop sees every earlier change.
// Use from the main loop only.
//
// Reading a key that holds a value of another type throws TypeError. A file that cannot be
// decoded is moved aside as "<file>.corrupt-<ms>" and the store starts empty; a file that cannot
// be read (I/O error) makes every access throw FileSystemError until reading succeeds. A failed
// write throws FileSystemError; the file then holds its previous content (or already the new one,
// when only flushing its folder failed), and the values are read from it again.
class Preferences {
 public:
  using StringList = std::vector<std::string>;
  using Value = std::variant<bool, int64_t, double, std::string, StringList>;

  explicit Preferences(std::filesystem::path file);
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The program's store, "preferences.json" in the application-support folder.
  static Preferences& shared();

  std::optional<bool> getBool(const std::string& key);
  std::optional<int64_t> getInt(const std::string& key);
  std::optional<double> getDouble(const std::string& key);
  std::optional<std::string> getString(const std::string& key);
  std::optional<StringList> getStringList(const std::string& key);

  bool containsKey(const std::string& key);
  // The keys that begin with the prefix, in ascending order.
  std::vector<std::string> keysWithPrefix(std::string_view prefix);

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int64_t value);
  // Throws FormatError for a value that is not finite (JSON has no form for it).
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, std::string value);
  void setStringList(const std::string& key, StringList value);
  void remove(const std::string& key);

 private:
  using Values = std::map<std::string, Value, std::less<>>;

  template <typename T>
  std::optional<T> get(const std::string& key);
  void set(const std::string& key, Value value);
  void store(Values values);
  Values& values();
  Values load();

  std::filesystem::path file_;
  std::optional<Values> values_;
};

}  // namespace brimlode::platform
