#include "shell/views/browser_extension_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "shell/app_theme.h"

namespace brimlode::shell::views {

namespace {

constexpr int kDialogWidth = 360;

Gtk::Button* dialogButton(const char* text, const char* styleClass) {
  auto* button = Gtk::make_managed<Gtk::Button>(text);
  button->get_style_context()->add_class(styleClass);
  return button;
}

}  // namespace

Gtk::Widget* buildBrowserExtensionDialog(const ScreenContext& dialog, BrowserExtensionOffer offer) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_size_request(kDialogWidth, -1);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("web-browser-symbolic", Gtk::ICON_SIZE_DIALOG);
  icon->set_pixel_size(48);
  icon->get_style_context()->add_class(style::kAccentText);
  content->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_markup("<b><big>" + Glib::Markup::escape_text(kBrowserExtTitle) + "</big></b>");
  title->set_line_wrap(true);
  content->pack_start(*title, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(kBrowserExtText);
  text->set_line_wrap(true);
  text->set_max_width_chars(40);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  content->pack_start(*text, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* never = dialogButton("Nicht mehr anzeigen", "flat");
  never->get_style_context()->add_class(style::kMutedButton);
  auto* later = dialogButton("Später", "flat");
  auto* install = dialogButton("Jetzt installieren", "suggested-action");
  // The dialog's context is a copy: the buttons may outlive the call that built them.
  never->signal_clicked().connect([offer, dialog]() mutable { offer.neverAgain(dialog); });
  later->signal_clicked().connect([offer, dialog]() mutable { offer.later(dialog); });
  install->signal_clicked().connect([offer, dialog]() mutable { offer.install(dialog); });
  buttons->pack_start(*never, Gtk::PACK_SHRINK);
  buttons->pack_end(*install, Gtk::PACK_SHRINK);
  buttons->pack_end(*later, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);
  content->show_all();
  return content;
}

}  // namespace brimlode::shell::views
