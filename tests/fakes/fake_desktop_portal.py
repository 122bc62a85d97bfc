#!/usr/bin/python3
"""A desktop portal's Settings interface with the appearance colour scheme, on the session bus.

Usage: fake_desktop_portal.py <color-scheme>. Prints "ready" once it owns the portal's name.
The test changes the scheme with de.pellix.brimlode.test.FakePortal.SetColorScheme, which emits
SettingChanged before it returns.
"""
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
CONTROL = "de.pellix.brimlode.test.FakePortal"
XML = f"""
<node>
  <interface name="{SETTINGS}">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
  <interface name="{CONTROL}">
    <method name="SetColorScheme"><arg type="u" name="scheme" direction="in"/></method>
  </interface>
</node>
"""

scheme = int(sys.argv[1])
loop = GLib.MainLoop()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global scheme
    if interface == SETTINGS and method == "Read":
        namespace, key = parameters.unpack()
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            return
        # Version 1 of the interface boxes the value once more.
        invocation.return_value(
            GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))
    elif interface == CONTROL and method == "SetColorScheme":
        (scheme,) = parameters.unpack()
        connection.emit_signal(None, PATH, SETTINGS, "SettingChanged",
                               GLib.Variant("(ssv)", ("org.freedesktop.appearance",
                                                      "color-scheme",
                                                      GLib.Variant("u", scheme))))
        connection.flush_sync(None)
        invocation.return_value(None)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for interface in info.interfaces:
        connection.register_object(PATH, interface, on_call, None, None)


def on_name(connection, name):
    print("ready", flush=True)


def on_lost(connection, name):
    print("name lost", file=sys.stderr, flush=True)
    loop.quit()


# Queued, so that a portal that is just going away hands the name over instead of failing this one.
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                 on_lost)
loop.run()
