#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <map>
#include <memory>

#include "shell/navigator.h"

namespace brimlode::shell::views {

// The window's routes: pages in a stack, dialogs and bottom sheets as modal overlays inside the
// window (a scrim with a card), so that the window's pointer listener sees their clicks as it
// sees a page's. Over a dialog or a sheet, Escape, a click on the scrim and dragging the sheet
// down ask the navigator to dismiss it.
class NavigatorView final : public Gtk::Overlay, public NavigatorSurface {
 public:
  explicit NavigatorView(Gtk::Window& window);
  ~NavigatorView() override;

  void setNavigator(Navigator* navigator) { navigator_ = navigator; }

  void present(Route& route) override;
  void withdraw(Route& route) override;

  // The scrim of a shown dialog or sheet, for tests and the gallery.
  Gtk::Widget* scrimOf(const Route& route) const;

 private:
  Gtk::Widget* modalFor(Route& route, Gtk::Widget& content);
  bool onScrimPressed(GdkEventButton* event, Gtk::Widget* card);
  bool onKeyPressed(GdkEventKey* event);

  Gtk::Stack pages_;
  Navigator* navigator_ = nullptr;
  std::map<const Route*, Gtk::Widget*> modals_;
  std::map<const Route*, Gtk::Widget*> pageWidgets_;
  sigc::connection keyConnection_;
};

}  // namespace brimlode::shell::views
