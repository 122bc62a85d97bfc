#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/subscription.h"
#include "shell/unlock_screen.h"
#include "shell/views/busy_button.h"
#include "shell/views/forgot_password_screen_view.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The unlock screen on the window: the badge with its pulse, the product and vault names, the
// master-password field, the countdown or error, the biometric warning, "Entsperren", the
// biometric button and "Passwort vergessen?", in one scrollable column at most 400 wide that
// shakes sideways after a failure.
class UnlockScreenView final : public WidgetScreen {
 public:
  static constexpr int64_t kShakeMicros = 500'000;
  static constexpr int64_t kPulseMicros = 2'000'000;

  // `forgotTabs` are the tabs of "Passwort vergessen?" that other subsystems add.
  UnlockScreenView(const ScreenContext& context, std::vector<ForgotPasswordTab> forgotTabs);
  ~UnlockScreenView() override;

  std::string typeName() const override { return "UnlockScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *scroller_; }

  UnlockScreen& controller() { return *controller_; }
  PasswordField& passwordField() { return *password_; }
  Gtk::Button& unlockButton() { return *unlock_; }
  Gtk::Button& biometricButton() { return *biometric_; }
  Gtk::Button& forgotButton() { return *forgot_; }
  Gtk::Label& statusLabel() { return *status_; }
  Gtk::Widget& warningBanner() { return *warning_; }

  // Puts the animations at a time in microseconds; the frame clock drives it, tests call it
  // after stopFrameClock(), which also starts the pulse again at the next time given.
  void animateAt(int64_t now);
  void stopFrameClock();
  // The column's sideways offset and the pulse value of the last animateAt.
  int shakeOffset() const { return shakeOffset_; }
  double pulse() const { return pulse_; }

 private:
  void build();
  void render();
  bool drawBadge(const Cairo::RefPtr<Cairo::Context>& cairo);

  std::vector<ForgotPasswordTab> forgotTabs_;
  Gtk::ScrolledWindow* scroller_;
  Gtk::Box* column_ = nullptr;
  Gtk::DrawingArea* badge_ = nullptr;
  Gtk::Image* padlock_ = nullptr;
  Gtk::Label* vaultName_ = nullptr;
  PasswordField* password_ = nullptr;
  Gtk::Label* status_ = nullptr;
  Gtk::Box* warning_ = nullptr;
  Gtk::Label* warningText_ = nullptr;
  BusyButton* unlock_ = nullptr;
  Gtk::Button* biometric_ = nullptr;
  Gtk::Button* forgot_ = nullptr;
  std::optional<UnlockScreen> controller_;
  platform::Subscription changes_;
  guint tick_ = 0;
  int64_t pulseStart_ = -1;
  bool shakePending_ = false;
  std::optional<int64_t> shakeStart_;
  int shakeOffset_ = 0;
  double pulse_ = 0.6;
};

}  // namespace brimlode::shell::views
