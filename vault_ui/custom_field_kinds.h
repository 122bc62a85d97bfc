#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "core/records/custom_field.h"

namespace brimlode::vault_ui {

// One of the nine kinds of custom field as the pickers and the value input show it.
struct CustomFieldKind {
  core::FieldType type;
  const char* label;
  const char* description;
  const char* valueHint;
  size_t maxLength;  // characters the value input accepts
  // Whether the value is shown obscured while the field is hidden.
  bool obscurable;
};

// The nine kinds, in the order of the pickers.
std::span<const CustomFieldKind> customFieldKinds();
const CustomFieldKind& customFieldKind(core::FieldType type);

// A new field; `hidden` by default as isHiddenByDefault of the type.
core::CustomField createCustomField(std::string label, std::string value,
                                    core::FieldType type = core::FieldType::text,
                                    std::optional<bool> hidden = std::nullopt);

struct CustomFieldChanges {
  std::optional<std::string> label{};
  std::optional<std::string> value{};
  std::optional<bool> hidden{};
  std::optional<core::FieldType> type{};
};
core::CustomField customFieldCopyWith(const core::CustomField& field,
                                      const CustomFieldChanges& changes);

// Whether the row shows the value obscured: hidden, and of a kind that can be.
bool isValueObscured(const core::CustomField& field);

// The date picker's first and last dates.
inline constexpr std::chrono::year_month_day kFirstPickableDate{
    std::chrono::year{1900}, std::chrono::January, std::chrono::day{1}};
inline constexpr std::chrono::year_month_day kLastPickableDate{
    std::chrono::year{2100}, std::chrono::January, std::chrono::day{1}};

// "DD.MM.YYYY" of a picked date; none for a date the picker does not offer.
std::optional<std::string> customFieldDateText(std::chrono::year_month_day date);

}  // namespace brimlode::vault_ui
