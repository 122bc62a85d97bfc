#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brimlode::vault_ui {

// The tags section of the entry editor. It holds no tags of its own: the editor gives its list
// to each call and takes every new one through `changed`; the given list is never changed.
class TagsEditor {
 public:
  using Changed = std::function<void(std::vector<std::string>)>;

  explicit TagsEditor(Changed changed) : changed_(std::move(changed)) {}

  const std::string& input() const { return input_; }
  bool showSuggestions() const { return showSuggestions_; }
  // Every change of the input's text opens the suggestions.
  void setInput(std::string text);
  // The input lost the keyboard focus.
  void focusLost() { showSuggestions_ = false; }

  // Enter or the plus button: adds the input's text.
  void addInput(const std::vector<std::string>& tags) { add(tags, input_); }
  // A tapped suggestion; the suggestions close.
  void pickSuggestion(const std::vector<std::string>& tags, const std::string& suggestion);
  // The first occurrence of the tag goes.
  void remove(const std::vector<std::string>& tags, const std::string& tag);

  // The suggestions not on the entry, and while something is typed those containing it, ignoring
  // letter case.
  std::vector<std::string> filteredSuggestions(const std::vector<std::string>& tags,
                                               const std::vector<std::string>& suggestions) const;
  // The hint "Tags helfen Einträge schneller zu finden." under an empty input without tags.
  bool showsHint(const std::vector<std::string>& tags) const {
    return tags.empty() && input_.empty();
  }

 private:
  // Trimmed; a blank text or one already on the entry (exactly) adds nothing and stays typed.
  void add(const std::vector<std::string>& tags, const std::string& text);

  Changed changed_;
  std::string input_;
  bool showSuggestions_ = false;
};

}  // namespace brimlode::vault_ui
