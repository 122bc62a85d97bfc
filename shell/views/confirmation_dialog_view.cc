#include "shell/views/confirmation_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

Gtk::Widget* buildConfirmationDialog(ScreenContext& context, const ConfirmationDialog& dialog) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_size_request(kDialogWidth, -1);
  Gtk::Label* title = dialogText(dialog.title);
  title->set_markup("<b><big>" + Glib::Markup::escape_text(dialog.title) + "</big></b>");
  content->pack_start(*title, Gtk::PACK_SHRINK);
  content->pack_start(*dialogText(dialog.text), Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  if (!dialog.cancelLabel.empty()) {
    auto* cancel = Gtk::make_managed<Gtk::Button>(dialog.cancelLabel);
    cancel->get_style_context()->add_class("flat");
    cancel->signal_clicked().connect(dismissWithFalse(context));
    buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  }
  auto* confirm = Gtk::make_managed<Gtk::Button>(dialog.confirmLabel);
  confirm->get_style_context()->add_class(dialog.destructive ? "destructive-action"
                                                             : "suggested-action");
  confirm->signal_clicked().connect(dismissWithTrue(context));
  buttons->pack_start(*confirm, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);
  content->show_all();
  return content;
}

platform::Task<std::optional<bool>> NavigatorConfirmationDialogs::confirm(
    ConfirmationDialog dialog) {
  return pushDialogFor<bool>(navigator_, [dialog](ScreenContext& context) {
    context.setDismissible(dialog.dismissible);
    return std::make_unique<PlainWidgetScreen>(
        "ConfirmationDialog", [&] { return buildConfirmationDialog(context, dialog); });
  });
}

}  // namespace brimlode::shell::views
