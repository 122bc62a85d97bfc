#include "shell/views/change_master_password_dialog.h"

#include <glibmm/markup.h>

#include <memory>
#include <optional>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/snack_bar_host.h"
#include "shell/views/password_field.h"

namespace brimlode::shell::views {

namespace {

constexpr int kDialogWidth = 360;
constexpr int kFieldGap = 12;
constexpr int kProgressSize = 18;
constexpr const char* kFieldLabels[] = {"Aktuelles Passwort", "Neues Passwort",
                                        "Passwort bestätigen"};

void showFieldError(Gtk::Label& label, const std::optional<std::string>& message) {
  label.set_text(message.value_or(""));
  label.set_visible(message.has_value());
}

}  // namespace

ChangeMasterPasswordDialog::ChangeMasterPasswordDialog(ScreenContext& context,
                                                       core::VaultService& service,
                                                       core::BiometricKeyRenewal& biometrics)
    : context_(context),
      service_(service),
      biometrics_(biometrics),
      root_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16)) {
  root_->set_size_request(kDialogWidth, -1);
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_xalign(0);
  title->set_markup("<b><big>Master-Passwort ändern</big></b>");
  root_->pack_start(*title, Gtk::PACK_SHRINK);

  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kFieldGap);
  for (size_t index = 0; index < 3; ++index) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    fields_[index] = Gtk::make_managed<PasswordField>(kFieldLabels[index], false);
    errors_[index] = Gtk::make_managed<Gtk::Label>();
    errors_[index]->set_xalign(0);
    errors_[index]->set_line_wrap(true);
    errors_[index]->set_max_width_chars(40);
    errors_[index]->get_style_context()->add_class(style::kErrorText);
    errors_[index]->set_no_show_all(true);
    column->pack_start(*fields_[index], Gtk::PACK_SHRINK);
    column->pack_start(*errors_[index], Gtk::PACK_SHRINK);
    form->pack_start(*column, Gtk::PACK_SHRINK);
  }
  root_->pack_start(*form, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  cancel_ = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel_->get_style_context()->add_class("flat");
  cancel_->signal_clicked().connect(dismissWithoutResult(context_));
  change_ = Gtk::make_managed<Gtk::Button>();
  change_->get_style_context()->add_class("suggested-action");
  change_->get_accessible()->set_name("Ändern");
  auto* changeContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  changeLabel_ = Gtk::make_managed<Gtk::Label>("Ändern");
  spinner_ = Gtk::make_managed<Gtk::Spinner>();
  spinner_->set_size_request(kProgressSize, kProgressSize);
  spinner_->set_no_show_all(true);
  changeContent->pack_start(*changeLabel_, Gtk::PACK_SHRINK);
  changeContent->pack_start(*spinner_, Gtk::PACK_SHRINK);
  change_->add(*changeContent);
  change_->signal_clicked().connect([this] {
    SnackBarHost* notifier = context_.snackHost();
    if (busy_ || notifier == nullptr) return;
    platform::spawn(
        changeMasterPasswordFlow(service_, *this, biometrics_, *notifier, alive_.weak()));
  });
  buttons->pack_start(*cancel_, Gtk::PACK_SHRINK);
  buttons->pack_start(*change_, Gtk::PACK_SHRINK);
  root_->pack_start(*buttons, Gtk::PACK_SHRINK);
  fields_[0]->entry().signal_map().connect([this] { fields_[0]->entry().grab_focus(); });
  root_->show_all();
}

void ChangeMasterPasswordDialog::dispose() {
  if (disposed_) return;
  disposed_ = true;
  alive_.revoke();
  clearFields();
}

bool ChangeMasterPasswordDialog::validateForm() {
  const platform::SecretBytes current = fields_[0]->text();
  const platform::SecretBytes next = fields_[1]->text();
  const platform::SecretBytes confirmation = fields_[2]->text();
  const ChangeMasterPasswordErrors errors =
      checkChangeMasterPasswordForm(current.textView(), next.textView(), confirmation.textView());
  showFieldError(*errors_[0], errors.current);
  showFieldError(*errors_[1], errors.newPassword);
  showFieldError(*errors_[2], errors.confirmation);
  return errors.valid();
}

platform::SecretBytes ChangeMasterPasswordDialog::currentPassword() const {
  return fields_[0]->text();
}

platform::SecretBytes ChangeMasterPasswordDialog::newPassword() const { return fields_[1]->text(); }

void ChangeMasterPasswordDialog::setBusy(bool busy) {
  busy_ = busy;
  for (PasswordField* field : fields_) field->set_sensitive(!busy);
  cancel_->set_sensitive(!busy);
  change_->set_sensitive(!busy);
  changeLabel_->set_visible(!busy);
  spinner_->set_visible(busy);
  if (busy) {
    spinner_->start();
  } else {
    spinner_->stop();
  }
  context_.setDismissible(!busy);
}

void ChangeMasterPasswordDialog::clearFields() {
  for (PasswordField* field : fields_) field->clear();
}

void ChangeMasterPasswordDialog::close() {
  if (Navigator* navigator = context_.navigator()) navigator->pop();
}

void showChangeMasterPasswordDialog(const ScreenContext& context, core::VaultService& service,
                                    core::BiometricKeyRenewal& biometrics) {
  Navigator* navigator = context.navigator();
  if (navigator == nullptr) return;
  platform::Task<Navigator::Result> closed = navigator->push(
      RouteKind::dialog, RouteSettings{}, [&service, &biometrics](ScreenContext& dialog) {
        return std::make_unique<ChangeMasterPasswordDialog>(dialog, service, biometrics);
      });
  (void)closed;
}

}  // namespace brimlode::shell::views
