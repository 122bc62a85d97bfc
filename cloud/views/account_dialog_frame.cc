/*
 * Builds the common body of the account dialogs and controls its state from opening to closing.
 * The constructor creates all widgets, but the two fields appear once the dialog packs them. A
 * click hands the flow a snack bar and a weak liveness token; the flow is expected to validate
 * with showChecks and to bracket its work with setBusy. dispose revokes the token, so a flow still
 * running can tell that the dialog is gone.
 */
#include "cloud/views/account_dialog_frame.h"

#include <glibmm/markup.h>

#include <memory>
#include <utility>

#include "cloud/cloud_account_dialogs.h"
#include "platform/async/spawn.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"

namespace brimlode::cloud::views {

AccountDialogFrame::AccountDialogFrame(shell::ScreenContext& context, const std::string& title,
                                       const std::string& action, bool destructive,
                                       AccountDialogFields fields)
    : context_(context), root_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16)) {
  root_->set_size_request(shell::views::kDialogWidth + 40, -1);
  auto* heading = Gtk::make_managed<Gtk::Label>();
  heading->set_xalign(0);
  // The title goes into Pango markup, where an unescaped "&" or "<" would make the whole heading
  // invalid.
  heading->set_markup("<b><big>" + Glib::Markup::escape_text(title) + "</big></b>");
  root_->pack_start(*heading, Gtk::PACK_SHRINK);
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  root_->pack_start(*body_, Gtk::PACK_SHRINK);

  // Fields and error labels are created here but not added to the body, so each dialog can put its
  // own texts before or between them.
  password_ = Gtk::make_managed<shell::views::PasswordField>(fields.passwordLabel, false);
  setAccessibleId(password_->entry(), fields.passwordId);
  passwordError_ = fieldErrorLabel();
  text_ = Gtk::make_managed<LabelledEntry>(fields.textLabel, fields.textIsEmail);
  setAccessibleId(text_->entry(), fields.textId);
  textError_ = fieldErrorLabel();
  // Focus is requested when the entry is mapped, since it is not yet on screen during
  // construction. The handler captures this, so the frame must stay in place while its widgets
  // live.
  password_->entry().signal_map().connect([this] { password_->entry().grab_focus(); });

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  cancel_ = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel_->get_style_context()->add_class("flat");
  cancel_->signal_clicked().connect(shell::dismissWithoutResult(context_));
  action_ = Gtk::make_managed<shell::views::BusyButton>(action);
  if (destructive) {
    // The two style classes stand for opposite meanings, so the accent one goes before the warning
    // one is added.
    action_->get_style_context()->remove_class("suggested-action");
    action_->get_style_context()->add_class("destructive-action");
  }
  buttons->pack_start(*cancel_, Gtk::PACK_SHRINK);
  buttons->pack_start(*action_, Gtk::PACK_SHRINK);
  root_->pack_start(*buttons, Gtk::PACK_SHRINK);
}

void AccountDialogFrame::packPassword() {
  body_->pack_start(*password_, Gtk::PACK_SHRINK);
  body_->pack_start(*passwordError_, Gtk::PACK_SHRINK);
}

void AccountDialogFrame::packText() {
  body_->pack_start(*text_, Gtk::PACK_SHRINK);
  body_->pack_start(*textError_, Gtk::PACK_SHRINK);
}

std::string AccountDialogFrame::text() const { return text_->entry().get_text(); }

bool AccountDialogFrame::showChecks(const std::optional<std::string>& textMessage) {
  const platform::SecretBytes typed = password_->text();
  const std::optional<std::string> passwordMessage = requiredFieldValidator(typed.textView());
  // Both messages are updated before the result is formed, so the user sees both problems at once,
  // and a field that now passes loses its old message.
  showFieldError(*passwordError_, passwordMessage);
  showFieldError(*textError_, textMessage);
  return !passwordMessage && !textMessage;
}

void AccountDialogFrame::onSubmit(
    std::function<platform::Task<void>(shell::SnackBarHost& bar, platform::WeakLivenessToken)>
        flow) {
  action_->signal_clicked().connect([this, flow = std::move(flow)] {
    shell::SnackBarHost* bar = context_.snackHost();
    // Drops a click while a flow is marked as running or when no bar is there to report to. busy_
    // is not set here; the flow has to call setBusy(true) itself.
    if (busy_ || bar == nullptr) return;
    platform::spawn(flow(*bar, alive_.weak()));
  });
}

// Calls must come in pairs: without a later setBusy(false) the dialog stays locked and cannot be
// dismissed.
void AccountDialogFrame::setBusy(bool busy) {
  busy_ = busy;
  password_->set_sensitive(!busy);
  text_->set_sensitive(!busy);
  cancel_->set_sensitive(!busy);
  action_->set_sensitive(!busy);
  action_->setBusy(busy);
  context_.setDismissible(!busy);
}

void AccountDialogFrame::dispose() {
  // Makes a second call harmless, so closing paths need not coordinate.
  if (disposed_) return;
  disposed_ = true;
  // Revoked before the fields are emptied, so a flow that checks its token does not act on a
  // dialog being torn down.
  alive_.revoke();
  password_->clear();
  text_->entry().delete_text(0, -1);
}

void pushAccountDialog(
    const shell::ScreenContext& context,
    std::function<std::unique_ptr<shell::RouteScreen>(shell::ScreenContext& dialog)> make) {
  shell::Navigator* navigator = context.navigator();
  // Without a navigator no dialog opens and the caller is not told.
  if (navigator == nullptr) return;
  // The closing result is deliberately unused; nothing here waits for the dialog to end.
  platform::Task<shell::Navigator::Result> closed =
      navigator->push(shell::RouteKind::dialog, shell::RouteSettings{}, std::move(make));
  (void)closed;
}

}  // namespace brimlode::cloud::views
