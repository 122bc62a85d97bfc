#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "shell/route.h"

namespace brimlode::shell::views {

// A route's screen that has a widget. The widget is managed: the navigator's view owns it while
// the route is shown and releases it once the route has closed.
class WidgetScreen : public RouteScreen {
 public:
  virtual Gtk::Widget& widget() = 0;
  // A page of the home screen hears when it becomes the visible page and when it stops being it.
  virtual void setPageVisible(bool /*visible*/) {}
};

// Empties every text field below `root`, as a closing screen must.
void emptyTextFields(Gtk::Widget& root);

// A screen made of one widget and no state of its own beyond its text fields: the widget is built
// through the error guard.
class PlainWidgetScreen final : public WidgetScreen {
 public:
  PlainWidgetScreen(std::string typeName, const std::function<Gtk::Widget*()>& build);

  std::string typeName() const override { return typeName_; }
  void dispose() override { emptyTextFields(*widget_); }
  Gtk::Widget& widget() override { return *widget_; }

 private:
  std::string typeName_;
  Gtk::Widget* widget_;
};

}  // namespace brimlode::shell::views
