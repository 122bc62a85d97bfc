#!/usr/bin/python3
"""A stand-in for a desktop's clipboard manager on $DISPLAY: it owns CLIPBOARD_MANAGER, and when a
program hands its clipboard over before it exits (a conversion to SAVE_TARGETS), it takes the
clipboard's text and appends it, followed by a line "--saved--", to the file given as its one
argument. Prints "ready" once it owns the selection; runs until killed."""

import sys

from Xlib import X, display
from Xlib.protocol import event


def fetch_clipboard_text(xlib_display, window, atoms):
    """The clipboard's UTF-8 text, or None when its owner offers none."""
    window.convert_selection(
        atoms["CLIPBOARD"], atoms["UTF8_STRING"], atoms["BRIMLODE_SAVED"], X.CurrentTime)
    xlib_display.flush()
    while True:
        reply = xlib_display.next_event()
        if reply.type == X.SelectionNotify:
            break
    if reply.property == X.NONE:
        return None
    data = window.get_full_property(atoms["BRIMLODE_SAVED"], X.AnyPropertyType)
    if data is None:
        return None
    value = data.value
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def answer(request, granted):
    notify = event.SelectionNotify(
        time=request.time, requestor=request.requestor, selection=request.selection,
        target=request.target, property=request.property if granted else X.NONE)
    request.requestor.send_event(notify)


def main():
    saved_path = sys.argv[1]
    xlib_display = display.Display()
    atoms = {name: xlib_display.intern_atom(name) for name in
             ("CLIPBOARD", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "UTF8_STRING", "BRIMLODE_SAVED")}
    root = xlib_display.screen().root
    window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(atoms["CLIPBOARD_MANAGER"], X.CurrentTime)
    xlib_display.flush()
    if xlib_display.get_selection_owner(atoms["CLIPBOARD_MANAGER"]) != window:
        sys.exit("another clipboard manager runs on this display")
    print("ready", flush=True)

    while True:
        request = xlib_display.next_event()
        if request.type != X.SelectionRequest:
            continue
        if request.selection != atoms["CLIPBOARD_MANAGER"] or request.target != atoms["SAVE_TARGETS"]:
            answer(request, False)
            continue
        text = fetch_clipboard_text(xlib_display, window, atoms)
        with open(saved_path, "a", encoding="utf-8") as saved:
            saved.write((text or "") + "\n--saved--\n")
        answer(request, True)
        xlib_display.flush()


if __name__ == "__main__":
    main()
