#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/view_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/main_loop.h"

// What the vault screens' view tests share.
namespace brimlode::testing {

using Texts = std::vector<std::string>;

inline std::string accessibleName(Gtk::Widget& widget) {
  return widget.get_accessible()->get_name();
}

inline std::string bulletsOf(int count) {
  std::string bullets;
  for (int i = 0; i < count; ++i) bullets += "•";
  return bullets;
}

// A name of the test program's own on the accessibility bus, beside the test programs running
// in parallel; before the toolkit starts.
inline void nameProgramUniquely(const std::string& prefix) {
  if (g_get_prgname() == nullptr) g_set_prgname((prefix + std::to_string(getpid())).c_str());
}

// Lays out, paints and runs what waits for the next turn, `passes` times over, so that what a
// redraw brought into view is laid out too.
inline void settle(Gtk::Window& window, int passes = 3) {
  for (int pass = 0; pass < passes; ++pass) {
    shell::views::testing::snapshot(window);
    drainMainContext();
  }
}

// Runs a program to its end while this process's loop runs, as the program asks this process
// (the clipboard's owner, the accessibility tree); its output lines.
inline Texts runWhileServing(std::vector<std::string> argv) {
  using namespace std::chrono_literals;
  ChildProcess::Options options;
  options.argv = std::move(argv);
  ChildProcess child(options);
  std::optional<int> status;
  for (int turn = 0; turn < 3000 && !status; ++turn) {
    drainMainContext();
    status = child.waitForExit(5ms);
  }
  EXPECT_EQ(status, 0) << child.errorOutput();
  Texts lines;
  while (std::optional<std::string> line = child.readLine(100ms)) lines.push_back(*line);
  return lines;
}

// Presses and releases a key with modifiers on the window, with the key's hardware code, as key
// bindings (the Menu key, Shift+F10) need it.
inline void pressBoundKey(Gtk::Window& window, guint keyval, GdkModifierType modifiers = {}) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(window.get_display()->gobj()),
                                    keyval, &keys, &count);
  const guint16 code = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.hardware_keycode = code;
    GdkSeat* seat = gdk_display_get_default_seat(window.get_display()->gobj());
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
    drainMainContext();
  }
}

// Every text this program shows, as a screen reader reads it.
inline Texts accessibleTexts() {
  return runWhileServing({"/usr/bin/python3",
                          std::string(BRIMLODE_SOURCE_DIR) + "/tools/atspi-reader.py", "texts",
                          "--app", g_get_prgname()});
}

}  // namespace brimlode::testing
