/*
 * Drives live gtkmm widgets by building GDK events by hand, and reads back what they show as
 * pixels, labels or accessible names. Clicks, drags and key presses take the same path: find the
 * GdkWindow, fill in an event with its device, pass it to GTK or to the display's queue, then
 * drain the main context before returning. Input needs realized widgets, because an event carries
 * their GdkWindow. The searches walk the container tree depth first, a parent before its children.
 */
#include "tests/shell/view_test_support.h"

#include <atkmm/object.h>
#include <fmt/format.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>
#include <gtkmm/main.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "shell/views/widget_screen.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views::testing {

platform::Task<Navigator::Result> pushStartPage(Navigator& navigator) {
  return navigator.push(RouteKind::page, {}, [](ScreenContext&) {
    return std::make_unique<PlainWidgetScreen>("HomeScaffold", [] {
      // The label is managed, so the container it is put in deletes it. Widgets start hidden in
      // gtkmm 3, hence the show().
      auto* label = Gtk::make_managed<Gtk::Label>("Start");
      label->show();
      return label;
    });
  });
}

bool initGtk() {
  // The static runs its initialiser once: later calls return the first result, a failure included,
  // without trying again.
  static const bool ready = [] {
    // gtk_init_check reports a missing display, where gtk_init would end the process.
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // No Gtk::Main object is created here, so gtkmm's wrapper types have to be registered by hand.
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  return ready;
}

Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Window& window) {
  // Showing the window also realizes it; before that it has no frame clock.
  window.show_all();
  // Layout and painting run in the window's next frame; wait for it to end.
  GdkFrameClock* frames = gtk_widget_get_frame_clock(GTK_WIDGET(window.gobj()));
  bool painted = false;
  gulong handler = g_signal_connect(
      frames, "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
      &painted);
  // Twice: a text view measures its lines after the first layout and asks for a second one.
  for (int frame = 0; frame < 2; ++frame) {
    // Cleared before the request, so that the frame of the previous round cannot end this wait.
    painted = false;
    gdk_frame_clock_request_phase(frames, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    brimlode::testing::iterateMainContextUntil(&painted);
    brimlode::testing::drainMainContext();
  }
  // The handler holds the address of the local flag and must not outlive this call.
  g_signal_handler_disconnect(frames, handler);
  const int width = window.get_allocated_width();
  const int height = window.get_allocated_height();
  // RGB24 keeps each pixel in 32 bits without alpha, the layout pixelColour reads.
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
  auto context = Cairo::Context::create(image);
  gtk_widget_draw(GTK_WIDGET(window.gobj()), context->cobj());
  // Completes pending drawing, so that the bytes behind get_data() are up to date.
  image->flush();
  return image;
}

// Rows lie a stride apart, which can be more than four bytes times the width. Reading a pixel as
// one native integer makes the shifts independent of byte order: 0x00336699 gives "#336699". The
// point must lie inside the image, as nothing checks it.
std::string pixelColour(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x, int y) {
  const unsigned char* row = image->get_data() + y * image->get_stride();
  uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  return fmt::format("#{:02X}{:02X}{:02X}", (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF,
                     pixel & 0xFF);
}

void giveWindowFocus(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  // gdk_event_free drops the event's reference to its window, so the event needs one of its own;
  // the other senders do the same.
  event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->focus_change.in = TRUE;
  gtk_widget_send_focus_change(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
  // GTK draws focus rings only while this is set, which otherwise takes keyboard navigation.
  window.set_focus_visible(true);
}

namespace {

// The input window a widget owns for its events (a button's own), else the one it draws on.
GdkWindow* eventWindowOf(GtkWidget* widget) {
  // For a widget without a window of its own this is an ancestor's window. The input window is
  // then a direct child of it whose user data is the widget. The list of children belongs to GDK
  // and is not freed.
  GdkWindow* drawn = gtk_widget_get_window(widget);
  for (GList* child = gdk_window_peek_children(drawn); child != nullptr; child = child->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
    if (owner == widget) return GDK_WINDOW(child->data);
  }
  return drawn;
}

GdkDevice* pointerOf(GdkWindow* window) {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

// Straight to the toolkit's dispatch, or through the display's event queue as events from the
// window system arrive, past the program's own event handler.
enum class Delivery { dispatch, queue };

// The caller keeps ownership either way, since gdk_event_put queues a copy. A dispatched event has
// been handled on return, a queued one only once the main context runs.
void deliver(GdkEvent* event, Delivery delivery) {
  if (delivery == Delivery::queue) {
    gdk_event_put(event);
  } else {
    gtk_main_do_event(event);
  }
}

void sendButton(GtkWidget* widget, GdkEventType type, std::optional<std::pair<double, double>> at,
                Delivery delivery = Delivery::dispatch) {
  GdkWindow* window = eventWindowOf(widget);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  int originX = 0;
  int originY = 0;
  // Event coordinates count from the event's window. A widget drawn on an ancestor's window starts
  // at its allocation there: at (30, 12) with size 100 by 20, its middle is (80, 22). In an input
  // window of its own the same middle is (50, 10).
  if (window == gtk_widget_get_window(widget) && !gtk_widget_get_has_window(widget)) {
    originX = allocation.x;
    originY = allocation.y;
  }
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = originX + (at ? at->first : allocation.width / 2.0);
  event->button.y = originY + (at ? at->second : allocation.height / 2.0);
  event->button.button = 1;
  // The state tells what was held just before the event, so the button shows in the release but
  // not in the press.
  if (type == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
  gdk_event_set_device(event, pointerOf(window));
  deliver(event, delivery);
  gdk_event_free(event);
}

void sendMotion(GtkWidget* widget, double x, double y) {
  GdkWindow* window = eventWindowOf(widget);
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(window));
  event->motion.send_event = TRUE;
  event->motion.time = GDK_CURRENT_TIME;
  event->motion.x = x;
  event->motion.y = y;
  // The first button counts as held, which makes the motion part of a drag.
  event->motion.state = GDK_BUTTON1_MASK;
  gdk_event_set_device(event, pointerOf(window));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Adds a label before going into children, which gives tree order. Internal children, which
// get_children() leaves out, are not reached.
void collectLabels(Gtk::Widget& widget, std::vector<Gtk::Label*>& labels) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) labels.push_back(label);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) collectLabels(*child, labels);
  }
}

void click(Gtk::Widget& widget, std::optional<std::pair<double, double>> at,
           Delivery delivery = Delivery::dispatch) {
  GtkWidget* raw = GTK_WIDGET(widget.gobj());
  // A handler may destroy the widget during the press; the reference keeps the object valid for
  // the realized check below.
  g_object_ref(raw);
  sendButton(raw, GDK_BUTTON_PRESS, at, delivery);
  // A queued press has to be handled first, or the check below would see the widget as it was
  // before the press.
  if (delivery == Delivery::queue) brimlode::testing::drainMainContext();
  // The press may close what was pressed.
  if (gtk_widget_get_realized(raw)) sendButton(raw, GDK_BUTTON_RELEASE, at, delivery);
  g_object_unref(raw);
  brimlode::testing::drainMainContext();
}

void sendKey(Gtk::Window& window, guint keyval, Delivery delivery) {
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    // The toolkit's key bindings (Enter in a text field) look keys up by their hardware code.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The first key that produces the value is enough. A value with no key in the keymap leaves
    // the hardware code at zero, and `keys` null, which g_free accepts.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(window.get_display()->gobj()),
                                          keyval, &keys, &count) &&
        count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(window.get_display()->gobj());
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    deliver(event, delivery);
    gdk_event_free(event);
    // The press is handled in full before the release is built.
    brimlode::testing::drainMainContext();
  }
}

}  // namespace

