#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "shell/setup_wizard.h"
#include "shell/views/busy_button.h"
#include "shell/views/password_field.h"
#include "shell/views/recovery_word_check_view.h"
#include "shell/views/recovery_word_grid.h"
#include "shell/views/strength_meter.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The restore step of the cloud subsystem, shown as step 4; `back` returns to the welcome step.
using SetupRestoreStepFactory = std::function<std::unique_ptr<WidgetScreen>(
    ScreenContext& context, std::function<void()> back)>;

// The dialog "Recovery-Code nicht aktiviert" with "OK". Managed.
Gtk::Widget* buildRecoveryNotActivatedDialog(ScreenContext& dialog);

// The setup wizard on the window: the header ("Brimlode", "Sicherer Passwort-Manager") and the
// step shown, in one scrollable column at most 440 wide.
class SetupWizardView final : public WidgetScreen {
 public:
  SetupWizardView(ScreenContext& context, const SetupRestoreStepFactory& restoreStep);
  ~SetupWizardView() override;

  std::string typeName() const override { return "SetupWizard"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *scroller_; }

  SetupWizard& controller() { return *controller_; }
  PasswordField& passwordField() { return *password_; }
  PasswordField& confirmField() { return *confirm_; }
  Gtk::Label& passwordError() { return *passwordError_; }
  Gtk::Label& confirmError() { return *confirmError_; }
  StrengthMeter& strengthMeter() { return *strength_; }
  Gtk::CheckButton* codeSavedBox() { return codeSaved_; }
  RecoveryWordGrid* wordGrid() { return grid_; }
  RecoveryWordCheckView* wordCheckView() { return checkView_; }
  Gtk::Switch& biometricSwitch() { return *biometricSwitch_; }
  BusyButton& createButton() { return *create_; }
  // The step whose page is shown.
  std::optional<SetupStep> shownStep() const;

 private:
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildWelcome(bool withRestore);
  Gtk::Widget* buildPasswordStep();
  Gtk::Widget* buildBiometricStep();
  void rebuildRecoveryStep();
  Gtk::Widget* buildRecoveryIntro();
  Gtk::Widget* buildRecoveryWords();
  Gtk::Widget* buildRecoveryDone();
  void render();

  ScreenContext& context_;
  Gtk::ScrolledWindow* scroller_;
  Gtk::Box* steps_ = nullptr;
  std::array<Gtk::Widget*, 5> pages_{};
  PasswordField* password_ = nullptr;
  PasswordField* confirm_ = nullptr;
  Gtk::Label* passwordError_ = nullptr;
  Gtk::Label* confirmError_ = nullptr;
  StrengthMeter* strength_ = nullptr;
  Gtk::Box* recoveryPage_ = nullptr;
  Gtk::Widget* recoveryContent_ = nullptr;
  // What the recovery page was last built for: the view and the check shown.
  std::optional<RecoveryView> builtRecoveryView_;
  const RecoveryWordCheck* builtCheck_ = nullptr;
  Gtk::CheckButton* codeSaved_ = nullptr;
  Gtk::Button* wordsNext_ = nullptr;
  RecoveryWordGrid* grid_ = nullptr;
  RecoveryWordCheckView* checkView_ = nullptr;
  Gtk::Switch* biometricSwitch_ = nullptr;
  Gtk::Image* fingerprint_ = nullptr;
  BusyButton* create_ = nullptr;
  std::unique_ptr<WidgetScreen> restore_;
  std::optional<SetupWizard> controller_;
  platform::Subscription changes_;
  bool rendering_ = false;
};

}  // namespace brimlode::shell::views
