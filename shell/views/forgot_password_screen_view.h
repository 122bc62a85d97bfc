#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// A tab of "Passwort vergessen?" that another subsystem adds ("Notfall", "Tresor löschen"); the
// page centres its screen at most 600 wide.
struct ForgotPasswordTab {
  std::string title;
  std::function<std::unique_ptr<WidgetScreen>(ScreenContext& context)> build;
};

// The page "Passwort vergessen?": a back button, the title and the tabs, first "Recovery-Code"
// (the reset form) and then those the subsystems add, each centred and at most 600 wide. It is
// left by back navigation.
class ForgotPasswordScreenView final : public WidgetScreen {
 public:
  ForgotPasswordScreenView(ScreenContext& context, const std::vector<ForgotPasswordTab>& tabs);

  std::string typeName() const override { return "ForgotPasswordScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *page_; }

  Gtk::Notebook& tabs() { return *tabs_; }
  // The screen of "Recovery-Code".
  WidgetScreen& recoveryForm() { return *tabScreens_.front(); }
  Gtk::Button& backButton() { return *back_; }

 private:
  ScreenContext& context_;
  Gtk::Box* page_;
  Gtk::Button* back_ = nullptr;
  Gtk::Notebook* tabs_ = nullptr;
  std::vector<std::unique_ptr<WidgetScreen>> tabScreens_;
};

}  // namespace brimlode::shell::views
