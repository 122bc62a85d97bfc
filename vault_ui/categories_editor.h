#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::vault_ui {

inline constexpr char kCategoriesSaveFailed[] = "Speichern fehlgeschlagen.";

// The categories dialog's own copy of the current vault's category list. Nothing reaches the
// vault before save(), which writes the whole list as one queued change: the vault has either
// the new list on disk or the old one in memory and on disk.
class CategoriesEditor {
 public:
  // `onSaved` runs after a successful save only. The service must outlive the editor's tasks.
  CategoriesEditor(core::VaultService& service, std::function<void()> onSaved);

  const std::vector<std::string>& categories() const { return categories_; }
  // The plus button: the trimmed text is appended unless it is blank or already listed (exact
  // comparison). True when it was added, so that the input is emptied.
  bool add(const std::string& input);
  // The first occurrence goes.
  void remove(const std::string& category);
  // "Speichern": true when the vault holds the list; false when the save failed.
  platform::Task<bool> save();

 private:
  core::VaultService& service_;
  std::function<void()> onSaved_;
  std::vector<std::string> categories_;
};

}  // namespace brimlode::vault_ui
