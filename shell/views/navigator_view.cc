#include "shell/views/navigator_view.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturedrag.h>

#include "shell/app_theme.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

namespace {

constexpr double kSheetDismissDistance = 80;

// A widget leaves its container at once, but is released only after the current event, which
// may be a click on one of its own buttons.
void releaseLater(Gtk::Widget& widget) {
  widget.reference();
  if (Gtk::Container* parent = widget.get_parent()) parent->remove(widget);
  Glib::signal_idle().connect_once([&widget] { widget.unreference(); });
}

}  // namespace

NavigatorView::NavigatorView(Gtk::Window& window) {
  pages_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  pages_.set_hexpand(true);
  pages_.set_vexpand(true);
  add(pages_);
  keyConnection_ = window.signal_key_press_event().connect(
      sigc::mem_fun(*this, &NavigatorView::onKeyPressed), false);
}

NavigatorView::~NavigatorView() { keyConnection_.disconnect(); }

void NavigatorView::present(Route& route) {
  auto* screen = dynamic_cast<WidgetScreen*>(route.screen());
  if (screen == nullptr) return;
  Gtk::Widget& content = screen->widget();
  if (route.kind() == RouteKind::page) {
    content.get_style_context()->add_class("page");
    pages_.add(content);
    content.show();
    pages_.set_visible_child(content);
    pageWidgets_[&route] = &content;
  } else {
    Gtk::Widget* modal = modalFor(route, content);
    add_overlay(*modal);
    modal->show_all();
    modals_[&route] = modal;
  }
}

void NavigatorView::withdraw(Route& route) {
  if (auto modal = modals_.find(&route); modal != modals_.end()) {
    releaseLater(*modal->second);
    modals_.erase(modal);
  }
  if (auto page = pageWidgets_.find(&route); page != pageWidgets_.end()) {
    releaseLater(*page->second);
    pageWidgets_.erase(page);
  }
}

Gtk::Widget* NavigatorView::scrimOf(const Route& route) const {
  auto modal = modals_.find(&route);
  return modal == modals_.end() ? nullptr : modal->second;
}

Gtk::Widget* NavigatorView::modalFor(Route& route, Gtk::Widget& content) {
  auto* scrim = Gtk::make_managed<Gtk::EventBox>();
  scrim->get_style_context()->add_class(style::kScrim);
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (route.kind() == RouteKind::dialog) {
    card->get_style_context()->add_class(style::kDialogCard);
    card->set_halign(Gtk::ALIGN_CENTER);
    card->set_valign(Gtk::ALIGN_CENTER);
    card->property_margin() = 24;
  } else {
    card->get_style_context()->add_class(style::kBottomSheet);
    card->set_valign(Gtk::ALIGN_END);
    auto* handle = Gtk::make_managed<Gtk::Box>();
    handle->get_style_context()->add_class(style::kDragHandle);
    handle->set_halign(Gtk::ALIGN_CENTER);
    card->pack_start(*handle, Gtk::PACK_SHRINK);
    auto drag = Gtk::GestureDrag::create(*scrim);
    drag->signal_drag_end().connect([this](double, double offsetY) {
      if (offsetY >= kSheetDismissDistance && navigator_ != nullptr) navigator_->maybePop();
    });
    // The gesture lives as long as the scrim.
    scrim->set_data("drag-gesture", new Glib::RefPtr<Gtk::GestureDrag>(drag),
                    [](void* held) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(held); });
  }
  card->pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  scrim->add(*card);
  scrim->signal_button_press_event().connect(
      [this, card](GdkEventButton* event) { return onScrimPressed(event, card); });
  return scrim;
}

bool NavigatorView::onScrimPressed(GdkEventButton* event, Gtk::Widget* card) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return false;
  // Presses on the card's own widgets are theirs; what reaches here is in the scrim's window,
  // which the card's allocation is relative to.
  Gtk::Allocation box = card->get_allocation();
  const int x = static_cast<int>(event->x);
  const int y = static_cast<int>(event->y);
  const bool outside = x < box.get_x() || y < box.get_y() || x >= box.get_x() + box.get_width() ||
                       y >= box.get_y() + box.get_height();
  if (outside && navigator_ != nullptr) navigator_->maybePop();
  return true;
}

bool NavigatorView::onKeyPressed(GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Escape || navigator_ == nullptr) return false;
  Route* top = navigator_->top();
  if (top == nullptr) return false;
  // A page takes Escape as back navigation only when it guards its leaving (unsaved changes).
  if (top->kind() == RouteKind::page) return top->popGuard() && navigator_->maybePop();
  // A modal route keeps Escape to itself, dismissible or not.
  navigator_->maybePop();
  return true;
}

}  // namespace brimlode::shell::views
