/*
 * Builds the form for setting a new master password with a recovery code and connects it to the
 * reset flow. submit spawns the flow, which gets the form as its view: it can read the fields
 * through recoveryWords, newPassword and confirmation, and empty them through clearFields.
 * Messages, busy state and the reveal flag live in state_, and stateChanged copies them to the
 * widgets, so a change of state_ shows only after that call.
 */
#include "shell/views/recovery_reset_form_widget.h"

#include <gtkmm/overlay.h>

#include <cstring>

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::shell::views {

using platform::SecretBytes;

namespace {

// Takes markup, not plain text: "&" or "<" in the argument must already be escaped. Messages that
// change later go through set_text instead, which needs no escaping.
Gtk::Label* wrappedLabel(const std::string& markup, const char* styleClass = nullptr) {
  auto* text = Gtk::make_managed<Gtk::Label>();
  text->set_markup(markup);
  text->set_line_wrap(true);
  text->set_xalign(0);
  text->set_max_width_chars(50);
  if (styleClass != nullptr) text->get_style_context()->add_class(styleClass);
  return text;
}

}  // namespace

RecoveryResetFormWidget::RecoveryResetFormWidget(core::VaultService& vault,
                                                 core::UnlockLockout& lockout)
    : vault_(vault), lockout_(lockout), scroller_(Gtk::make_managed<Gtk::ScrolledWindow>()) {
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* body = Gtk::make_managed<CenteredPageBody>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_top(24);
  column->set_margin_bottom(24);
  column->set_margin_start(24);
  column->set_margin_end(24);

  column->pack_start(
      *wrappedLabel("<span size=\"16pt\" weight=\"600\">Recovery-Code verwenden</span>"),
      Gtk::PACK_SHRINK);
  column->pack_start(*wrappedLabel("Gib den 24-Wörter Recovery-Code ein, den du bei der "
                                   "Einrichtung erhalten hast, und lege ein neues Master-Passwort "
                                   "fest.",
                                   style::kSecondaryText),
                     Gtk::PACK_SHRINK);

  // The words: a plain multi-line field with its hint while empty.
  auto* wordsLabel = wrappedLabel("Recovery-Code (24 Wörter)", style::kSecondaryText);
  column->pack_start(*wordsLabel, Gtk::PACK_SHRINK);
  auto* wordsFrame = Gtk::make_managed<Gtk::Box>();
  wordsFrame->get_style_context()->add_class("text-field");
  auto* wordsOverlay = Gtk::make_managed<Gtk::Overlay>();
  words_ = Gtk::make_managed<Gtk::TextView>();
  words_->set_wrap_mode(Gtk::WRAP_WORD);
  words_->set_hexpand(true);
  words_->set_size_request(-1, 72);
  words_->set_accepts_tab(false);
  words_->get_accessible()->set_name("Recovery-Code (24 Wörter)");
  wordsLabel->set_mnemonic_widget(*words_);
  wordsHint_ = wrappedLabel("wort1 wort2 wort3 ...", style::kSecondaryText);
  wordsHint_->set_valign(Gtk::ALIGN_START);
  wordsHint_->set_halign(Gtk::ALIGN_START);
  // Shown by hand and then excluded from show_all, so that later only the buffer's handler decides
  // whether the hint is visible.
  wordsHint_->show();
  wordsHint_->set_no_show_all(true);
  wordsOverlay->add(*words_);
  wordsOverlay->add_overlay(*wordsHint_);
  // Lets clicks on the hint reach the text view beneath it, which would otherwise not get the
  // focus there.
  wordsOverlay->set_overlay_pass_through(*wordsHint_, true);
  wordsFrame->pack_start(*wordsOverlay, Gtk::PACK_EXPAND_WIDGET);
  words_->get_buffer()->signal_changed().connect(
      [this] { wordsHint_->set_visible(words_->get_buffer()->get_char_count() == 0); });
  // Returning false leaves the event to further handlers; the handlers only move the focus style
  // to the frame around the view.
  words_->signal_focus_in_event().connect([wordsFrame](GdkEventFocus*) {
    wordsFrame->get_style_context()->add_class("focused");
    return false;
  });
  words_->signal_focus_out_event().connect([wordsFrame](GdkEventFocus*) {
    wordsFrame->get_style_context()->remove_class("focused");
    return false;
  });
  column->pack_start(*wordsFrame, Gtk::PACK_SHRINK);

  newPassword_ = Gtk::make_managed<PasswordField>("Neues Master-Passwort", true);
  // Flips the flag in state_ instead of the field itself, because stateChanged would otherwise put
  // the old visibility back on its next call.
  newPassword_->toggle()->signal_clicked().connect([this] {
    state_.obscureNewPassword = !state_.obscureNewPassword;
    stateChanged();
  });
  // strength_ is still null at this point and is set a few lines below; the handler reads the
  // member when it runs, so the entry must not be changed before then.
  newPassword_->entry().signal_changed().connect([this] {
    SecretBytes typed = newPassword_->text();
    strength_->setScore(core::passwordStrength(typed.textView()));
  });
  column->pack_start(*newPassword_, Gtk::PACK_SHRINK);
  strength_ = Gtk::make_managed<StrengthMeter>(true);
  column->pack_start(*strength_, Gtk::PACK_SHRINK);
  confirmation_ = Gtk::make_managed<PasswordField>("Passwort bestätigen", false);
  column->pack_start(*confirmation_, Gtk::PACK_SHRINK);

  error_ = wrappedLabel("", style::kErrorText);
  error_->set_no_show_all(true);
  column->pack_start(*error_, Gtk::PACK_SHRINK);
  success_ = Gtk::make_managed<Gtk::Box>();
  success_->get_style_context()->add_class(style::kSuccessBox);
  successText_ = wrappedLabel("");
  success_->pack_start(*successText_, Gtk::PACK_EXPAND_WIDGET);
  // The box's children must be shown before show_all is disabled for it, since a later show_all
  // skips the whole box and the text would stay hidden inside it.
  success_->show_all();
  success_->set_no_show_all(true);
  column->pack_start(*success_, Gtk::PACK_SHRINK);

  submit_ = Gtk::make_managed<BusyButton>("Tresor wiederherstellen");
  submit_->set_margin_top(8);
  submit_->signal_clicked().connect([this] { submit(); });
  column->pack_start(*submit_, Gtk::PACK_SHRINK);

  body->add(*column);
  scroller_->add(*body);
  scroller_->show_all();
  // Comes last because it uses nearly all the widgets built above, and it hides the empty success
  // box that was just shown.
  stateChanged();
}

void RecoveryResetFormWidget::submit() {
  // Keeps a second flow from starting on the same state_ while one is busy, also when submit is
  // reached other than by the button.
  if (state_.isBusy) return;
  platform::spawn(resetWithRecoveryCodeFlow(vault_, lockout_, state_, *this, alive_.weak()));
}

// GTK returns a newly allocated UTF-8 copy, which the caller must free. The length is in bytes,
// not characters: "für" counts 4. The result is built first, then the copy is overwritten with
// explicit_bzero, which the compiler may not drop as it could a memset before a free.
SecretBytes RecoveryResetFormWidget::recoveryWords() const {
  GtkTextBuffer* buffer = const_cast<Gtk::TextView*>(words_)->get_buffer()->gobj();
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const size_t length = std::strlen(text);
  SecretBytes words(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), length));
  explicit_bzero(text, length);
  g_free(text);
  return words;
}

// Emptying a filled field fires its changed signal, so the hint reappears and the strength is
// scored again for an empty password.
void RecoveryResetFormWidget::clearFields() {
  words_->get_buffer()->set_text("");
  newPassword_->clear();
  confirmation_->clear();
}

// Applies the whole of state_ each time, so it can be called after any change and repeatedly. A
// missing message clears its text as well as hiding it.
void RecoveryResetFormWidget::stateChanged() {
  newPassword_->setObscured(state_.obscureNewPassword);
  error_->set_text(state_.errorText.value_or(""));
  error_->set_visible(state_.errorText.has_value());
  successText_->set_text(state_.successText.value_or(""));
  success_->set_visible(state_.successText.has_value());
  submit_->set_sensitive(!state_.isBusy);
  submit_->setBusy(state_.isBusy);
}

// Revokes the token before touching the fields. The child widgets must still exist at this point,
// as clearFields uses them.
void RecoveryResetFormWidget::dispose() {
  alive_.revoke();
  clearFields();
}

}  // namespace brimlode::shell::views
