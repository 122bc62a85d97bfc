/*
 * Builds the unlock screen once and then keeps it in step with its controller. User input goes to
 * the controller, and each change it reports runs render(), which sets texts, visibility and
 * sensitivity from the state. Motion takes a separate path: the frame clock calls animateAt(),
 * which works out the pulse and the shake from the frame's time. A failure only sets a flag, which
 * the next frame turns into a shake.
 */
#include "shell/views/unlock_screen_view.h"

#include <gdkmm/frameclock.h>
#include <gdkmm/rgba.h>
#include <glibmm/markup.h>
#include <gtkmm/overlay.h>

#include <cmath>

#include "platform/async/main_context.h"
#include "platform/async/spawn.h"
#include "shell/animation_curves.h"
#include "shell/app_theme.h"
#include "shell/views/busy_button.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/labelled_button.h"

namespace brimlode::shell::views {

namespace {

constexpr int kColumnWidth = 400;
constexpr int kColumnMargin = 24;
constexpr int kBadgeSize = 88;
constexpr double kShakeDistance = 10.0;
constexpr double kShakePeriod = 0.4;

// Takes markup, so callers must escape text that they did not write themselves.
Gtk::Label* makeLabel(const std::string& markup, const char* styleClass = nullptr) {
  auto* text = Gtk::make_managed<Gtk::Label>();
  text->set_markup(markup);
  text->set_line_wrap(true);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_max_width_chars(40);
  if (styleClass != nullptr) text->get_style_context()->add_class(styleClass);
  return text;
}

}  // namespace

UnlockScreenView::UnlockScreenView(const ScreenContext& context,
                                   std::vector<ForgotPasswordTab> forgotTabs)
    : forgotTabs_(std::move(forgotTabs)), scroller_(Gtk::make_managed<Gtk::ScrolledWindow>()) {
  // The hooks and the handlers in build() need each other's objects: the controller is created
  // first because build() connects to it, and clearPasswordField can work only once build() has
  // set password_.
  controller_.emplace(context, UnlockScreen::ViewHooks{
                                   .clearPasswordField = [this] { password_->clear(); },
                                   .startShake = [this] { shakePending_ = true; },
                               });
  build();
  // Listening starts before the first render(), so a change cannot slip in between the two.
  changes_ = controller_->addListener([this] { render(); });
  render();
  tick_ = scroller_->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
    animateAt(clock->get_frame_time());
    return true;
  });
  // Once the screen has been laid out; the controller checks after each wait that it is shown.
  platform::postToMainContext([this, shown = controller_->liveness()] {
    // The posted call can run after the screen has been closed; the liveness check comes before
    // `this` is touched.
    if (shown.alive()) platform::spawn(controller_->afterFirstFrame());
  });
}

UnlockScreenView::~UnlockScreenView() { dispose(); }

void UnlockScreenView::stopFrameClock() {
  // A tick_ of 0 means that no callback is installed, so a repeated call removes nothing.
  if (tick_ != 0) scroller_->remove_tick_callback(tick_);
  tick_ = 0;
  // A negative start makes the next animateAt() begin the pulse afresh at its own time.
  pulseStart_ = -1;
}

void UnlockScreenView::dispose() {
  if (!controller_) return;
  stopFrameClock();
  // Unsubscribed before the controller is disposed, so that a change reported on the way out does
  // not reach render().
  changes_ = {};
  controller_->dispose();
  password_->clear();
}

