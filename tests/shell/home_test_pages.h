#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>

#include "shell/views/home_scaffold_view.h"

namespace brimlode::testing {

// A home page for tests: its name as a heading and a text field.
inline shell::views::StartPageFactory homeTestPage(const std::string& name) {
  // The factory runs after homeTestPage has returned, so it keeps its own copy of the name.
  return [name](shell::ScreenContext&) {
    return std::make_unique<shell::views::PlainWidgetScreen>("TestPage " + name, [&name] {
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
      column->set_margin_top(24);
      column->set_margin_start(24);
      column->set_margin_end(24);
      auto* heading = Gtk::make_managed<Gtk::Label>();
      // The name is parsed as Pango markup, so it must not contain characters such as & or <.
      heading->set_markup("<big><b>" + name + "</b></big>");
      heading->set_xalign(0);
      column->pack_start(*heading, Gtk::PACK_SHRINK);
      auto* field = Gtk::make_managed<Gtk::Entry>();
      field->get_accessible()->set_name(name);
      // The field has to stay the last child: the scaffold test finds it with
      // get_children().back().
      column->pack_start(*field, Gtk::PACK_SHRINK);
      column->show_all();
      return column;
    });
  };
}

inline shell::views::HomePageFactories allHomeTestPages() {
  return {.vault = homeTestPage("Tresor"),
          .otp = homeTestPage("OTP"),
          .generator = homeTestPage("Generator"),
          .settings = homeTestPage("Einstellungen")};
}

}  // namespace brimlode::testing
