#!/usr/bin/python3
"""A small GTK window for the AT-SPI reader's own test: a label, a filled text field and a
button; it prints "ready" once shown, "pressed <label>" when its button is pressed and
"activated <text>" when its field is activated."""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

window = Gtk.Window(title="Probe")
column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=8)
column.pack_start(Gtk.Label(label="Tresor entsperren"), False, False, 0)
field = Gtk.Entry()
field.set_text("max@example.de")
field.get_accessible().set_name("Benutzer")
field.connect("activate", lambda f: print("activated", f.get_text(), flush=True))
column.pack_start(field, False, False, 0)
button = Gtk.Button(label="Entsperren")
button.connect("clicked", lambda b: print("pressed", b.get_label(), flush=True))
column.pack_start(button, False, False, 0)
hidden = Gtk.Label(label="Nicht sichtbar")
column.pack_start(hidden, False, False, 0)
window.add(column)
window.connect("destroy", Gtk.main_quit)
window.show_all()
hidden.hide()
GLib.idle_add(lambda: print("ready", flush=True))
Gtk.main()
