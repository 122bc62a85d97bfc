/*
 * Lays out the login card and leaves its decisions to the CloudLoginCard controller. Clicks and
 * Enter go to the controller, which reads, fills and empties the fields through
 * CloudLoginCardFields; its state listener calls render(), which sets all changing parts anew. The
 * destructor stops the controller before it empties the fields.
 */
#include "cloud/views/cloud_login_card_view.h"

#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "vault_ui/password_generator.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

// The controller gets a reference to this view while the view is still being built. It is declared
// after the field widgets, so they exist before it and are destroyed after it; the state
// subscription, declared last, goes first of all.
CloudLoginCardView::CloudLoginCardView(const shell::ScreenContext& page, SyncService& sync,
                                       std::function<void()> afterLogin)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      header_(Gtk::ORIENTATION_HORIZONTAL, 8),
      email_("E-Mail", true),
      password_("Passwort", true),
      generate_("Sicheres Passwort generieren"),
      submit_(""),
      controller_(page, sync, *this, &vault_ui::generatePassword, std::move(afterLogin)) {
  get_style_context()->add_class(style::kCard);
  set_margin_top(4);
  heading_.set_xalign(0);
  heading_.set_hexpand(true);
  modeSwitch_.get_style_context()->add_class("flat");
  modeSwitch_.signal_clicked().connect([this] { controller_.switchMode(); });
  header_.pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(modeSwitch_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  // Enter in the address field moves on to the password; Enter there submits just as the button
  // does.
  email_.entry().signal_activate().connect([this] { password_.entry().grab_focus(); });
  pack_start(email_, Gtk::PACK_SHRINK);
  password_.toggle()->signal_clicked().connect([this] { controller_.togglePasswordHidden(); });
  password_.entry().signal_activate().connect([this] { platform::spawn(controller_.submit()); });
  pack_start(password_, Gtk::PACK_SHRINK);
  generate_.set_image_from_icon_name("view-refresh-symbolic");
  generate_.set_always_show_image(true);
  generate_.set_halign(Gtk::ALIGN_START);
  generate_.get_style_context()->add_class("flat");
  generate_.signal_clicked().connect([this] { controller_.generatePassword(); });
  // Keeps the show_all() below from revealing the generator button in login mode; render() alone
  // decides whether it is seen.
  generate_.set_no_show_all(true);
  pack_start(generate_, Gtk::PACK_SHRINK);

  errorText_.set_xalign(0);
  errorText_.set_line_wrap(true);
  errorText_.set_max_width_chars(44);
  errorText_.get_style_context()->add_class(style::kErrorText);
  errorBox_ = textBox(&errorText_, style::kDangerCard);
  // The label inside must be made visible before the flag is set, because show_all() skips a
  // widget that carries it. From then on render() switches the box alone.
  errorBox_->show_all();
  errorBox_->set_no_show_all(true);
  pack_start(*errorBox_, Gtk::PACK_SHRINK);

  submit_.signal_clicked().connect([this] { platform::spawn(controller_.submit()); });
  pack_start(submit_, Gtk::PACK_SHRINK);
  pack_start(*wrappedText("Das Passwort hier ist NICHT dein Tresor-Passwort. Es dient nur zur "
                          "Anmeldung bei Pellix Cloud.",
                          style::kSecondaryText),
             Gtk::PACK_SHRINK);
  stateWatch_ = controller_.state().addListener([this] { render(); });
  show_all();
  // Runs after show_all(), so that its choice of what is hidden has the last word.
  render();
}

CloudLoginCardView::~CloudLoginCardView() {
  // The controller ends first, while the fields it refers to still exist; then the address and the
  // password are emptied.
  controller_.dispose();
  clearEmail();
  clearPassword();
}

std::string CloudLoginCardView::email() const {
  // The interface method is const but LabelledEntry gives its entry only as non-const. The cast
  // serves reading and changes nothing.
  return const_cast<LabelledEntry&>(email_).entry().get_text();
}

void CloudLoginCardView::setPassword(const std::string& text) {
  // Inserting does not replace, so the old text has to go first; the new one then starts at
  // position 0. The length passed below counts bytes, not characters.
  clearPassword();
  gint position = 0;
  // Straight into the secret buffer, without a copy of the text on the way.
  gtk_editable_insert_text(GTK_EDITABLE(password_.entry().gobj()), text.data(),
                           static_cast<gint>(text.size()), &position);
}

void CloudLoginCardView::render() {
  heading_.set_markup("<b>" + controller_.heading() + "</b>");
  modeSwitch_.set_label(controller_.modeSwitchLabel());
  password_.setObscured(controller_.passwordHidden());
  generate_.set_visible(!controller_.loginMode());
  const std::optional<std::string>& error = controller_.errorText();
  // Without an error the text is emptied as well as the box hidden, so an old message does not
  // linger in the label.
  errorText_.set_text(error.value_or(""));
  errorBox_->set_visible(error.has_value());
  submit_.setLabel(controller_.submitLabel());
  submit_.setBusy(controller_.busy());
  submit_.set_sensitive(!controller_.busy());
}

Gtk::Widget* makeCloudLoginCard(const shell::ScreenContext& page, SyncService& sync,
                                std::function<void()> afterLogin) {
  // A managed widget belongs to the container it is added to, so the caller must pack it and not
  // delete it.
  return Gtk::make_managed<CloudLoginCardView>(page, sync, std::move(afterLogin));
}

}  // namespace brimlode::cloud::views
