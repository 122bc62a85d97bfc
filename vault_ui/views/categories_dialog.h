#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <functional>

#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/categories_editor.h"

namespace brimlode::vault_ui::views {

// "Kategorien": the input with its plus button, one line per category with its delete button,
// "Abbrechen" and "Speichern". A failed save shows "Speichern fehlgeschlagen." and stays open.
class CategoriesDialogView final : public shell::views::WidgetScreen {
 public:
  CategoriesDialogView(shell::ScreenContext& context, core::VaultService& service,
                       std::function<void()> onSaved);

  std::string typeName() const override { return "CategoriesDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

  const CategoriesEditor& editor() const { return editor_; }
  Gtk::Entry& input() { return *input_; }
  Gtk::Button& addButton() { return *add_; }
  Gtk::Button& saveButton() { return *save_; }
  // The delete button of the category line, or none.
  Gtk::Button* deleteButton(size_t line);

 private:
  void showList();
  platform::Task<void> save();

  shell::ScreenContext& context_;
  CategoriesEditor editor_;
  Gtk::Box* box_;
  Gtk::Box* lines_;
  Gtk::Entry* input_;
  Gtk::Button* add_;
  Gtk::Button* save_;
  bool saving_ = false;
};

// Opens the dialog for the current vault; `onSaved` runs after a successful save.
void openCategoriesDialog(shell::ScreenContext& opener, std::function<void()> onSaved);

}  // namespace brimlode::vault_ui::views
