/*
 * Edits an entry's tag list by copy: each change builds a new list and hands it to the callback,
 * and the caller passes the list it then holds to the next call. Between calls only the input's
 * text and whether the suggestions are open are kept here. Typed and tapped tags go through the
 * same adding step.
 */
#include "vault_ui/tags_editor.h"

#include <algorithm>
#include <utility>

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

void TagsEditor::setInput(std::string text) {
  input_ = std::move(text);
  showSuggestions_ = true;
}

void TagsEditor::add(const std::vector<std::string>& tags, const std::string& text) {
  const std::string tag(core::trimmedText(text));
  if (tag.empty() || std::ranges::find(tags, tag) != tags.end()) return;
  std::vector<std::string> changed = tags;
  changed.push_back(tag);
  // The text may be input_ itself, so the clear comes after its last use; it comes before the
  // callback, which thus finds the input empty.
  input_.clear();
  changed_(std::move(changed));
}

void TagsEditor::pickSuggestion(const std::vector<std::string>& tags,
                                const std::string& suggestion) {
  add(tags, suggestion);
  // Closes them even when the tag was already on the entry and nothing was added.
  showSuggestions_ = false;
}

void TagsEditor::remove(const std::vector<std::string>& tags, const std::string& tag) {
  std::vector<std::string> changed = tags;
  auto found = std::ranges::find(changed, tag);
  if (found == changed.end()) return;
  changed.erase(found);
  changed_(std::move(changed));
}

std::vector<std::string> TagsEditor::filteredSuggestions(
    const std::vector<std::string>& tags, const std::vector<std::string>& suggestions) const {
  // With the input " BA ", the tag "Bank" and the suggestions "Bank", "bank" and "Mail", the query
  // is "ba" and only "bank" is left: tags are compared exactly, the query without regard to case.
  const std::string query = core::lowerCase(core::trimmedText(input_));
  std::vector<std::string> filtered;
  for (const std::string& suggestion : suggestions) {
    if (std::ranges::find(tags, suggestion) != tags.end()) continue;
    if (!query.empty() && core::lowerCase(suggestion).find(query) == std::string::npos) continue;
    filtered.push_back(suggestion);
  }
  return filtered;
}

}  // namespace brimlode::vault_ui
