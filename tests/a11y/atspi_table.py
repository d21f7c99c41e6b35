#!/usr/bin/python3
"""What a screen reader finds: the running client is read over AT-SPI, the
accessibility bus of the desktop, as Orca reads it. The player registers with
the keys, deals and plays a card through the accessible actions alone.

Run by run-atspi-table (inside a private network namespace, a virtual X
display and a D-Bus session); prints the table as the screen reader sees it.
"""
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 30


def wait_for(what, find):
    """The first value of find() that is not None, asked until TIMEOUT."""
    end = time.time() + TIMEOUT
    while time.time() < end:
        try:
            found = find()
        except Exception:  # the tree changes under the reader: ask again
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"not found over AT-SPI: {what}")


def nodes(root):
    """Every node under root, depth first."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        stack.extend(reversed([child for child in node]))


def named(root, role, predicate):
    for node in nodes(root):
        if node.getRoleName() == role and predicate(node.name):
            return node
    return None


def press(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        sys.exit(f"{node.name!r} offers {names}, not {action!r}")
    actions.doAction(names.index(action))


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "vant-client":
            return app
    return None


def main():
    app = wait_for("the application vant-client", application)
    # The name box has the keys once the server answers: the player types.
    wait_for("the name box", lambda: named(app, "combo box", lambda n: n == "Enter Your Name"))
    wait_for("the registration panel", lambda: named(app, "push button", lambda n: n == "Register")
             if showing(named(app, "push button", lambda n: n == "Register")) else None)
    subprocess.run(["xdotool", "type", "--delay", "30", "Ann"], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_for("the empty hand", lambda: named(app, "list", lambda n: n == "your hand, 0 cards"))

    # Deal, and answer the confirmation, through the accessible actions.
    press(wait_for("the deal button", lambda: named(app, "push button", lambda n: n == "Deal")), "Press")
    yes = wait_for("the confirmation's Yes", lambda: named(app, "push button", lambda n: n == "Yes"))
    press(yes, "Press")
    hand = wait_for("a hand of six", lambda: named(app, "list", lambda n: n == "your hand, 6 cards"))

    print("The table as a screen reader finds it:")
    for node in nodes(app):
        if node.getRoleName() in ("list", "push button", "label", "alert") and node.name and showing(node):
            print(f"  [{node.getRoleName()}] {node.name}")

    # Playing a card through its default action: the card goes to the table,
    # or, when it is not Ann's turn, the server's refusal shows in a dialog.
    card = next(child for child in hand)
    played = card.name
    press(card, "Press")
    result = wait_for("the card on the table, or a refusal",
                      lambda: named(app, "list", lambda n: n.startswith("the table, ") and n != "the table, 0 cards")
                      or named(app, "dialog", lambda n: n == "Warning"))
    print(f"Pressed the {played}: {result.getRoleName()} {result.name!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
