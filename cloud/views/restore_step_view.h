#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cloud/restore_step.h"
#include "shell/app_theme.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::cloud::views {

// The style rules of the provider cards: each provider's icon colour.
std::string restoreStepCss(shell::Brightness brightness, const shell::ThemePalette& palette);

// What the restore step's widgets do.
struct RestoreStepActions {
  std::function<void(core::SyncProvider)> tapProvider;
  std::function<void()> restore;
  std::function<void()> back;
  std::function<void()> toggleObscured;
};

// The widgets of the restore step, drawn from its model: title and text, the four provider cards,
// the waiting line of a browser sign-in, the restore form and the error box, "Zurück".
class RestoreStepPanel final : public Gtk::Box {
 public:
  explicit RestoreStepPanel(RestoreStepActions actions);

  void render(const RestoreStepModel& model);
  void setObscured(bool obscured) { password_->setObscured(obscured); }

  shell::views::PasswordField& passwordField() { return *password_; }
  Gtk::Button& providerCard(core::SyncProvider provider) { return *cards_.at(provider).button; }
  Gtk::Button& restoreButton() { return *restore_; }
  // "Tresor wiederherstellen", or "Wird heruntergeladen..." beside a spinner while restoring.
  Gtk::Label& restoreLabel() { return *restoreLabel_; }
  Gtk::Label& errorText() { return *errorText_; }
  Gtk::Widget& waitingRow() { return *waiting_; }
  Gtk::Widget& passwordForm() { return *form_; }
  Gtk::Widget& errorBox() { return *errorBox_; }

 private:
  struct Card {
    Gtk::Button* button;
    Gtk::Image* trailing;
  };
  Gtk::Button* buildCard(core::SyncProvider provider, const std::string& name);

  RestoreStepActions actions_;
  std::map<core::SyncProvider, Card> cards_;
  Gtk::Widget* waiting_ = nullptr;
  Gtk::Box* form_ = nullptr;
  shell::views::PasswordField* password_ = nullptr;
  Gtk::Button* restore_ = nullptr;
  Gtk::Label* restoreLabel_ = nullptr;
  Gtk::Image* restoreIcon_ = nullptr;
  Gtk::Spinner* restoreSpinner_ = nullptr;
  Gtk::Box* errorBox_ = nullptr;
  Gtk::Label* errorText_ = nullptr;
};

// Step 4 of the setup wizard on the window: the panel over the restore step's controller.
class RestoreStepView final : public shell::views::WidgetScreen {
 public:
  RestoreStepView(shell::ScreenContext& context, SyncService& sync, std::function<void()> back);
  ~RestoreStepView() override;

  std::string typeName() const override { return "RestoreStep"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }

  RestoreStep& controller() { return *controller_; }
  RestoreStepPanel& panel() { return *panel_; }

 private:
  void render();

  RestoreStepPanel* panel_;
  bool obscured_ = true;
  std::optional<RestoreStep> controller_;
  platform::Subscription changes_;
};

}  // namespace brimlode::cloud::views
