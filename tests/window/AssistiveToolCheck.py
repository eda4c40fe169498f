# Reads and writes the running calculator through the accessibility bus (at-spi), as a screen
# reader does: the input line must read as its whole text with whole-text offsets and take a
# new text whole; the result line must be read-only and only that. Prints one line a check and
# exits non-zero if any fails. Run by assistive_tool.sh.
import sys
import time

import pyatspi

failures = 0


def check(name, expected, actual):
    global failures
    if expected == actual:
        print("ok: " + name)
    else:
        print("FAILED: %s: expected %r, got %r" % (name, expected, actual))
        failures += 1


def find(node, name):
    try:
        if node.name == name and node.getRole() == pyatspi.ROLE_TEXT:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name)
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
            if app and app.name and "tallyline" in app.name.lower():
                return app
        time.sleep(0.1)
    return None


app = application()
if not app:
    print("FAILED: the calculator is not on the accessibility bus")
    sys.exit(1)
expression = find(app, "Expression")
result = find(app, "Result")
if sys.argv[1:] == ["result"]:
    print(result.queryText().getText(0, -1))
    sys.exit(0)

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
sys.exit(1 if failures else 0)
