#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vault_ui/tags_editor.h"

namespace brimlode::vault_ui::views {

// The entry editor's tags: "Tags", the chips with a close icon, the input "Tag eingeben..." with
// "Tag hinzufügen" while it holds text, the suggestions in a popover at most 120 high and the
// hint under an empty input without tags. The tags and suggestions come from the owner.
class TagsEditorView final : public Gtk::Box {
 public:
  using Source = std::function<std::vector<std::string>()>;
  TagsEditorView(TagsEditor& editor, Source tags, Source suggestions);
  ~TagsEditorView() override;

  // Draws the chips and the input's end anew from the owner's tags.
  void refresh();
  // Empties the input.
  void wipe();

  Gtk::Entry& input() { return input_; }
  Gtk::FlowBox& chips() { return chips_; }
  Gtk::Popover& suggestionPopover() { return *popover_; }
  Gtk::ListBox& suggestionList() { return list_; }
  Gtk::Label& hint() { return hint_; }

 private:
  void scheduleRefresh();
  void refreshSuggestions();

  TagsEditor& editor_;
  Source tags_;
  Source suggestions_;
  Gtk::FlowBox chips_;
  Gtk::Entry input_;
  Gtk::Label hint_;
  Gtk::ListBox list_;
  std::unique_ptr<Gtk::Popover> popover_;
  std::vector<std::string> shownSuggestions_;
  bool refreshing_ = false;
  sigc::connection pendingRefresh_;
};

}  // namespace brimlode::vault_ui::views