// Creates the widgets from top to bottom in the order of the numbered steps. What depends on state
// is left blank here and filled by render(), which the constructor calls right after.
void UnlockScreenView::build() {
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_->get_style_context()->add_class("page");
  auto* body = Gtk::make_managed<CenteredPageBody>(kColumnWidth);
  column_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column_->set_valign(Gtk::ALIGN_CENTER);
  column_->set_vexpand(true);
  column_->set_margin_top(kColumnMargin);
  column_->set_margin_bottom(kColumnMargin);
  column_->set_margin_start(kColumnMargin);
  column_->set_margin_end(kColumnMargin);

  // 1. The badge: the ring and glow are drawn, the padlock is an icon above them.
  auto* badge = Gtk::make_managed<Gtk::Overlay>();
  badge->set_halign(Gtk::ALIGN_CENTER);
  badge_ = Gtk::make_managed<Gtk::DrawingArea>();
  // The extra 16 make room for the glow: its radius of 44 + 3 plus half its line width of 8
  // reaches 51 from the centre, within the 52 available.
  badge_->set_size_request(kBadgeSize + 16, kBadgeSize + 16);
  badge_->signal_draw().connect(sigc::mem_fun(*this, &UnlockScreenView::drawBadge), false);
  // The drawing area is the overlay's main child and so sets its size; the padlock is centred on
  // top.
  badge->add(*badge_);
  padlock_ = Gtk::make_managed<Gtk::Image>();
  padlock_->set_pixel_size(40);
  padlock_->set_halign(Gtk::ALIGN_CENTER);
  padlock_->set_valign(Gtk::ALIGN_CENTER);
  padlock_->get_style_context()->add_class(style::kAccentText);
  badge->add_overlay(*padlock_);
  column_->pack_start(*badge, Gtk::PACK_SHRINK);

  // 2., 3.
  auto* product =
      makeLabel("<span size=\"28pt\" weight=\"bold\" letter_spacing=\"2048\">Brimlode</span>",
                style::kAccentText);
  product->set_margin_top(16);
  column_->pack_start(*product, Gtk::PACK_SHRINK);
  vaultName_ = makeLabel("", style::kSecondaryText);
  vaultName_->set_margin_top(4);
  column_->pack_start(*vaultName_, Gtk::PACK_SHRINK);

  // 4.
  password_ = Gtk::make_managed<PasswordField>("Master-Passwort", true);
  password_->set_margin_top(32);
  // Enter takes the same path as the button below, and the text is read only at that moment.
  password_->entry().signal_activate().connect([this] { controller_->submit(password_->text()); });
  // The click changes the controller's state, and render() carries it over to the field.
  password_->toggle()->signal_clicked().connect([this] { controller_->toggleObscurePassword(); });
  column_->pack_start(*password_, Gtk::PACK_SHRINK);

  // 5.
  status_ = makeLabel("", style::kErrorText);
  status_->set_margin_top(12);
  // Keeps the show_all() at the end of build() from showing an empty status line; render() decides
  // its visibility.
  status_->set_no_show_all(true);
  column_->pack_start(*status_, Gtk::PACK_SHRINK);

  // 6.
  warning_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  warning_->set_name("bioBgWarningBanner");
  warning_->get_style_context()->add_class(style::kWarningBanner);
  warning_->set_margin_top(12);
  auto* warningIcon = Gtk::make_managed<Gtk::Image>();
  warningIcon->set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  warningIcon->set_valign(Gtk::ALIGN_START);
  warningText_ = Gtk::make_managed<Gtk::Label>();
  warningText_->set_line_wrap(true);
  warningText_->set_max_width_chars(40);
  warningText_->set_xalign(0);
  warning_->pack_start(*warningIcon, Gtk::PACK_SHRINK);
  warning_->pack_start(*warningText_, Gtk::PACK_EXPAND_WIDGET);
  // The order matters: the icon and text are shown first, because once no_show_all is set a later
  // show_all() skips the banner with its children. render() then has to switch only the banner
  // itself.
  warning_->show_all();
  warning_->set_no_show_all(true);
  column_->pack_start(*warning_, Gtk::PACK_SHRINK);

  // 7.
  unlock_ = Gtk::make_managed<BusyButton>("Entsperren");
  unlock_->set_margin_top(24);
  unlock_->signal_clicked().connect([this] { controller_->submit(password_->text()); });
  column_->pack_start(*unlock_, Gtk::PACK_SHRINK);

  // 8.
  biometric_ = makeLabelledButton("Mit Biometrie entsperren", "auth-fingerprint-symbolic");
  biometric_->set_margin_top(12);
  biometric_->signal_clicked().connect([this] { controller_->unlockWithBiometrics(); });
  column_->pack_start(*biometric_, Gtk::PACK_SHRINK);

  // 9.
  forgot_ = makeLabelledButton("Passwort vergessen?", nullptr, "flat");
  forgot_->set_halign(Gtk::ALIGN_CENTER);
  forgot_->set_margin_top(8);
  forgot_->signal_clicked().connect([this] {
    // The factory holds its own copy of the tabs, so it does not depend on this view when it runs.
    controller_->openForgotPassword([tabs = forgotTabs_](ScreenContext& context) {
      return std::make_unique<ForgotPasswordScreenView>(context, tabs);
    });
  });
  column_->pack_start(*forgot_, Gtk::PACK_SHRINK);

  body->add(*column_);
  scroller_->add(*body);
  scroller_->show_all();
  // Set after show_all(), so that the button's contents have been shown; from here on render()
  // alone decides whether the button appears.
  biometric_->set_no_show_all(true);
  // The field has the focus once the screen is on a window.
  password_->entry().signal_map().connect([this] { password_->entry().grab_focus(); });
}

