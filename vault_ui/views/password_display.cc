/*
 * Shows a password line whose text, icons and labels are all read from state_. A click acts on the
 * state, which was given render as its callback, and render copies the state's answers into the
 * widgets. The constructor lays the widgets out once and makes the first render call itself.
 */
#include "vault_ui/views/password_display.h"

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

PasswordDisplay::PasswordDisplay(std::optional<std::string> password, platform::Timers& timers,
                                 std::function<platform::Task<bool>()> onCopy)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      password_(std::move(password)),
      onCopy_(std::move(onCopy)),
      state_(timers, [this] { render(); }),
      reveal_("view-reveal-symbolic", "Passwort anzeigen", [this] { state_.toggleReveal(); }),
      copy_("edit-copy-symbolic", "Passwort kopieren",
            [this] { platform::spawn(state_.copy(onCopy_)); }) {
  line_.get_style_context()->add_class(style::kFieldBox);
  text_.set_xalign(0);
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  text_.set_selectable(false);
  line_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  // Decides the layout for good: without a password the buttons and the meter are never packed,
  // and password_ is not dereferenced.
  const bool present = PasswordDisplayState::hasPassword(password_);
  if (present) {
    line_.pack_start(reveal_, Gtk::PACK_SHRINK);
    line_.pack_start(copy_, Gtk::PACK_SHRINK);
  }
  pack_start(line_, Gtk::PACK_SHRINK);
  if (present) {
    meter_.setScore(core::passwordStrength(*password_));
    pack_start(meter_, Gtk::PACK_SHRINK);
  }
  render();
  show_all();
}

// Can run at any time after construction, also without a password: the buttons are members, so
// updating them while they are unpacked does no harm.
void PasswordDisplay::render() {
  text_.set_text(state_.shownText(password_));
  auto context = text_.get_style_context();
  // The three kinds exclude each other, so the old one has to go before the current one is added;
  // otherwise revealed text would keep the masked style too.
  for (const char* kind : {style::kMaskedText, style::kRevealedText, style::kNoValueText}) {
    context->remove_class(kind);
  }
  context->add_class(!PasswordDisplayState::hasPassword(password_) ? style::kNoValueText
                     : state_.revealed()                           ? style::kRevealedText
                                                                   : style::kMaskedText);
  reveal_.setIcon(state_.revealIcon());
  reveal_.set_tooltip_text(state_.revealLabel());
  reveal_.get_accessible()->set_name(state_.revealAccessibleLabel());
  copy_.setIcon(state_.copyIcon());
  copy_.set_tooltip_text(state_.copyLabel());
  copy_.get_accessible()->set_name(state_.copyAccessibleLabel());
  copy_.setHighlighted(state_.copied());
  // No second copy can be started while the last one is still shown as done.
  copy_.set_sensitive(!state_.copied());
}

}  // namespace brimlode::vault_ui::views
