#include "cloud/views/account_dialog_frame.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"

namespace brimlode::cloud::views {

AccountDialogFrame::AccountDialogFrame(shell::ScreenContext& context, const std::string& title,
                                       const std::string& action, bool destructive)
    : context_(context), root_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16)) {
  root_->set_size_request(shell::views::kDialogWidth + 40, -1);
  auto* heading = Gtk::make_managed<Gtk::Label>();
  heading->set_xalign(0);
  heading->set_markup("<b><big>" + Glib::Markup::escape_text(title) + "</big></b>");
  root_->pack_start(*heading, Gtk::PACK_SHRINK);
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  root_->pack_start(*body_, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  cancel_ = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel_->get_style_context()->add_class("flat");
  cancel_->signal_clicked().connect(shell::dismissWithoutResult(context_));
  action_ = Gtk::make_managed<shell::views::BusyButton>(action);
  if (destructive) {
    action_->get_style_context()->remove_class("suggested-action");
    action_->get_style_context()->add_class("destructive-action");
  }
  buttons->pack_start(*cancel_, Gtk::PACK_SHRINK);
  buttons->pack_start(*action_, Gtk::PACK_SHRINK);
  root_->pack_start(*buttons, Gtk::PACK_SHRINK);
}

void AccountDialogFrame::setBusy(bool busy) {
  busy_ = busy;
  cancel_->set_sensitive(!busy);
  action_->set_sensitive(!busy);
  action_->setBusy(busy);
  context_.setDismissible(!busy);
}

}  // namespace brimlode::cloud::views
