#pragma once

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <string>

#include "data_tools/views/import_screen_view.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/recovery_test_vaults.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/file_text.h"

namespace brimlode::data_tools::views::testing {

// The import screen as a page of a window's shell, over an unlocked vault in a temporary home
// and an open dialog answered from a script.
struct ImportStage {
  explicit ImportStage(Gtk::Window& window)
      : shell(window, routes, harness.neighbours().clock_, nullptr, nullptr) {
    // GLib keeps the documents folder of the first home of the process.
    g_reload_user_special_dirs_cache();
    brimlode::testing::runUntilComplete(
        harness.service().createVault(brimlode::testing::secret(brimlode::testing::kPassword)));
    opened.emplace(shell.navigator().push(
        shell::RouteKind::page, {"/import", {}}, [this](shell::ScreenContext& context) {
          pageContext = &context;
          auto page = std::make_unique<ImportScreenView>(context, harness.service(), files);
          view = page.get();
          return page;
        }));
  }

  std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = harness.home().home() / name;
    brimlode::testing::writeFileText(path, text);
    return path;
  }
  // A source row tapped and a file chosen in the dialog.
  void choose(core::ImportFormat format, const std::filesystem::path& path) {
    view->controller().selectFormat(format);
    files->answers = {path};
    brimlode::testing::runUntilComplete(view->controller().pickImportFile());
  }

  brimlode::testing::VaultServiceHarness harness;
  shell::RouteTable routes;
  shell::views::WindowShell shell;
  std::shared_ptr<brimlode::testing::ScriptedFileDialogs> files =
      std::make_shared<brimlode::testing::ScriptedFileDialogs>();
  ImportScreenView* view = nullptr;
  shell::ScreenContext* pageContext = nullptr;
  std::optional<platform::Task<shell::Navigator::Result>> opened;
};

// The first button below `root` that shows `text`, as its label or in a label inside it.
inline Gtk::Button* buttonShowing(Gtk::Widget& root, const std::string& text) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&root)) {
    if (button->get_label() == text) return button;
    for (Gtk::Label* label : shell::views::testing::labelsBelow(*button)) {
      if (label->get_text() == text) return button;
    }
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonShowing(*child, text)) return found;
    }
  }
  return nullptr;
}

// The first text field below `root`.
inline Gtk::Entry* firstEntry(Gtk::Widget& root) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&root)) return entry;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Entry* found = firstEntry(*child)) return found;
    }
  }
  return nullptr;
}

// The widget of the route on top of the stage's navigator.
inline Gtk::Widget* topRouteWidget(ImportStage& stage) {
  auto* screen = dynamic_cast<shell::views::WidgetScreen*>(stage.shell.navigator().top()->screen());
  return screen == nullptr ? nullptr : &screen->widget();
}

}  // namespace brimlode::data_tools::views::testing
