# Reads and writes the running calculator through the accessibility bus (at-spi), as a screen
# reader does: the top-level window must read as a frame named "Tallyline"; under the window's
# own title bar (BAR = own) the bar and its icon must be named, and without it (BAR = desktop)
# there must be none; the input line must read as its whole text with whole-text offsets and
# take a new text whole; the result line must be read-only and only that; and once ENTER (a
# command that presses Enter in the window) has run, the result line must tell the tool its
# new text, the value of the text the tool set. Prints one line a check and exits non-zero if
# any fails. Run by assistive_tool.sh.
# Usage: AssistiveToolCheck.py own|desktop ENTER...
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0


def check(name, expected, actual):
    global failures
    if expected == actual:
        print("ok: " + name)
    else:
        print("FAILED: %s: expected %r, got %r" % (name, expected, actual))
        failures += 1


def find(node, name, role):
    try:
        if node.name == name and node.getRole() == role:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name, role)
            if found:
                return found
    except Exception:
        pass
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(200):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app and app.name and "tallyline" in app.name.lower() and app.childCount:
                return app
        time.sleep(0.1)
    return None


def actions(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        return []


bar_mode = sys.argv[1]
enter = sys.argv[2:]
app = application()
if not app:
    print("FAILED: the calculator is not on the accessibility bus")
    sys.exit(1)

# What a screen reader announces when the window gets the focus.
window = app.getChildAtIndex(0)
check("one top-level window", 1, app.childCount)
check("the window's role", "frame", window.getRoleName())
check("the window's name", "Tallyline", window.name)

icon = find(window, "Window menu", pyatspi.ROLE_PUSH_BUTTON)
if bar_mode == "own":
    bar = find(window, "Title bar", pyatspi.ROLE_PANEL)
    check("the title bar: a panel named", True, bar is not None)
    check("the caption in the bar", True,
          bar is not None and find(bar, "Tallyline", pyatspi.ROLE_LABEL) is not None)
    check("the bar's icon: a push button named", True,
          bar is not None and find(bar, "Window menu", pyatspi.ROLE_PUSH_BUTTON) is not None)
    check("the icon opens the menu by a press", True, icon is not None and "Press" in actions(icon))
    for name in ("Minimise", "Close"):
        button = find(window, name, pyatspi.ROLE_PUSH_BUTTON)
        check("the bar's %s button" % name, True, button is not None and "Press" in actions(button))
else:
    check("no title bar of the window's own", None, icon)

expression = find(app, "Expression", pyatspi.ROLE_TEXT)
result = find(app, "Result", pyatspi.ROLE_TEXT)
state = result.getState()
check("result line read-only", True, state.contains(pyatspi.STATE_READ_ONLY))
check("result line not editable", False, state.contains(pyatspi.STATE_EDITABLE))
try:
    result.queryEditableText()
    check("result line takes no text", "no editable text", "editable text")
except NotImplementedError:
    check("result line takes no text", True, True)
state = expression.getState()
check("input line editable", True, state.contains(pyatspi.STATE_EDITABLE))
check("input line not read-only", False, state.contains(pyatspi.STATE_READ_ONLY))

whole = "".join("%05d+" % k for k in range(4200)) + "1"
expression.queryEditableText().setTextContents(whole)
time.sleep(0.3)
text = expression.queryText()
check("length of a long text", len(whole), text.characterCount)
check("caret at its end", len(whole), text.caretOffset)
check("its start", whole[:11], text.getText(0, 11))
check("its end", whole[-5:], text.getText(len(whole) - 5, len(whole)))
expression.queryEditableText().setTextContents("2+2")
time.sleep(0.3)
check("a text set by the tool", "2+2", expression.queryText().getText(0, -1))

# Enter, and the result line's own word of its new text, as a screen reader waits for it.
told = []


def on_text(event):
    try:
        if event.source.name == "Result":
            told.append(str(event.any_data))
            if "4" in told:
                pyatspi.Registry.stop()
    except Exception:
        pass


def press_enter():
    subprocess.run(enter, check=False)
    return False


def give_up():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert")
GLib.idle_add(press_enter)
GLib.timeout_add_seconds(10, give_up)
pyatspi.Registry.start()
check("after Enter the result line tells its new text", True, "4" in told)
check("the result line reads the value of the text the tool set", "4",
      result.queryText().getText(0, -1))
sys.exit(1 if failures else 0)