void UnlockScreenView::render() {
  const UnlockScreenState& state = controller_->state();
  // The name is free text; a vault called "A & B" would otherwise be invalid markup and not be
  // displayed.
  vaultName_->set_markup("<span size=\"14pt\">" +
                         Glib::Markup::escape_text(controller_->vaultName()) + "</span>");
  // The open padlock stands for an unlock in progress, the closed one for waiting.
  padlock_->set_from_icon_name(state.isBusy ? "changes-allow-symbolic" : "changes-prevent-symbolic",
                               Gtk::ICON_SIZE_DIALOG);
  padlock_->set_pixel_size(40);
  password_->setObscured(state.obscurePassword);

  std::optional<std::string> status = controller_->statusText();
  status_->set_markup(
      status ? "<span size=\"14pt\">" + Glib::Markup::escape_text(*status) + "</span>" : "");
  // Without a status the label is hidden, so that it takes no space in the column.
  status_->set_visible(status.has_value());

  const std::optional<std::string>& warning = controller_->biometricWarning();
  warningText_->set_text(warning.value_or(""));
  warning_->set_visible(warning.has_value());

  unlock_->set_sensitive(controller_->canUnlock());
  unlock_->setBusy(state.isBusy);
  biometric_->set_visible(state.showBiometricButton);
  biometric_->set_sensitive(controller_->canUseSecondaryActions());
  forgot_->set_sensitive(controller_->canUseSecondaryActions());
}

void UnlockScreenView::animateAt(int64_t now) {
  // The first frame becomes the pulse's zero point, as frame times do not start at 0.
  if (pulseStart_ < 0) pulseStart_ = now;
  // Forth and back: 0 → 1 in the first 2 s, 1 → 0 in the next.
  const int64_t phase = (now - pulseStart_) % (2 * kPulseMicros);
  // 3 s after the start, phase is 3 000 000, past the turning point, so forth is (4 000 000 - 3
  // 000 000) / 2 000 000 = 0.5 on the way back.
  const double forth =
      static_cast<double>(phase < kPulseMicros ? phase : 2 * kPulseMicros - phase) /
      static_cast<double>(kPulseMicros);
  // Keeps the pulse between 0.6 and 1.0, so the badge dims but never vanishes.
  pulse_ = 0.6 + 0.4 * easeInOut(forth);
  padlock_->set_opacity(pulse_);
  badge_->queue_draw();

  // The shake starts at this frame's time, so it begins at its first step. A failure during a
  // running shake starts it over.
  if (shakePending_) {
    shakePending_ = false;
    shakeStart_ = now;
  }
  int offset = 0;
  if (shakeStart_) {
    const double t = static_cast<double>(now - *shakeStart_) / static_cast<double>(kShakeMicros);
    // offset is still 0 here, so the last step puts the column back in its place.
    if (t >= 1.0) {
      shakeStart_.reset();
    } else {
      const double distance = elasticOut(t, kShakePeriod) * kShakeDistance;
      // Changes side by rounded eighths of the duration: t = 0.1 gives 0.8, rounded to 1, which is
      // odd and so left; t = 0.3 gives 2.4, rounded to 2, and so right.
      const bool left = std::lround(t * 8.0) % 2 == 1;
      offset = static_cast<int>(std::lround(left ? -distance : distance));
    }
  }
  // Margins are touched only when the rounded offset changes, which spares a new layout on every
  // frame. One margin gains what the other loses: an offset of 10 gives 34 and 14, still 48
  // together, so the column moves without changing width.
  if (offset != shakeOffset_) {
    shakeOffset_ = offset;
    column_->set_margin_start(kColumnMargin + offset);
    column_->set_margin_end(kColumnMargin - offset);
  }
}

bool UnlockScreenView::drawBadge(const Cairo::RefPtr<Cairo::Context>& cairo) {
  // Taken from the padlock's style, so ring and icon share one colour and follow the theme.
  Gdk::RGBA accent = padlock_->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  const double centre = badge_->get_allocated_width() / 2.0;
  const double middle = badge_->get_allocated_height() / 2.0;
  const double radius = kBadgeSize / 2.0;
  // The glow: a soft ring around the badge; then the badge's border.
  cairo->arc(centre, middle, radius + 3, 0, 2 * M_PI);
  cairo->set_line_width(8);
  // The glow has at most 15 % opacity and pulses in step with the border and the padlock.
  cairo->set_source_rgba(accent.get_red(), accent.get_green(), accent.get_blue(), 0.15 * pulse_);
  cairo->stroke();
  // Drawn 1 inside the edge, so that the line of width 2 ends exactly at the badge's radius of 44.
  cairo->arc(centre, middle, radius - 1, 0, 2 * M_PI);
  cairo->set_line_width(2);
  cairo->set_source_rgba(accent.get_red(), accent.get_green(), accent.get_blue(), pulse_);
  cairo->stroke();
  return false;
}

}  // namespace brimlode::shell::views