void clickWidget(Gtk::Widget& widget) { click(widget, std::nullopt); }

void clickWidgetAt(Gtk::Widget& widget, double x, double y) { click(widget, std::pair{x, y}); }

void dragWidget(Gtk::Widget& widget, double dx, double dy) {
  GtkWidget* raw = GTK_WIDGET(widget.gobj());
  const double x = gtk_widget_get_allocated_width(raw) / 2.0;
  const double y = gtk_widget_get_allocated_height(raw) / 2.0;
  g_object_ref(raw);
  sendButton(raw, GDK_BUTTON_PRESS, std::pair{x, y});
  // Four even steps let the widget see movement rather than a jump: a dx of 40 moves by 10, 20, 30
  // and 40, and the release comes at the last point.
  for (int step = 1; step <= 4; ++step) sendMotion(raw, x + dx * step / 4, y + dy * step / 4);
  sendButton(raw, GDK_BUTTON_RELEASE, std::pair{x + dx, y + dy});
  g_object_unref(raw);
  brimlode::testing::drainMainContext();
}

void pressKey(Gtk::Window& window, guint keyval) { sendKey(window, keyval, Delivery::dispatch); }

void clickAsUser(Gtk::Widget& widget) { click(widget, std::nullopt, Delivery::queue); }

void pressKeyAsUser(Gtk::Window& window, guint keyval) { sendKey(window, keyval, Delivery::queue); }

// Matches hidden buttons too, unlike buttonNamed. The widget tree keeps ownership of the result.
Gtk::Button* buttonLabelled(Gtk::Widget& root, const std::string& label) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&root); button && button->get_label() == label) {
    return button;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonLabelled(*child, label)) return found;
    }
  }
  return nullptr;
}

std::vector<Gtk::Widget*> widgetsNamed(Gtk::Widget& root, const std::string& name) {
  std::vector<Gtk::Widget*> found;
  // The widget goes in before the matches below it, and each child's matches are appended in turn,
  // which keeps tree order.
  if (root.get_accessible() && root.get_accessible()->get_name() == name) found.push_back(&root);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      std::vector<Gtk::Widget*> below = widgetsNamed(*child, name);
      found.insert(found.end(), below.begin(), below.end());
    }
  }
  return found;
}

Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
  // Drawable means visible and mapped, so a button on a page that is not showing is passed over
  // and the search goes on.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root);
      button != nullptr && button->get_is_drawable() &&
      button->get_accessible()->get_name() == name) {
    return button;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonNamed(*child, name)) return found;
    }
  }
  return nullptr;
}

std::vector<Gtk::Label*> labelsBelow(Gtk::Widget& root) {
  std::vector<Gtk::Label*> labels;
  collectLabels(root, labels);
  return labels;
}

}  // namespace brimlode::shell::views::testing
