#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

#include "vault_ui/search_filter_bar.h"
#include "vault_ui/vault_home_screen.h"
#include "vault_ui/views/icon_action_button.h"

namespace brimlode::vault_ui::views {

// The home's search-and-filter bar: the search field with "Tags filtern" and "Suche löschen",
// the strip of chosen tags, the category row and the tag panel, all on the home's controller.
class SearchFilterBar final : public Gtk::Box {
 public:
  explicit SearchFilterBar(VaultHomeScreen& home);

  // Follows the controller's state; parts whose inputs did not change stay as they are.
  void refresh();
  Gtk::Entry& searchField() { return field_; }

 private:
  void fillSelectedTags();
  void fillCategories();
  void fillTagPanel();

  VaultHomeScreen& home_;
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Entry field_;
  IconActionButton tagButton_;
  IconActionButton clearButton_;
  Gtk::FlowBox selectedTags_;
  Gtk::ScrolledWindow categoryScroller_;
  Gtk::Box categories_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box tagPanel_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Button resetTags_;
  Gtk::FlowBox panelTags_;
  bool followingController_ = false;

  std::vector<CategoryRowChip> shownCategories_;
  std::vector<std::string> shownSelection_;
  std::vector<std::string> shownTags_;
  bool filled_ = false;
};

}  // namespace brimlode::vault_ui::views
