#include "shell/views/bridge_status_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <memory>

#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

namespace {

constexpr int kDialogWidth = 380;

Gtk::Label* leftLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(44);
  return label;
}

}  // namespace

Gtk::Widget* buildBridgeStatusDialog(ScreenContext& context, const BridgeStatus& bridge) {
  const BridgeStatusDialogContent content = bridgeStatusDialogContent(bridge);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  box->set_size_request(kDialogWidth, -1);
  auto* title = leftLabel("");
  title->set_markup("<b><big>Browser-Erweiterung</big></b>");
  box->pack_start(*title, Gtk::PACK_SHRINK);

  auto* lines = Gtk::make_managed<Gtk::Grid>();
  lines->set_row_spacing(6);
  lines->set_column_spacing(16);
  const std::pair<const char*, const std::string*> rows[] = {
      {"Bridge-Status", &content.bridgeState},
      {"Browser-Registrierung", &content.registration},
      {"Verbindungen", &content.connections},
  };
  int row = 0;
  for (const auto& [name, value] : rows) {
    Gtk::Label* label = leftLabel(name);
    label->get_style_context()->add_class(style::kSecondaryText);
    lines->attach(*label, 0, row);
    lines->attach(*leftLabel(*value), 1, row);
    ++row;
  }
  box->pack_start(*lines, Gtk::PACK_SHRINK);
  box->pack_start(*leftLabel(content.help), Gtk::PACK_SHRINK);

  auto* ok = Gtk::make_managed<Gtk::Button>("OK");
  ok->get_style_context()->add_class("suggested-action");
  ok->set_halign(Gtk::ALIGN_END);
  ok->signal_clicked().connect(dismissWithoutResult(context));
  box->pack_start(*ok, Gtk::PACK_SHRINK);
  ok->signal_map().connect([ok] { ok->grab_focus(); });
  box->show_all();
  return box;
}

void showBridgeStatusDialog(SettingsScreen& page, BridgeStatus& bridge) {
  Navigator* navigator = page.context().navigator();
  if (navigator == nullptr) return;
  platform::Task<Navigator::Result> closed =
      navigator->push(RouteKind::dialog, RouteSettings{}, [&bridge](ScreenContext& dialog) {
        return std::make_unique<PlainWidgetScreen>(
            "BridgeStatusDialog", [&] { return buildBridgeStatusDialog(dialog, bridge); });
      });
  (void)closed;
}

}  // namespace brimlode::shell::views
