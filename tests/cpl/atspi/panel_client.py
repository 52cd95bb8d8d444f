#!/usr/bin/python3
"""An assistive client of the control panel over AT-SPI, driven line by line on stdin.

It says "listening" once its listeners are registered and "ready" once the program is there.
Commands (each answered on stdout, a multi-line answer ending with "end"):
  tree                  every node of the panel: role|name|states|parent name, depth first
  focused               role|name of the node with the keyboard
  set ROLE|NAME VALUE   sets the value through the value interface
  do ROLE|NAME ACTION   runs the named action
  events                the state, value and name changes seen since the last call:
                        type|role|name|detail
  extents ROLE|NAME     x y width height on the screen
  value ROLE|NAME       current minimum maximum step, through the value interface
  text ROLE|NAME        the text interface's whole text and its selection: text|start end
  describe ROLE|NAME    the description
"""
import sys

import pyatspi
from gi.repository import Atspi, GLib

STATES = ("checked", "pressed", "selected", "focused", "enabled", "showing", "active")
APPLICATION = sys.argv[1] if len(sys.argv) > 1 else "vxtcpl"
events = []


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APPLICATION:
            # Every answer read afresh, as a screen reader does when it comes to an object:
            # the bridge announces checks, focus and enabling, not every state (a tab's
            # selection, a page's showing).
            app.setCacheMask(Atspi.Cache.NONE)
            return app
    return None


def describe(node):
    states = node.getState()
    shown = [name for name in STATES if states.contains(getattr(pyatspi, "STATE_" + name.upper()))]
    return "%s|%s|%s" % (node.getRoleName(), node.name, ",".join(shown))


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(key):
    role, _, name = key.partition("|")
    for node in walk(application()):
        if node.getRoleName() == role and node.name == name:
            return node
    raise LookupError("no " + key)


def answer(line):
    command, _, rest = line.partition(" ")
    if command == "tree":
        return ["%s|%s" % (describe(node), node.parent.name if node.parent else "") for node in walk(application())] + ["end"]
    if command == "focused":
        for node in walk(application()):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return [describe(node)]
        return ["none"]
    if command == "set":
        key, _, value = rest.rpartition(" ")
        find(key).queryValue().currentValue = float(value)
        return ["ok"]
    if command == "do":
        key, _, action = rest.rpartition(" ")
        actions = find(key).queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        actions.doAction(names.index(action))
        return ["ok"]
    if command == "extents":
        box = find(rest).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return ["%d %d %d %d" % (box.x, box.y, box.width, box.height)]
    if command == "value":
        value = find(rest).queryValue()
        return ["%g %g %g %g" % tuple(round(number, 1) for number in (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement))]
    if command == "text":
        text = find(rest).queryText()
        start, end = text.getSelection(0) if text.getNSelections() else (0, 0)
        return ["%s|%d %d" % (text.getText(0, -1), start, end)]
    if command == "describe":
        return [find(rest).description]
    if command == "events":
        seen = events[:]
        del events[:]
        return seen + ["end"]
    return ["unknown command"]


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    try:
        lines = answer(line.strip())
    except Exception as error:  # the test reads the reason
        lines = ["error %s" % error]
    print("\n".join(lines), flush=True)
    return True


def on_state_changed(event):
    source = event.source
    detail = event.any_data if event.type.startswith("object:text-changed") else event.detail1
    events.append("%s|%s|%s|%s" % (event.type, source.getRoleName(), source.name, detail))


def wait_for_application(tries):
    if application() is not None:
        print("ready", flush=True)
        GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
        return False
    if tries == 0:
        print("no application", flush=True)
        pyatspi.Registry.stop()
        return False
    GLib.timeout_add(100, wait_for_application, tries - 1)
    return False


# Listening before the program starts: its bridge learns of the listeners at its start.
pyatspi.Registry.registerEventListener(on_state_changed, "object:state-changed")
pyatspi.Registry.registerEventListener(on_state_changed, "object:property-change:accessible-value")
pyatspi.Registry.registerEventListener(on_state_changed, "object:property-change:accessible-name")
pyatspi.Registry.registerEventListener(on_state_changed, "object:text-changed")
print("listening", flush=True)
GLib.idle_add(wait_for_application, 200)
pyatspi.Registry.start()
