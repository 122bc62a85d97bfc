/*
 * Builds the banner for a failed sync run once, from a view model, and has no way to change it
 * afterwards. Whoever shows it makes a new banner when the failure changes. The clicks go straight
 * to the two callbacks handed in, and the banner does not hide itself.
 */
#include "cloud/views/sync_error_banner.h"

#include <gtkmm/button.h>

#include "cloud/views/sync_widgets.h"
#include "shell/app_theme.h"
#include "shell/views/labelled_button.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

SyncErrorBanner::SyncErrorBanner(const SyncErrorBannerView& banner, std::function<void()> retryNow,
                                 std::function<void()> dismiss)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  get_style_context()->add_class(style::kErrorBanner);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*syncIcon("dialog-warning-symbolic", style::kToneDanger), Gtk::PACK_SHRINK);
  Gtk::Label* title = syncHeading(banner.title);
  title->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->set_image_from_icon_name("window-close-symbolic", Gtk::ICON_SIZE_BUTTON);
  close->set_tooltip_text("Verbergen");
  close->get_accessible()->set_name("Verbergen");
  close->get_style_context()->add_class("flat");
  close->set_valign(Gtk::ALIGN_START);
  // The close icon takes a copy of dismiss because "Später" below moves the original away; moving
  // it here would leave that button with an empty function.
  close->signal_clicked().connect(dismiss);
  header->pack_start(*close, Gtk::PACK_SHRINK);
  pack_start(*header, Gtk::PACK_SHRINK);

  pack_start(*syncText(banner.message), Gtk::PACK_SHRINK);
  pack_start(*syncText(banner.hint, style::kSecondaryText), Gtk::PACK_SHRINK);
  // retryLine is optional; without a value no row is made, so no empty gap stays between the hint
  // and the buttons.
  if (banner.retryLine) pack_start(*syncText(*banner.retryLine, style::kSecondaryText));

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  // Without the offer the retry button is not built at all and retryNow is dropped unused, leaving
  // "Später" alone in the row.
  if (banner.offersRetryNow) {
    Gtk::Button* retry = shell::views::makeLabelledButton("Jetzt erneut", nullptr, "flat");
    retry->signal_clicked().connect(std::move(retryNow));
    buttons->pack_start(*retry, Gtk::PACK_SHRINK);
  }
  Gtk::Button* later = shell::views::makeLabelledButton("Später", nullptr, "flat");
  later->signal_clicked().connect(std::move(dismiss));
  buttons->pack_start(*later, Gtk::PACK_SHRINK);
  pack_start(*buttons, Gtk::PACK_SHRINK);
}

}  // namespace brimlode::cloud::views
