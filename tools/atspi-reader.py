#!/usr/bin/python3
"""Reads a running program's window through the accessibility bus (AT-SPI), as a screen reader does.

  atspi-reader.py texts [--app NAME] [--timeout S]
      prints every text shown (labels, buttons with their descriptions, text fields), one a line,
      in tree order
  atspi-reader.py press LABEL [--app NAME] [--timeout S]
      presses the shown button (also a toggle or check box) whose label is LABEL, or selects the
      shown tab of that title; exit status 1 when there is none or it is insensitive
  atspi-reader.py type LABEL TEXT [--app NAME] [--timeout S]
      puts TEXT into the shown text field named LABEL, replacing what it held
  atspi-reader.py activate LABEL [--app NAME] [--timeout S]
      activates the shown text field named LABEL, as the Enter key does

The program is found by its accessible application name (by default "Brimlode", the launcher's
"pellix_installer" or the application id), or with --pid by its process id, where several run. Run it inside tools/test-session.sh, whose session bus
starts at-spi2-core's accessibility bus for the programs of the session.
"""
import argparse
import sys
import time

import pyatspi

DEFAULT_NAMES = ("Brimlode", "pellix_installer", "de.pellix.brimlode")
TEXT_ROLES = {
    pyatspi.ROLE_LABEL,
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_HEADING,
}

BUTTON_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX}
FIELD_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY}


def find_application(names, pid, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is None:
                continue
            if application.get_process_id() == pid if pid else application.name in names:
                return application
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def walk(accessible):
    """The accessible and its shown descendants, in tree order."""
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None and showing(child):
            yield from walk(child)


def text_of(accessible):
    if accessible.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY):
        try:
            text = accessible.queryText()
            content = text.getText(0, text.characterCount)
            if content:
                return content
        except NotImplementedError:
            pass
    return accessible.name


def texts(application):
    for accessible in walk(application):
        if accessible.getRole() in TEXT_ROLES:
            text = text_of(accessible)
            if text:
                print(text)
            # A button's own labels are not on the bus: what it says beyond its name is here.
            if accessible.getRole() in BUTTON_ROLES and accessible.description:
                print(accessible.description)
    return 0


def do_action(accessible, name):
    """Runs the accessible's action of that name; False when it has none."""
    action = accessible.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == name:
            action.doAction(index)
            return True
    return False


def press(application, label):
    for accessible in walk(application):
        if accessible.getRole() == pyatspi.ROLE_PAGE_TAB and accessible.name == label:
            tabs = accessible.parent
            if tabs.querySelection().selectChild(accessible.getIndexInParent()):
                return 0
        if accessible.getRole() in BUTTON_ROLES and accessible.name == label:
            if not accessible.getState().contains(pyatspi.STATE_SENSITIVE):
                print(f"the button {label!r} is insensitive", file=sys.stderr)
                return 1
            if do_action(accessible, "click") or do_action(accessible, "toggle"):
                return 0
    print(f"no shown button labelled {label!r}", file=sys.stderr)
    return 1


def field(application, label):
    for accessible in walk(application):
        if accessible.getRole() in FIELD_ROLES and accessible.name == label:
            return accessible
    print(f"no shown text field named {label!r}", file=sys.stderr)
    return None


def type_into(application, label, text):
    found = field(application, label)
    if found is None:
        return 1
    found.queryEditableText().setTextContents(text)
    return 0


def activate(application, label):
    found = field(application, label)
    if found is None:
        return 1
    if do_action(found, "activate"):
        return 0
    print(f"the field {label!r} cannot be activated", file=sys.stderr)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("texts", "press", "type", "activate"))
    parser.add_argument("label", nargs="?")
    parser.add_argument("text", nargs="?")
    parser.add_argument("--app", action="append", help="accessible application name")
    parser.add_argument("--pid", type=int, help="process id of the program")
    parser.add_argument("--timeout", type=float, default=10.0)
    arguments = parser.parse_args()
    if arguments.command != "texts" and not arguments.label:
        parser.error(f"{arguments.command} needs a label")
    if arguments.command == "type" and arguments.text is None:
        parser.error("type needs a text")
    application = find_application(
        tuple(arguments.app or DEFAULT_NAMES), arguments.pid, arguments.timeout
    )
    if application is None:
        print("the program is not on the accessibility bus", file=sys.stderr)
        return 1
    if arguments.command == "texts":
        return texts(application)
    if arguments.command == "type":
        return type_into(application, arguments.label, arguments.text)
    if arguments.command == "activate":
        return activate(application, arguments.label)
    return press(application, arguments.label)


if __name__ == "__main__":
    sys.exit(main())
