#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/records/vault_entry.h"

namespace brimlode::core {

// A replacement for an optional field of a copy: not given (keep the old value), given as absent
// (std::nullopt: clear the field), or given with a value.
template <typename T>
class Replacement {
 public:
  Replacement() = default;
  Replacement(std::nullopt_t) : given_(true) {}
  Replacement(std::optional<T> value) : given_(true), value_(std::move(value)) {}
  template <typename U>
  requires std::constructible_from<T, U&&> &&(!std::same_as<std::remove_cvref_t<U>, Replacement>)&&(
      !std::same_as<std::remove_cvref_t<U>,
                    std::optional<T>>)&&(!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)
      Replacement(U&& value)
      : given_(true), value_(T(std::forward<U>(value))) {}

  std::optional<T> applyTo(const std::optional<T>& old) const { return given_ ? value_ : old; }

 private:
  bool given_ = false;
  std::optional<T> value_;
};

// The fields entryCopyWith may replace. For title, customFields, tags and favorite an absent
// value keeps the old one.
struct EntryChanges {
  std::optional<std::string> title{};
  Replacement<std::string> username{};
  Replacement<std::string> password{};
  Replacement<std::string> email{};
  Replacement<std::string> website{};
  Replacement<TotpConfig> otp{};
  Replacement<std::string> notes{};
  Replacement<std::string> iconUrl{};
  std::optional<std::vector<CustomField>> customFields{};
  Replacement<std::string> category{};
  std::optional<std::vector<std::string>> tags{};
  std::optional<bool> favorite{};
  Replacement<int64_t> passwordChangedAt{};
};

// A new entry with the given changes; id, createdAt, iconBase64 and importedOriginalModifiedAt are
// kept, and modifiedAt is always the current time.
VaultEntry entryCopyWith(const VaultEntry& entry, const EntryChanges& changes = {});

}  // namespace brimlode::core
