#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace brimlode::vault_ui {

// The dialog in which the user types an entry's title to confirm its deletion: true when
// confirmed, false when cancelled, none when dismissed otherwise.
class DeleteConfirmation {
 public:
  virtual ~DeleteConfirmation() = default;
  virtual platform::Task<std::optional<bool>> confirmDeleteByTitle(std::string title) = 0;
};

inline constexpr char kDeleteEntryTitle[] = "Eintrag löschen?";
inline constexpr char kDeleteEntryText[] =
    "Dieser Eintrag wird unwiderruflich entfernt (mit \"Rückgängig\" kurz wiederherstellbar).\n\n"
    "Gib zur Bestätigung den Titel ein:";

// What the dialog's view asks of its typed text.
class DeleteByTitleForm {
 public:
  explicit DeleteByTitleForm(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  const std::string& typed() const { return typed_; }
  void setTyped(std::string typed) { typed_ = std::move(typed); }
  // Both trimmed and lower-cased, the typed text equals the title: "Löschen" is enabled.
  bool matches() const;
  // "Löschen" or Enter: closes with true on a match; none keeps the dialog open.
  std::optional<bool> submit() const;

 private:
  std::string title_;
  std::string typed_;
};

}  // namespace brimlode::vault_ui
