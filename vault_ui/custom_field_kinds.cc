/*
 * Describes the kinds of custom field in one table and builds, copies and formats fields by it.
 * The pickers read the whole table, while the check for obscuring looks up a single row.
 */
#include "vault_ui/custom_field_kinds.h"

#include <array>
#include <cstdio>
#include <utility>

namespace brimlode::vault_ui {

using core::FieldType;

namespace {

// The order of the rows is what the pickers show, and the text row must stay first because
// customFieldKind falls back to it.
constexpr std::array<CustomFieldKind, 9> kKinds = {{
    {FieldType::text, "Text", "Normales Textfeld", "Wert", 10000, true},
    {FieldType::password, "Passwort", "Verborgen, mit Kopier-Funktion", "Wert", 10000, true},
    {FieldType::url, "URL", "Klickbarer Link", "https://...", 2048, false},
    {FieldType::email, "E-Mail", "E-Mail-Adresse mit Mailto", "name@beispiel.de", 2048, false},
    {FieldType::phone, "Telefon", "Telefonnummer mit Anruf-Funktion", "+49 ...", 50, false},
    {FieldType::date, "Datum", "Datum (z.B. Ablaufdatum)", "TT.MM.JJJJ", 10, false},
    {FieldType::pin, "PIN", "Numerische PIN (verborgen)", "PIN eingeben", 64, true},
    {FieldType::note, "Notiz", "Mehrzeiliger Text", "Mehrzeiliger Text...", 10000, false},
    {FieldType::secret, "Geheimnis", "API-Keys, Tokens (verborgen)", "API-Key / Token", 10000,
     true},
}};

}  // namespace

std::span<const CustomFieldKind> customFieldKinds() { return kKinds; }

const CustomFieldKind& customFieldKind(FieldType type) {
  for (const CustomFieldKind& kind : kKinds) {
    if (kind.type == type) return kind;
  }
  // Reached for a type without a row, so that callers get a valid reference in any case.
  return kKinds.front();
}

core::CustomField createCustomField(std::string label, std::string value, FieldType type,
                                    std::optional<bool> hidden) {
  // An explicit false for hidden wins over the type's default, since value_or asks whether a value
  // is present, not what it is.
  return core::CustomField{.label = std::move(label),
                           .value = std::move(value),
                           .hidden = hidden.value_or(core::isHiddenByDefault(type)),
                           .type = type};
}

core::CustomField customFieldCopyWith(const core::CustomField& field,
                                      const CustomFieldChanges& changes) {
  // An empty string is a change and clears the text; only an absent one keeps the old. A new type
  // alone leaves hidden as it was.
  return core::CustomField{.label = changes.label.value_or(field.label),
                           .value = changes.value.value_or(field.value),
                           .hidden = changes.hidden.value_or(field.hidden),
                           .type = changes.type.value_or(field.type)};
}

bool isValueObscured(const core::CustomField& field) {
  return field.hidden && customFieldKind(field.type).obscurable;
}

std::optional<std::string> customFieldDateText(std::chrono::year_month_day date) {
  if (!date.ok() || date < kFirstPickableDate || date > kLastPickableDate) return std::nullopt;
  // Ten characters and the terminator fit exactly, because the range check above keeps the year at
  // four digits.
  char text[11];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return std::string(text);
}

}  // namespace brimlode::vault_ui
